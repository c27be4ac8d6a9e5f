// Fonts for the engine's text: face names resolved through fontconfig to
// Japanese font files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesqua::platform {

// Loads fontconfig's configuration and font list. The engine calls it once
// at start-up on the main stack, so that no script fiber pays for (or runs
// out of stack in) the first font lookup; later calls do nothing. False when
// fontconfig cannot start.
bool InitFonts();

// A font file on the host.
struct FontFile {
  std::string path;    // host path (UTF-8)
  int index = 0;       // face index inside the file (font collections)
  std::string family;  // the family fontconfig matched (UTF-8)
};

// Resolves a face name (CP932, e.g. "ＭＳ ゴシック") to the font file
// fontconfig picks for it asked with lang=ja, so that the Japanese names
// the games use land on Japanese fonts rather than a Latin default. The
// match must hold Japanese glyphs (U+3042): when it does not, or nothing
// matches, answers nullopt and sets *error (when given) to a CP932 message
// naming the face. Calls InitFonts when it has not run yet.
std::optional<FontFile> FindFontFile(std::string_view face, std::string* error = nullptr);

}  // namespace vesqua::platform
