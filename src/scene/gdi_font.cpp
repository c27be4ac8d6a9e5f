// The oversampling font: the n and 4n fonts, the scratch, and the blend of
// each character into its target.
#include "scene/gdi_font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/font.h"
#include "graphics/glyph_drawing.h"

namespace vesqua::scene {
namespace {

// A fully inked 4 x 4 block sums to 16 x 15 = 240, which fits the uint8_t of coverage_; samples of
// 16 would reach 256.
constexpr uint32_t kScratchInk = 0x0F0F0F;  // the samples become 15 where the glyph is

}  // namespace

GdiFont::GdiFont() {
  description_.height = 16;
  description_.weight = 400;
  description_.char_set = 1;
  description_.quality = 0;
  description_.pitch_and_family = 1;
  description_.SetFaceName("ＭＳ 明朝");
}

GdiFont::~GdiFont() {
  // Done in the body because members are destroyed in reverse order: the fonts would go before the
  // scratch whose context may have one selected.
  DropScratch();
}

// Undoes SetFace's scratch. The first ReleaseDC pairs with the GetDC just above it, the second
// with the one SetFace holds. Forgetting the code at the end keeps a new scratch from being taken
// for one that already has the last character in it.
void GdiFont::DropScratch() {
  if (scratch_) {
    if (graphics::DeviceContext* dc = scratch_->GetDC()) {
      dc->SelectFont(nullptr);  // the stock font
      scratch_->ReleaseDC();
    }
    scratch_->ReleaseDC();  // the use taken when the scratch was made
    scratch_.reset();
  }
  scratch_code_ = kNoCode;
}

void GdiFont::SetFace(const char* face, int32_t size) {
  DropScratch();
  font_.reset();
  large_font_.reset();
  description_.SetFaceName(face ? face : "");
  // Checked before the multiplication, so size * 4 is at most 2048 and cannot overflow.
  const bool drawable = size > 0 && size <= kMaxSize;
  platform::LogFont large = description_;
  large.height = drawable ? size * 4 : 0;
  large_font_ = graphics::CreateFontIndirect(large);
  description_.height = size;
  font_ = graphics::CreateFontIndirect(description_);
  if (!drawable) return;
  auto scratch = std::make_unique<graphics::DibImage>(8);
  // This GetDC is held for the scratch's whole life. If either call fails, scratch_ stays null and
  // Begin leaves the state without a context, so nothing is drawn in the scratch modes.
  if (!scratch->Create(size * 4, size * 4) || !scratch->GetDC()) return;
  scratch_ = std::move(scratch);
}

// A null state->dc marks a run that could not open; DrawChar and End then do nothing. SetFace must
// not be called before the matching End, since it destroys the fonts and the scratch the state
// refers to.
void GdiFont::Begin(graphics::FontDrawState* state, graphics::DibImage* target, int mode) {
  *state = graphics::FontDrawState{};
  state->mode = mode;
  state->target = target;
  if (mode == 0) {
    state->dc = target ? target->GetDC() : nullptr;
    if (!state->dc) return;
    state->previous_font = state->dc->SelectFont(font_.get());
    state->dc->SetBkMode(graphics::DeviceContext::kTransparent);
    return;
  }
  state->dc = scratch_ ? scratch_->GetDC() : nullptr;
  if (!state->dc) return;
  state->previous_font = state->dc->SelectFont(large_font_.get());
  state->dc->SetBkMode(graphics::DeviceContext::kOpaque);
  state->dc->SetBkColor(0);
  state->dc->SetTextColor(kScratchInk);
}

void GdiFont::DrawChar(graphics::FontDrawState* state, int32_t x, int32_t y, uint32_t code,
                       uint32_t color, base::Rect* out) {
  if (out) *out = base::Rect{};
  graphics::DibImage* target = state->target;
  const int32_t n = description_.height;
  if (!state->dc || !target || n <= 0 || n > kMaxSize) return;
  const int64_t width = code < 256 ? n / 2 : n;
  // The cell is clipped in 64 bits, as x + width can pass the 32-bit range. With n = 16, x = -3
  // and a double-byte code, columns 0 to 13 (exclusive) remain.
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + width, target->Width());
  const int64_t bottom = std::min<int64_t>(int64_t{y} + n, std::abs(target->Height()));
  if (left >= right || top >= bottom) return;
  const char text[2] = {static_cast<char>(code < 256 ? code : code >> 8),
                        static_cast<char>(code & 0xFF)};
  // Code 0x41 gives the one byte 41, taken from text + 1; code 0x82A0 gives the two bytes 82 A0.
  const std::string_view bytes(code < 256 ? text + 1 : text, code < 256 ? 1 : 2);
  if (state->mode == 0) {
    state->dc->SetTextColor(color);
    state->dc->TextOut(x, y, bytes);
  } else if (target->BitCount() == 32) {
    if (scratch_code_ != code) RenderScratch(state->dc, code, bytes);
    // Only the inked part of the cell is blended: pixels without coverage
    // stay as they are anyway.
    const int64_t bl = std::max(left, x + int64_t{ink_.left});
    const int64_t bt = std::max(top, y + int64_t{ink_.top});
    const int64_t br = std::min(right, x + int64_t{ink_.right});
    const int64_t bb = std::min(bottom, y + int64_t{ink_.bottom});
    if (bl < br && bt < bb) {
      // The coverage pointer skips what was clipped off: with n = 16, x = -3, y = 5, bl = 0 and bt
      // = 7 it starts at 2 * 16 + 3 = 35.
      graphics::BlendCoverage32(
          target->PixelAt(static_cast<int32_t>(bl), static_cast<int32_t>(bt)), target->Stride(),
          &coverage_[static_cast<size_t>(bt - y) * n + (bl - x)], n, static_cast<int32_t>(br - bl),
          static_cast<int32_t>(bb - bt), color, state->mode - 1);
    }
  } else {
    return;
  }
  // Reports the clipped cell, not the ink, so a blank character still answers its cell. An
  // unsupported bit depth has returned above with *out all 0.
  if (out) {
    *out = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
            static_cast<int32_t>(bottom)};
  }
}

void GdiFont::RenderScratch(graphics::DeviceContext* dc, uint32_t code, std::string_view bytes) {
  const int32_t n = description_.height;
  // The whole scratch is cleared because a single-byte character fills only half its width; the
  // rest of an earlier one would otherwise enter the sums.
  std::memset(scratch_->Bits(), 0,
              static_cast<size_t>(std::abs(scratch_->Stride())) * std::abs(scratch_->Height()));
  dc->TextOut(0, 0, bytes);
  // The 4 x 4 sums are taken once per character, however many times (bold,
  // shadow, outline) it is blended.
  coverage_.resize(static_cast<size_t>(n) * n);
  graphics::SumOversampledGlyph(scratch_->PixelAt(0, 0), scratch_->Stride(), n, n, coverage_.data(),
                                n);
  // Starts inside out, so the first inked pixel sets all four sides. Without ink it stays so, and
  // DrawChar's bl < br test fails. Ink in columns 2 to 5 and rows 3 to 9 gives {2, 3, 6, 10}.
  ink_ = {n, n, 0, 0};
  for (int32_t row = 0; row < n; ++row) {
    for (int32_t col = 0; col < n; ++col) {
      if (!coverage_[static_cast<size_t>(row) * n + col]) continue;
      ink_ = {std::min(ink_.left, col), std::min(ink_.top, row), std::max(ink_.right, col + 1),
              std::max(ink_.bottom, row + 1)};
    }
  }
  scratch_code_ = code;
}

// The old font goes back while the context is still held. For the scratch this releases only the
// use Begin took; the one from SetFace remains. The cleared state makes a second End do nothing.
void GdiFont::End(graphics::FontDrawState* state) {
  if (!state->dc) return;
  state->dc->SelectFont(state->previous_font);
  if (state->mode == 0) {
    state->target->ReleaseDC();
  } else {
    scratch_->ReleaseDC();
  }
  *state = graphics::FontDrawState{};
}

void GdiFont::PutChar(graphics::DibImage* image, int32_t x, int32_t y, uint32_t code,
                      uint32_t color, int mode, base::Rect* out) {
  graphics::FontDrawState state;
  Begin(&state, image, mode);
  DrawChar(&state, x, y, code, color, out);
  End(&state);
}

}  // namespace vesqua::scene
