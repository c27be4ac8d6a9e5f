// The GUI's font atlas: the IPA Gothic that "ＭＳ ゴシック" resolves to,
// with every character CP932 decodes, built once per process and shared by
// every GUI context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct ImFontAtlas;

namespace vesqua::platform::detail {

// The Unicode code points of every character CP932 decodes, ascending.
std::vector<uint32_t> Cp932CodePoints();

// The shared atlas, built on first use (ImGui's own font when no Japanese
// font is found, with a line on the debug output); waits for the build
// PrepareWindowFonts started.
std::shared_ptr<ImFontAtlas> GuiFontAtlas();
// True while the build PrepareWindowFonts started is still running.
bool GuiFontAtlasPending();

}  // namespace vesqua::platform::detail
