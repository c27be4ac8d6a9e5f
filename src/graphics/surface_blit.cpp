// The 32-bit surface's blit, fill and transparency operations: clipping,
// the origin offset, the dirty rectangle, the shortcuts and the split
// between the two-pixel and the plain raster operations.
#include <algorithm>

#include "graphics/raster/blit_table.h"
#include "graphics/raster/cpu_flags.h"
#include "graphics/raster/fill_rect.h"
#include "graphics/surface32.h"

namespace vesqua::graphics {
namespace {

// Rectangles in 64 bits, so that no corner arithmetic on outside values can
// overflow.
struct Box {
  int64_t left = 0, top = 0, right = 0, bottom = 0;

  explicit Box(const base::Rect& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
  Box(int64_t l, int64_t t, int64_t r, int64_t b) : left(l), top(t), right(r), bottom(b) {}

  bool Empty() const { return right <= left || bottom <= top; }
  int64_t Width() const { return right - left; }
  int64_t Height() const { return bottom - top; }
  Box Cut(const Box& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  Box Moved(int64_t dx, int64_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  // Every value lies within a surface here, so it fits 32 bits.
  base::Rect ToRect() const {
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
            static_cast<int32_t>(bottom)};
  }
};

// Top-down pictures (a negative height) have pixels too.
bool HasPixels(const Surface* s) {
  return s && s->BitCount() == 32 && s->Width() > 0 && s->Height() != 0;
}

// The blit's own copy of the parameters: bit 17 cleared (the hard-edged
// rule keeps it as its inversion bit), the channel mask with its T byte set
// or all ones when the mask is off, the level clamped into the operation's
// range.
BlitParams PrivateParams(const BlitParams* p) {
  BlitParams copy;
  if (p) copy = *p;  // without parameters only the flags (0) count
  if ((copy.flags & kBlitOperationMask) != kBlitRuleHard) copy.flags &= ~uint32_t{kBlitRuleInvert};
  copy.channel_mask =
      (copy.flags & kBlitChannelMask) ? copy.channel_mask | 0xFF000000u : 0xFFFFFFFFu;
  copy.level = BlitLevel(copy);
  return copy;
}

// Runs the raster operation over w x h pixels: the two-pixel form over the
// even columns and the plain form over an odd last one, or the plain form
// over everything. False when the operation has no form.
bool RunRaster(uint32_t index, const BlitParams& p, uint8_t* dst, ptrdiff_t dst_pitch,
               const uint8_t* src, ptrdiff_t src_pitch, const uint8_t* rule, ptrdiff_t rule_pitch,
               int32_t w, int32_t h) {
  const BlitFunc plain = FindBlitFunc(Blit32Table, index);
  const BlitFunc mmx = FindBlitFunc(Blit32MmxTable, index);
  if (GetCpuFlags().use_mmx && mmx && plain) {
    if (w >= 2) mmx(dst, src, rule, w & ~1, p, dst_pitch, src_pitch, rule_pitch, h);
    if (w & 1) {
      const ptrdiff_t last = 4 * static_cast<ptrdiff_t>(w - 1);
      plain(dst + last, src + last, rule ? rule + last : nullptr, 1, p, dst_pitch, src_pitch,
            rule_pitch, h);
    }
    return true;
  }
  if (!plain) return false;
  plain(dst, src, rule, w, p, dst_pitch, src_pitch, rule_pitch, h);
  return true;
}

}  // namespace

int Surface32::BltAt(int32_t x, int32_t y, Surface* source, const SourceArea* area,
                     const base::Rect* clip, const BlitParams* params) {
  if (!area) return Blt(x, y, source, nullptr, clip, params);
  return Blt(x - area->hot_x, y - area->hot_y, source, &area->rect, clip, params);
}

int Surface32::Blt(int32_t x, int32_t y, Surface* source, const base::Rect* source_rect,
                   const base::Rect* clip, const BlitParams* params) {
  if (!HasPixels(source)) return 0;
  // The source rectangle, cut to the source; the destination corner moves
  // by what was cut from the left and top.
  const Box wanted(source_rect ? *source_rect : source->Bounds());
  const Box from = wanted.Cut(Box(source->Bounds()));
  if (from.Empty()) return 0;
  const int64_t x0 = int64_t{x} + (from.left - wanted.left);
  const int64_t y0 = int64_t{y} + (from.top - wanted.top);

  // The destination: cut to the clip (or the bounds), then, moved by the
  // origin, to the bounds, so that no pixel outside the surface is reached.
  Box dest(x0, y0, x0 + from.Width(), y0 + from.Height());
  dest = dest.Cut(clip ? Box(*clip) : Box(Bounds()));
  const int64_t ox = OriginX(), oy = OriginY();
  dest = dest.Moved(ox, oy).Cut(Box(Bounds())).Moved(-ox, -oy);
  if (dest.Empty()) return 1;

  BlitParams p = PrivateParams(params);
  uint32_t index = p.flags & 0xFF;
  if (index == kBlitBlend && !(p.flags & kBlitKeepBlend)) {
    if (p.level == 0) return 1;  // nothing to draw
    if (p.level == 256) {
      index = kBlitCopy;  // with SA the source-alpha copy
      p.flags = (p.flags & ~0xFFu) | index;
    }
  }
  if (index >= kBlitTableSize) return 0;

  // The source pixels read, in source coordinates.
  Box read = dest.Moved(from.left - x0, from.top - y0);
  const uint32_t operation = index & kBlitOperationMask;
  const Surface* rule = nullptr;
  if (operation == kBlitRule || operation == kBlitRuleHard) {
    // The rule picture is read at the source's coordinates; only the part
    // it covers is drawn.
    rule = p.rule;
    if (!HasPixels(rule)) return 0;
    read = read.Cut(Box(rule->Bounds()));
    if (read.Empty()) return 1;
    dest = read.Moved(x0 - from.left, y0 - from.top);
  }

  const int32_t w = static_cast<int32_t>(dest.Width()), h = static_cast<int32_t>(dest.Height());
  const int32_t sx = static_cast<int32_t>(read.left), sy = static_cast<int32_t>(read.top);
  uint8_t* dst = PixelAt(static_cast<int32_t>(dest.left + ox), static_cast<int32_t>(dest.top + oy));
  const uint8_t* rule_row = rule ? rule->PixelAt(sx, sy) : nullptr;
  if (!RunRaster(index, p, dst, Stride(), source->PixelAt(sx, sy), source->Stride(), rule_row,
                 rule ? rule->Stride() : 0, w, h)) {
    return 0;
  }
  const base::Rect changed = dest.ToRect();
  AddDirtyRect(&changed);
  return 1;
}

int Surface32::DrawQuad() {
  return 0;
}

int Surface32::DrawTriangle() {
  return 0;
}

void Surface32::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color,
                         uint32_t alpha) {
  const Box box(x, y, int64_t{x} + width, int64_t{y} + height);
  if (box.Empty()) return;
  // Cut to the surface here, so that the rectangle fits 32 bits.
  const base::Rect rect = box.Cut(Box(Bounds())).ToRect();
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  Fill(&rect, color, alpha);
}

void Surface32::Fill(const base::Rect* rect, uint32_t color, uint32_t alpha) {
  const uint32_t value = (color & 0xFFFFFF) | (255 - (alpha & 0xFF)) << 24;
  if (!HasPixels(this)) return;
  // The rectangle is cut to the surface; the origin offset does not apply.
  const Box box = rect ? Box(*rect).Cut(Box(Bounds())) : Box(Bounds());
  if (box.Empty()) return;
  const int32_t w = static_cast<int32_t>(box.Width()), h = static_cast<int32_t>(box.Height());
  uint8_t* first = PixelAt(static_cast<int32_t>(box.left), static_cast<int32_t>(box.top));
  if (GetCpuFlags().use_mmx) {
    if (w >= 2) FillRect32Mmx(first, w & ~1, Stride(), value, h);
    if (w & 1) FillRect32(first + 4 * static_cast<ptrdiff_t>(w - 1), 1, Stride(), value, h);
  } else {
    FillRect32(first, w, Stride(), value, h);
  }
  if (rect) {
    const base::Rect changed = box.ToRect();
    AddDirtyRect(&changed);
  } else {
    AddDirtyRect(nullptr);  // the whole surface, replacing what was there
  }
}

void Surface32::SetAlphaRect(const base::Rect* rect, uint32_t alpha) {
  if (!HasPixels(this)) return;
  const Box box = rect ? Box(*rect).Cut(Box(Bounds())) : Box(Bounds());
  if (box.Empty()) return;
  const uint8_t t = static_cast<uint8_t>(255 - (alpha & 0xFF));
  for (int64_t y = box.top; y < box.bottom; ++y) {
    uint8_t* p = PixelAt(static_cast<int32_t>(box.left), static_cast<int32_t>(y));
    for (int64_t x = box.left; x < box.right; ++x, p += 4) p[3] = t;
  }
  const base::Rect changed = box.ToRect();
  AddDirtyRect(&changed);
}

}  // namespace vesqua::graphics
