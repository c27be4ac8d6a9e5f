// The rectangle record shared by hit tests, surfaces and the scene: the
// platform's pixel rectangle (left and top inside, right and bottom
// outside).
#pragma once

#include "platform/int_rect.h"

namespace vesqua::base {

using Rect = platform::IntRect;

}  // namespace vesqua::base
