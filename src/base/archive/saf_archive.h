// The ".saf" archive classes, made by OpenArchive from the version byte.
#pragma once

#include "base/archive/archive.h"

namespace vesqua::base {

// A new, unopened archive store of a version 3 to 6; null for another
// version or before the archive readers exist.
Archive* CreateSafArchive(int version);

}  // namespace vesqua::base
