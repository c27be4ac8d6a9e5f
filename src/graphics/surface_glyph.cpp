// Character drawing on surfaces: the cursor, wrap, scroll and line feed of
// DrawChar, its shadow, outline and fill passes, strings, and the
// antialiased glyph of the 65-level glyph query.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/glyph_drawing.h"
#include "graphics/surface32.h"
#include "platform/text_codec.h"

namespace vesqua::graphics {
namespace {

using platform::GlyphStamp;

// Gives the surface's context back however DrawChar ends.
struct HeldDc {
  Surface* surface;
  DeviceContext* dc;
  explicit HeldDc(Surface* s) : surface(s), dc(s->GetDC()) {}
  ~HeldDc() {
    // GetDC may have answered null, and then there is no context to give back.
    if (dc) surface->ReleaseDC();
  }
  // A copy would release the same context a second time.
  HeldDc(const HeldDc&) = delete;
  HeldDc& operator=(const HeldDc&) = delete;
};

// Coordinates far outside any surface are held within a range whose sums
// still fit 32 bits.
int32_t Fit(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 4, INT32_MAX / 4));
}

// Without a callback the answer is 0, so the character gets drawn and the built-in scroll runs.
int Raise(TextStyle* style, Surface* surface, int event, uint32_t character) {
  return style->callback ? style->callback(style, surface, event, character) : 0;
}

// The positions of the three passes, offsets from the drawing point.
GlyphStamp StylePasses(const TextStyle& style) {
  const uint32_t f = style.flags;
  const bool bold = f & kTextBold, outline = f & (kTextOutline | kTextOutlineOnly);
  auto at = [](int dx, int dy) { return GlyphStamp::Offset(dx, dy); };
  GlyphStamp stamp;
  if (f & kTextShadow) {
    // With an outline the shadow is the ring's whole block moved by (1, 1): columns -1 to 1 become
    // 0 to 2, and bold's extra column 2 becomes 3.
    uint32_t shadow = at(1, 1);
    if (outline) {
      for (int dy = 0; dy <= 2; ++dy) {
        for (int dx = 0; dx <= 2; ++dx) shadow |= at(dx, dy);
        if (bold) shadow |= at(3, dy);
      }
    } else if (bold) {
      shadow |= at(2, 1);
    }
    stamp.Add(style.shadow_color, shadow);
  }
  if (outline) {
    uint32_t ring = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx || dy) ring |= at(dx, dy);
      }
      if (bold) ring |= at(2, dy);
    }
    stamp.Add(style.outline_color, ring);
  }
  // Bold thickens the fill by a second copy one pixel to the right, so both passes above reach one
  // column further for it.
  if (!(f & kTextOutlineOnly)) stamp.Add(style.text_color, at(0, 0) | (bold ? at(1, 0) : 0));
  return stamp;
}

// The event before, wrap, scroll and line feed. True when the character is
// still to be drawn.
bool PlaceCursor(Surface* surface, DeviceContext* dc, TextStyle* style, uint32_t character) {
  // An answer of 1 ends the character here: the cursor stays, nothing is marked dirty and no drawn
  // event follows.
  if (Raise(style, surface, kTextEventBefore, character) == 1) return false;
  // Copied after the event, so a text area changed by that callback counts here, while changes
  // made during the wrap or scroll events do not alter this copy.
  const base::Rect area = style->text_area;
  const int64_t width = int64_t{area.right} - area.left;
  const bool wide = character >= 256;
  const int64_t need = wide ? style->cell_width : style->cell_width / 2;
  // A line feed is exempt, or at the right edge it would move down two lines. In an area 100 wide
  // with cells of 16 and the cursor at 88, a double-byte character needs 104 and wraps; a
  // single-byte one ends at 96 and stays.
  if (character != 10 && int64_t{style->cursor_x} + need > width) {
    style->cursor_x = 0;
    style->cursor_y += style->line_height;
    Raise(style, surface, kTextEventWrapped, character);
  }
  if (int64_t{style->cursor_y} >= int64_t{area.bottom} - area.top) {
    // A non-zero answer replaces only the pixel move; the cursor step, the cleared strip and the
    // dirty rectangle below happen either way. With an area 48 high and lines of 16, a cursor at
    // 48 returns to 32 and rows 32 to 47 are cleared.
    if (Raise(style, surface, kTextEventScroll, 0) == 0) {
      dc->ScrollDC(0, -style->line_height, &area, &area);
    }
    style->cursor_y -= style->line_height;
    // The strip never reaches above the area, whatever the line height.
    const int64_t strip_top =
        std::max<int64_t>(area.top, int64_t{area.bottom} - style->line_height);
    const base::Rect strip{area.left, static_cast<int32_t>(strip_top), area.right, area.bottom};
    surface->Fill(&strip, 0, 0);
    surface->AddDirtyRect(&area);
  }
  if (character == 10) {
    style->cursor_x = 0;
    // A feed on the last line may leave the cursor below the area; the scroll waits until the next
    // character is placed.
    style->cursor_y += style->line_height;
    Raise(style, surface, kTextEventLineFeed, 10);
    return false;
  }
  return true;
}

// Steps 7 and 8: advance and the dirty rectangle, then the event after.
void FinishChar(Surface* surface, TextStyle* style, uint32_t character, int32_t x, int32_t y) {
  // The cursor moves before the drawn event, so the callback sees the next position, while x and y
  // still name the cell just drawn.
  style->cursor_x += character >= 256 ? style->cell_width : style->cell_width / 2;
  const uint32_t f = style->flags;
  const int64_t w =
      int64_t{style->cell_width} + (f & kTextBold ? 1 : 0) + (f & kTextShadow ? 1 : 0);
  const int64_t h = int64_t{style->line_height} + (f & kTextShadow ? 1 : 0);
  int64_t left = x, top = y, right = x + w, bottom = y + h;
  // A 16 by 16 cell at (10, 20) with bold, shadow and outline gives 9, 19, 29, 38, which takes in
  // the furthest shadow offset (3, 2).
  if (f & (kTextOutline | kTextOutlineOnly)) --left, --top, ++right, ++bottom;
  const base::Rect dirty{Fit(left), Fit(top), Fit(right), Fit(bottom)};
  surface->AddDirtyRect(&dirty);
  Raise(style, surface, kTextEventDrawn, character);
}

// Answers 0 only when there is no context; a character handled by the callback and a line feed
// also count as 1.
int DrawCharForm(Surface* surface, TextStyle* style, uint32_t character, bool antialiased) {
  HeldDc held(surface);
  if (!held.dc) return 0;
  if (!PlaceCursor(surface, held.dc, style, character)) return 1;
  const platform::Font* font = style->override_font ? style->override_font : style->default_font;
  // DrawGlyphAntialiased selects no font of its own and measures with the one selected, so this
  // must come before the passes.
  const platform::Font* previous = held.dc->SelectFont(font);
  const int previous_mode = held.dc->SetBkMode(DeviceContext::kTransparent);
  const int32_t x = Fit(int64_t{style->text_area.left} + style->cursor_x);
  const int32_t y = Fit(int64_t{style->text_area.top} + style->cursor_y);
  const GlyphStamp stamp = StylePasses(*style);
  if (!antialiased) {
    held.dc->DrawStamp(x, y, character, stamp);
  } else {
    // The cast holds because only Surface32::DrawChar can ask for the antialiased form.
    auto* surface32 = static_cast<Surface32*>(surface);
    for (int p = 0; p < stamp.count; ++p) {
      for (int dy = GlyphStamp::kMinDy; dy <= GlyphStamp::kMaxDy; ++dy) {
        for (int dx = GlyphStamp::kMinDx; dx <= GlyphStamp::kMaxDx; ++dx) {
          if (!(stamp.passes[p].offsets & GlyphStamp::Offset(dx, dy))) continue;
          DrawGlyphAntialiased(surface32, style, x + dx, y + dy, character, stamp.passes[p].color);
        }
      }
    }
  }
  held.dc->SetBkMode(previous_mode);
  held.dc->SelectFont(previous);
  FinishChar(surface, style, character, x, y);
  return 1;
}

// The four marks that stay at the left of their cell.
bool StaysLeft(uint32_t character) {
  return character == 0x8141 || character == 0x8142 || character == 0x814A || character == 0x814B;
}

// Floor of a / 2 for signed values.
int64_t HalfDown(int64_t a) {
  // Plain division rounds towards zero: -3 would give -1, here it gives -2.
  return a >= 0 ? a / 2 : -((-a + 1) / 2);
}

}  // namespace

int Surface::DrawChar(TextStyle* style, uint32_t character) {
  return DrawCharForm(this, style, character, false);
}

int Surface32::DrawChar(TextStyle* style, uint32_t character) {
  return DrawCharForm(this, style, character, (style->flags & kTextAntialiased) != 0);
}

int DrawString(Surface* surface, TextStyle* style, const char* text) {
  for (const char* p = text; *p;) {
    const auto lead = static_cast<unsigned char>(*p);
    uint32_t code = lead;
    if (platform::IsCp932LeadByte(lead)) {
      // A lead byte at the end of the text has no second byte; stopping here keeps p from stepping
      // past the terminator.
      if (!p[1]) break;
      code = lead << 8 | static_cast<unsigned char>(p[1]);
      p += 2;
    } else {
      ++p;
    }
    surface->DrawChar(style, code);
    if (style->event_flag) Raise(style, surface, kTextEventAfter, 0);
  }
  return 1;
}

void DrawGlyphAntialiased(Surface32* surface, TextStyle* style, int32_t x, int32_t y,
                          uint32_t character, uint32_t color) {
  if (style->gdi_font) {
    base::Rect drawn;
    if (style->draw_state) {
      style->gdi_font->DrawChar(style->draw_state, x, y, character, color, &drawn);
    } else {
      style->gdi_font->PutChar(surface, x, y, character, color, 1, &drawn);
    }
    surface->AddDirtyRect(&drawn);
    return;
  }
  HeldDc held(surface);
  if (!held.dc) return;
  platform::GlyphMetrics gm;
  const uint32_t size = held.dc->GetGlyphOutline(character, &gm, nullptr, 0);
  // The zero-row test also guards the division that finds the pitch.
  if (size == platform::kGlyphError || size > surface->ScratchSize() || gm.black_box_y == 0) return;
  uint8_t* bits = surface->ScratchBuffer();
  std::memset(bits, 0, surface->ScratchSize());
  held.dc->GetGlyphOutline(character, &gm, bits, size);
  platform::TextMetrics tm;
  held.dc->GetTextMetrics(&tm);
  // Rows are padded to four bytes: 240 bytes over 12 rows give a pitch of 20, even for a box 17
  // wide.
  const int64_t pitch = (size / gm.black_box_y) & ~3u;
  const int64_t cell = character < 256 ? held.dc->SelectedFont()->Description().height / 2
                                       : held.dc->SelectedFont()->Description().height;
  // A box of 11 in a cell of 16 starts 2 pixels in; one of 19 starts 2 pixels before the cell.
  const int64_t dx = StaysLeft(character) ? 0 : HalfDown(cell - int64_t{gm.black_box_x});
  const int64_t dy = int64_t{tm.ascent} - gm.origin_y;
  const int64_t width = surface->Width(), height = std::abs(surface->Height());
  const uint32_t cb = color >> 16 & 0xFF, cg = color >> 8 & 0xFF, cr = color & 0xFF;
  for (int64_t j = 0; j < gm.black_box_y; ++j) {
    const int64_t py = y + dy + j;
    if (py < 0 || py >= height) continue;
    for (int64_t i = 0; i < gm.black_box_x && i < pitch; ++i) {
      const uint32_t g = bits[j * pitch + i];
      const int64_t px = x + dx + i;
      if (g == 0 || px < 0 || px >= width) continue;
      // Level 1 gives 32, and levels from 57 up are held at 255. Level 0 was skipped above, as it
      // would still give 28.
      const uint32_t a = std::min<uint32_t>(255, 4 * g + 28);
      uint8_t* p = surface->PixelAt(static_cast<int32_t>(px), static_cast<int32_t>(py));
      p[0] = static_cast<uint8_t>((cb * a + p[0] * (255 - a)) / 255);
      p[1] = static_cast<uint8_t>((cg * a + p[1] * (255 - a)) / 255);
      p[2] = static_cast<uint8_t>((cr * a + p[2] * (255 - a)) / 255);
      // The fourth byte holds the inverse of opacity: 255 is empty, 0 is solid. Drawing with a =
      // 32 over 255 stores 223, and a solid pixel stays 0.
      const uint32_t opacity = ((255 - a) * (255u - p[3]) + a * 255) / 255;
      p[3] = static_cast<uint8_t>(255 - opacity);
    }
  }
  const base::Rect box{Fit(x + dx), Fit(y + dy), Fit(x + dx + gm.black_box_x),
                       Fit(y + dy + gm.black_box_y)};
  surface->AddDirtyRect(&box);
}

}  // namespace vesqua::graphics
