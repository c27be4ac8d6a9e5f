// The reference-counted surface everything on screen is composed on: a
// picture with bounds, a dirty rectangle, a destination origin and the
// drawing operations; and the factory that makes surfaces.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "base/ref_object.h"
#include "graphics/blit_params.h"
#include "graphics/dib_image.h"
#include "graphics/source_area.h"

namespace vesqua::graphics {

struct TextStyle;

// Duplicate modes.
enum DuplicateMode : int {
  kDuplicateShare = 0,  // another reference to this same surface
  kDuplicateBlank = 1,  // a new surface of the same size, zero-filled
  kDuplicateCopy = 2,   // a new surface holding a plain copy of a rectangle
};

// Shared by reference count (RefObject's AddRef and Release): whoever makes
// or duplicates a surface holds one reference, kept in a base::Ref, and the
// last Release destroys it. Main thread only.
class Surface : public base::RefObject, public DibImage {
 public:
  explicit Surface(uint32_t bits_per_pixel);
  ~Surface() override;

  // Makes the pixels and sets the bounds to (0, 0, width, |height|). 0, with
  // empty bounds and no pixels, when they cannot be made.
  int Create(int32_t width, int32_t height) override;

  // kDuplicateShare: this surface with another reference. kDuplicateBlank: a
  // new surface of this size. kDuplicateCopy: a new surface of `rect`'s size
  // (this surface's size when null) holding the plain blit of that area.
  // Null for other modes and when the new pixels cannot be made. The caller
  // holds the reference.
  virtual Surface* Duplicate(int mode, const base::Rect* rect);
  // Blt with the area's rectangle so that its hot spot lands on (x, y).
  virtual int BltAt(int32_t x, int32_t y, Surface* source, const SourceArea* area,
                    const base::Rect* clip, const BlitParams* params) = 0;
  // Draws `source_rect` of `source` (its bounds when null) with its top-left
  // corner at (x, y) plus the origin offset, clipped to `clip` (the bounds
  // when null), through the raster operation of `params` (a plain copy when
  // null). 1 when carried out, also when nothing was left to draw; 0 without
  // a source, for a rectangle outside the source, or an operation without a
  // form. The dirty rectangle grows by what was drawn.
  virtual int Blt(int32_t x, int32_t y, Surface* source, const base::Rect* source_rect,
                  const base::Rect* clip, const BlitParams* params) = 0;
  // No caller; draws nothing and answers 0.
  virtual int DrawQuad() = 0;
  // No caller; draws nothing and answers 0.
  virtual int DrawTriangle() = 0;
  // Draws `source_rect` of `source` scaled to the size of `dest` at its
  // top-left corner. The base surface draws nothing.
  virtual void StretchBlt(const base::Rect& dest, Surface* source, const base::Rect& source_rect);
  // Fill of (x, y, x + width, y + height).
  virtual void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color,
                        uint32_t alpha) = 0;
  // Sets `rect` (the whole surface when null) to colour 0xRRGGBB (top byte
  // ignored) with T = 255 - the low byte of `alpha`.
  virtual void Fill(const base::Rect* rect, uint32_t color, uint32_t alpha) = 0;
  // Sets the transparency of `rect` (the whole surface when null).
  virtual void SetAlphaRect(const base::Rect* rect, uint32_t alpha) = 0;
  // Draws one character (single byte, or lead byte x 256 + trail byte; 10 a
  // line feed) under `style` at its cursor and moves the cursor. 1 when
  // handled, 0 when the drawing context cannot be had.
  virtual int DrawChar(TextStyle* style, uint32_t character);

  // With null the dirty rectangle becomes the whole surface; otherwise it
  // becomes its union with `rect` (empty rectangles add nothing), cut to the
  // bounds (an empty result is all 0).
  void AddDirtyRect(const base::Rect* rect);

  // (0, 0, width, height) once created; all 0 before and after a failed Create.
  const base::Rect& Bounds() const { return bounds_; }
  // What the surface's own operations changed since the owner last reset it.
  const base::Rect& DirtyRect() const { return dirty_; }
  void SetDirtyRect(const base::Rect& rect) { dirty_ = rect; }
  // Added to the destination corner of every Blt into this surface.
  int32_t OriginX() const { return origin_x_; }
  int32_t OriginY() const { return origin_y_; }
  void SetOrigin(int32_t x, int32_t y) {
    origin_x_ = x;
    origin_y_ = y;
  }

 private:
  base::Rect bounds_;
  base::Rect dirty_;
  int32_t origin_x_ = 0;
  int32_t origin_y_ = 0;
};

// A new surface of `bits_per_pixel` holding one reference and no pixels yet
// (Create, LoadDib or Load make them); null for any depth but 32.
Surface* CreateSurface(uint32_t bits_per_pixel);

}  // namespace vesqua::graphics
