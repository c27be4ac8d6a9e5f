// The text font of the shell's dialogs and of the save and load list.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/glyphs.h"

namespace vesqua::app {

inline constexpr const char* kDefaultTextFace = "ＭＳ ゴシック";

// A font of weight 400, the default character set, antialiased, fixed
// pitch, in `face` (cut to 31 bytes; empty: "ＭＳ ゴシック") at a cell
// height of `height` pixels. Null when no Japanese font answers.
std::unique_ptr<platform::Font> CreateTextFont(std::string_view face, int32_t height);

}  // namespace vesqua::app
