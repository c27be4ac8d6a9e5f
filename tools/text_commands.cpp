// "text" commands: draw text through the engine's glyph drawing.
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "base/ref.h"
#include "graphics/font.h"
#include "graphics/glyph_drawing.h"
#include "graphics/surface32.h"
#include "platform/text_codec.h"
#include "scene/gdi_font.h"
#include "tool.h"

namespace vesqua::tool {
namespace {

// A whole number in decimal or, with 0x, hexadecimal; false when the
// argument is not one.
bool ParseNumber(const std::string& text, long* value) {
  char* end = nullptr;
  errno = 0;
  *value = std::strtol(text.c_str(), &end, 0);
  return !text.empty() && *end == '\0' && errno == 0;
}

// The advance of a line drawn with cells of `cell` pixels.
int64_t LineWidth(const std::string& text, int64_t cell) {
  int64_t width = 0;
  for (size_t i = 0; i < text.size(); i += platform::Cp932CharLength(text, i))
    width += platform::Cp932CharLength(text, i) == 2 ? cell : cell / 2;
  return width;
}

int Draw(const std::vector<std::string>& args) {
  long size = 0, flags = 0, color = 0xFFFFFF;
  if (!ParseNumber(args[1], &size) || !ParseNumber(args[2], &flags) ||
      (args.size() > 5 && !ParseNumber(args[5], &color))) {
    PrintError("vesqua-tool: SIZE, FLAGS and COLOUR are numbers");
    return 1;
  }
  // Pages are kept to what a screen could show.
  if (size > 1024 || size < -1024) {
    PrintError("vesqua-tool: SIZE must lie within -1024..1024");
    return 1;
  }
  platform::InitFonts();
  const std::string face = EngineText(args[0]), text = EngineText(args[3]);
  const int64_t cell = size > 0 ? size : 0;
  const int64_t width = LineWidth(text, cell) + 4, height = cell + 3;
  if (width > 16384) {
    PrintError("vesqua-tool: the line is too long for one page");
    return 1;
  }

  // The renderer's font: Shift-JIS, greyscale, fixed pitch.
  platform::LogFont description;
  description.height = static_cast<int32_t>(size);
  description.char_set = 128;
  description.out_precision = 4;
  description.quality = 2;
  description.pitch_and_family = 0x31;
  description.SetFaceName(face);
  std::unique_ptr<platform::Font> font = graphics::CreateFontIndirect(description);

  graphics::Surface32 page;
  page.Create(static_cast<int32_t>(width), static_cast<int32_t>(height));
  page.Fill(nullptr, 0, 0);  // transparent
  graphics::TextStyle style;
  style.default_font = font.get();
  style.text_area = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  style.flags = static_cast<uint32_t>(flags);
  style.cell_width = style.line_height = static_cast<int32_t>(size);
  // 0xRRGGBB as given, 0x00BBGGRR as the style holds it.
  const auto c = static_cast<uint32_t>(color);
  style.text_color = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);

  base::Ref<scene::GdiFont> gdi_font;
  graphics::FontDrawState state;
  if (style.flags & graphics::kTextAntialiased) {
    gdi_font = base::AdoptRef(new scene::GdiFont);
    gdi_font->SetFace(face.c_str(), static_cast<int32_t>(size));
    gdi_font->Begin(&state, &page, 1);
    style.gdi_font = gdi_font.get();
    style.draw_state = &state;
  }
  graphics::DrawString(&page, &style, text.c_str());
  if (gdi_font) gdi_font->End(&state);

  if (!SavePng(page, EngineText(args[4]))) {
    PrintError("vesqua-tool: cannot write '" + EngineText(args[4]) + "'");
    return 1;
  }
  return 0;
}

const Command kTextCommands[] = {
    {"text", "draw", "FACE SIZE FLAGS TEXT OUT.png [COLOUR]",
     "draws TEXT in one line at (0, 0) on a transparent 32-bit page with the face at cell "
     "height SIZE under the style FLAGS (1 bold, 2 shadow, 4 outline, 8 outline only, "
     "0x8000 antialiased through the oversampling font) in COLOUR (0xRRGGBB, white when "
     "not given; shadow and outline black) and writes the page as an RGBA PNG "
     "(alpha = 255 - the transparency byte)",
     5, 6, Draw},
};

}  // namespace

std::span<const Command> TextCommands() {
  return kTextCommands;
}

}  // namespace vesqua::tool
