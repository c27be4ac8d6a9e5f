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
  DropScratch();
}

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
  const bool drawable = size > 0 && size <= kMaxSize;
  platform::LogFont large = description_;
  large.height = drawable ? size * 4 : 0;
  large_font_ = graphics::CreateFontIndirect(large);
  description_.height = size;
  font_ = graphics::CreateFontIndirect(description_);
  if (!drawable) return;
  auto scratch = std::make_unique<graphics::DibImage>(8);
  if (!scratch->Create(size * 4, size * 4) || !scratch->GetDC()) return;
  scratch_ = std::move(scratch);
}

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
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + width, target->Width());
  const int64_t bottom = std::min<int64_t>(int64_t{y} + n, std::abs(target->Height()));
  if (left >= right || top >= bottom) return;
  const char text[2] = {static_cast<char>(code < 256 ? code : code >> 8),
                        static_cast<char>(code & 0xFF)};
  const std::string_view bytes(code < 256 ? text + 1 : text, code < 256 ? 1 : 2);
  if (state->mode == 0) {
    state->dc->SetTextColor(color);
    state->dc->TextOut(x, y, bytes);
  } else if (target->BitCount() == 32) {
    if (scratch_code_ != code) {
      std::memset(scratch_->Bits(), 0,
                  static_cast<size_t>(std::abs(scratch_->Stride())) * std::abs(scratch_->Height()));
      state->dc->TextOut(0, 0, bytes);
      scratch_code_ = code;
    }
    const auto sx = static_cast<int32_t>((left - x) * 4), sy = static_cast<int32_t>((top - y) * 4);
    graphics::BlendOversampledGlyph32(
        target->PixelAt(static_cast<int32_t>(left), static_cast<int32_t>(top)), target->Stride(),
        scratch_->PixelAt(sx, sy), scratch_->Stride(), static_cast<int32_t>(right - left),
        static_cast<int32_t>(bottom - top), color, state->mode - 1);
  } else {
    return;
  }
  if (out) {
    *out = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
            static_cast<int32_t>(bottom)};
  }
}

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
