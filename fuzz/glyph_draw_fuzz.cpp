// Fuzz target: a text style whose area, cursor, cell, line height, flags and
// font sizes come from a script, and text of any bytes, drawn on a small
// page in the text-out and the antialiased forms, with and without the
// oversampling font. Nothing may be written outside the page.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/ref.h"
#include "graphics/font.h"
#include "graphics/glyph_drawing.h"
#include "graphics/surface32.h"
#include "scene/gdi_font.h"

namespace {

using namespace vesqua;

// Reads the next little-endian 16-bit value (0 when the input is used up).
int32_t Next16(const uint8_t*& data, size_t& size) {
  if (size < 2) return 0;
  const int32_t v = static_cast<int16_t>(data[0] | data[1] << 8);
  data += 2, size -= 2;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 20) return 0;
  graphics::TextStyle style;
  style.text_area = {Next16(data, size), Next16(data, size), Next16(data, size),
                     Next16(data, size)};
  style.cursor_x = Next16(data, size);
  style.cursor_y = Next16(data, size);
  style.cell_width = Next16(data, size);
  style.line_height = Next16(data, size);
  style.flags = static_cast<uint32_t>(Next16(data, size)) & 0x800F;
  // Font sizes a script could give, kept below the point where rendering
  // itself (not drawing) would dominate the run.
  const int32_t font_size = Next16(data, size) % 97;
  platform::LogFont d;
  d.height = font_size;
  d.quality = font_size & 1 ? 2 : 0;
  d.SetFaceName("ＭＳ ゴシック");
  std::unique_ptr<platform::Font> font = graphics::CreateFontIndirect(d);
  style.default_font = font.get();
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::string line = text.substr(0, text.find('\0'));

  graphics::Surface32 page;
  page.Create(48, 40);
  page.Fill(nullptr, 0, 0);
  graphics::DrawString(&page, &style, line.c_str());
  if (style.flags & graphics::kTextAntialiased) {
    base::Ref<scene::GdiFont> gdi_font = base::AdoptRef(new scene::GdiFont);
    gdi_font->SetFace("ＭＳ 明朝", font_size);
    graphics::FontDrawState state;
    gdi_font->Begin(&state, &page, 1);
    style.gdi_font = gdi_font.get();
    style.draw_state = (font_size & 2) ? &state : nullptr;
    graphics::DrawString(&page, &style, line.c_str());
    gdi_font->End(&state);
  }
  return 0;
}
