// Building the GUI font atlas from the Japanese font and the CP932 set.
#include "platform/detail/gui_fonts.h"

#include <imgui.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <system_error>

#include "platform/debug_out.h"
#include "platform/detail/gui_host.h"
#include "platform/detail/gui_state.h"
#include "platform/glyphs.h"
#include "platform/text_codec.h"
#include "platform/window.h"

namespace vesqua::platform::detail {
namespace {

// Decodes one UTF-8 character at s[*i] (the text comes from iconv, so it
// is well formed).
uint32_t NextCodePoint(const std::string& s, size_t* i) {
  const unsigned char c = static_cast<unsigned char>(s[*i]);
  const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
  for (int k = 1; k < n && *i + k < s.size(); ++k) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[*i + k]) & 0x3F);
  }
  *i += n;
  return cp;
}

bool IsTrailByte(int b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

}  // namespace

std::vector<uint32_t> Cp932CodePoints() {
  // Every single byte and every lead/trail pair, each followed by a line
  // feed, converted in one go; pairs without a mapping come back as "?".
  std::string all;
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == 0x7F || IsCp932LeadByte(b)) continue;
    all += static_cast<char>(b);
    all += '\n';
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsTrailByte(trail)) continue;
      all += static_cast<char>(lead);
      all += static_cast<char>(trail);
      all += '\n';
    }
  }
  const std::string utf8 = Cp932ToUtf8(all);
  std::vector<uint32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = NextCodePoint(utf8, &i);
    if (cp != '\n') points.push_back(cp);
  }
  points.push_back('?');
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  // The atlas holds 16-bit characters; CP932 lies in the first plane.
  while (!points.empty() && points.back() > 0xFFFF) points.pop_back();
  return points;
}

namespace {

// Touches no process-wide state but fontconfig's (which locks itself): it
// may run beside the main thread.
std::shared_ptr<ImFontAtlas> BuildAtlas() {
  // The atlas keeps a pointer to its glyph ranges: they live together.
  struct Font {
    ImFontAtlas atlas;
    std::vector<ImWchar> ranges;
  };
  auto font_data = std::make_shared<Font>();
  std::shared_ptr<ImFontAtlas> atlas(font_data, &font_data->atlas);
  atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  std::string error;
  const std::optional<FontFile> font = FindFontFile("ＭＳ ゴシック", &error);
  bool loaded = false;
  if (font) {
    // Ranges as pairs of first and last, ended by 0; the atlas keeps a
    // pointer to them until it is built.
    const std::vector<uint32_t> points = Cp932CodePoints();
    std::vector<ImWchar>& ranges = font_data->ranges;
    for (size_t i = 0; i < points.size();) {
      size_t j = i;
      while (j + 1 < points.size() && points[j + 1] == points[j] + 1) ++j;
      ranges.push_back(static_cast<ImWchar>(points[i]));
      ranges.push_back(static_cast<ImWchar>(points[j]));
      i = j + 1;
    }
    ranges.push_back(0);
    ImFontConfig config;
    config.FontNo = font->index;
    config.OversampleH = 1;  // pixel-sized text: no sub-pixel placement
    config.PixelSnapH = true;
    loaded = atlas->AddFontFromFileTTF(font->path.c_str(), kGuiFontSize, &config, ranges.data());
  }
  if (!loaded) {
    DebugOut("GUI: no Japanese font (" + error + "); menus and boxes show Latin text only\n");
    ImFontConfig config;
    config.SizePixels = kGuiFontSize;
    atlas->AddFontDefault(&config);
  }
  atlas->Build();
  return atlas;
}

}  // namespace

std::shared_ptr<ImFontAtlas> GuiFontAtlas() {
  GuiState& state = Gui();
  if (!state.atlas) state.atlas = state.building.valid() ? state.building.get() : BuildAtlas();
  return state.atlas;
}

bool GuiFontAtlasPending() {
  const GuiState& state = Gui();
  return !state.atlas && state.building.valid() &&
         state.building.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

}  // namespace vesqua::platform::detail

namespace vesqua::platform {

void PrepareWindowFonts() {
  detail::GuiState& state = detail::Gui();
  if (state.atlas || state.building.valid()) return;
  try {
    state.building = std::async(std::launch::async, detail::BuildAtlas);
  } catch (const std::system_error&) {
    // No thread to spare: the first window builds it itself.
  }
}

}  // namespace vesqua::platform
