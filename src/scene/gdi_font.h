// A font that draws single CP932 characters antialiased: each is drawn four
// times larger, binary, into an 8-bit scratch picture, and every 4 x 4 block
// of it becomes the coverage of one target pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/rect.h"
#include "base/ref_object.h"
#include "graphics/dib_image.h"
#include "graphics/text_style.h"
#include "platform/glyphs.h"

namespace vesqua::scene {

// Reference-counted (one reference at creation); main thread only.
class GdiFont : public base::RefObject, public graphics::GlyphFont {
 public:
  // Sizes beyond this draw nothing (the scratch is 4n x 4n).
  static constexpr int32_t kMaxSize = 512;

  // The description starts as height 16, weight 400, character set 1,
  // quality 0, fixed pitch, face "ＭＳ 明朝"; no fonts or scratch yet.
  GdiFont();

  // Makes the fonts of height n and 4n for `face` (CP932) and a new 4n x 4n
  // scratch; the description keeps height n. A size of 0 or below, or above
  // kMaxSize, makes no scratch and draws nothing. Raises an ExceptionHandle
  // naming the face when no Japanese font answers for it.
  void SetFace(const char* face, int32_t size);

  // Opens a run of characters into `target`. Mode 0 draws straight into the
  // target with the font of height n; any other mode draws through the
  // scratch with the large font and blends with blend mode (mode - 1).
  void Begin(graphics::FontDrawState* state, graphics::DibImage* target, int mode);
  // Draws one character (a byte, or lead x 256 + trail) whose cell of
  // n / 2 (single-byte) or n (double-byte) by n pixels has its top-left
  // corner at (x, y), in `color` (0x00BBGGRR); only the part of the cell
  // inside the target is blended, and *out (when given) becomes that part
  // (all 0 when none is).
  void DrawChar(graphics::FontDrawState* state, int32_t x, int32_t y, uint32_t code, uint32_t color,
                base::Rect* out) override;
  // Puts back the font selected before Begin and ends the context use.
  void End(graphics::FontDrawState* state);
  void PutChar(graphics::DibImage* image, int32_t x, int32_t y, uint32_t code, uint32_t color,
               int mode, base::Rect* out) override;

  const platform::LogFont& Description() const { return description_; }
  // The 8-bit scratch, or null before SetFace (and for sizes that draw nothing).
  graphics::DibImage* Scratch() const { return scratch_.get(); }

 private:
  ~GdiFont() override;
  void DropScratch();
  // Draws `code` into the scratch and takes its sums.
  void RenderScratch(graphics::DeviceContext* dc, uint32_t code, std::string_view bytes);

  platform::LogFont description_;
  std::unique_ptr<graphics::DibImage> scratch_;  // its context is held while it exists
  std::unique_ptr<platform::Font> font_;         // height n
  std::unique_ptr<platform::Font> large_font_;   // height 4n
  // The character the scratch holds now (drawing it again would give the
  // same samples), or kNoCode.
  static constexpr uint32_t kNoCode = 0xFFFFFFFFu;
  uint32_t scratch_code_ = kNoCode;
  std::vector<uint8_t> coverage_;  // its 4 x 4 sums, n x n
  base::Rect ink_;                 // where the sums are not 0
};

}  // namespace vesqua::scene
