// The surface text renderer: its page, fonts, the run of operations with
// delays, pauses and voices, and the click wait below its page.
#include "scene/surface_text_renderer.h"

#include "graphics/font.h"
#include "scene/click_wait.h"
#include "scene/group_node.h"
#include "scene/scene_context.h"
#include "scene/text_ops.h"
#include "script/context.h"
#include "script/script_command.h"
#include "script/text_script.h"

namespace vesqua::scene {

// The page owns its renderer: the tree releases pages, never renderers.
class TextPage : public SurfacePictureNode {
 public:
  static constexpr uint32_t kBlitFlags = 0x10000;

  TextPage(int32_t width, int32_t height) : SurfacePictureNode(width, height, kBlitFlags) {}
  // Page and renderer delete each other. Whichever goes first clears the other's pointer back, so
  // the second destructor finds null and does not delete in return.
  ~TextPage() override {
    if (renderer_) {
      renderer_->page_ = nullptr;
      delete renderer_;
    }
  }

  SurfaceTextRenderer* renderer_ = nullptr;
};

namespace {

// 0x112233 becomes 0x332211; the top byte is dropped.
uint32_t SwapRedBlue(uint32_t c) {
  return (c >> 16 & 0xFF) | (c & 0xFF) << 16 | (c & 0xFF00);
}

// Closes the GdiFont run RenderOps opened, or gives back the antialiased
// flag it held back, however the operations end; never waits.
struct RunGuard {
  graphics::TextStyle* style;
  // Null unless RenderOps has begun a run that needs End.
  GdiFont* font = nullptr;
  graphics::FontDrawState state;
  // Flag bits taken out of the style for this run; 0 puts nothing back.
  uint32_t held_back = 0;

  explicit RunGuard(graphics::TextStyle* s) : style(s) {}
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;
  ~RunGuard() {
    if (font) font->End(&state);
    // The state dies with the guard, so the style must not keep its address.
    style->draw_state = nullptr;
    style->flags |= held_back;
  }
};

}  // namespace

SurfaceTextRenderer* SurfaceTextRenderer::Create(int32_t width, int32_t height) {
  // Fetched before anything is allocated: it raises when no font answers, and then no page is left
  // behind.
  const platform::Font* font = Context().DefaultFont();
  auto* page = new TextPage(width, height);
  auto* renderer = new SurfaceTextRenderer(page);
  renderer->style_.default_font = font;
  return renderer;
}

SurfaceTextRenderer::SurfaceTextRenderer(TextPage* page) : page_(page) {
  page->renderer_ = this;
  const base::Rect& bounds = page->OwnSurface()->Bounds();
  style_.text_area = {0, 0, bounds.right, bounds.bottom};
  style_.flags = graphics::kTextBold | graphics::kTextShadow;
}

SurfaceTextRenderer::~SurfaceTextRenderer() {
  style_.override_font = nullptr;
  style_.gdi_font = nullptr;
  // Null when the page is already being destroyed; releasing it from here would then delete it
  // twice.
  if (page_) {
    page_->renderer_ = nullptr;
    page_->Release();
  }
}

SurfacePictureNode* SurfaceTextRenderer::Page() const {
  return page_;
}

graphics::Surface32* SurfaceTextRenderer::PageSurface() const {
  return page_ ? page_->OwnSurface() : nullptr;
}

void SurfaceTextRenderer::Clear(uint32_t color) {
  // Alpha 0: a cleared page lets the frame below show through.
  PageSurface()->Fill(nullptr, color, 0);
}

void SurfaceTextRenderer::SetCursor(int32_t x, int32_t y) {
  style_.cursor_x = x;
  style_.cursor_y = y;
}

// The cursor is free to run past the page's bottom; nothing scrolls or wraps here.
int32_t SurfaceTextRenderer::NewLine() {
  style_.cursor_x = 0;
  style_.cursor_y += style_.line_height;
  return style_.line_height;
}

Point SurfaceTextRenderer::GetCursor() {
  return {style_.cursor_x, style_.cursor_y};
}

FontMetrics SurfaceTextRenderer::GetFontMetrics() {
  return {style_.cell_width, style_.line_height};
}

void SurfaceTextRenderer::SetFont(int32_t size, int32_t spacing, const char* face) {
  // The style's plain pointers are cleared before the fonts they point to are freed, and stay null
  // if creating the next font raises.
  style_.override_font = nullptr;
  override_font_.reset();
  style_.gdi_font = nullptr;
  gdi_font_.reset();
  style_.draw_state = nullptr;
  // One description is shared by the renderers, so face and height are both set on each call and
  // neither is left from an earlier one.
  platform::LogFont& description = Context().set_font_description;
  description.SetFaceName(face ? face : "ＭＳ ゴシック");
  description.height = size;
  override_font_ = graphics::CreateFontIndirect(description);
  style_.override_font = override_font_.get();
  style_.cell_width = size;
  // Unsigned, so a negative spacing wraps back to the right sum: size 24 and spacing -4 give 20.
  style_.line_height = static_cast<int32_t>(static_cast<uint32_t>(size) + spacing);
  gdi_font_ = base::AdoptRef(new GdiFont);
  gdi_font_->SetFace(description.face_name, size);
  style_.gdi_font = gdi_font_.get();
}

int32_t SurfaceTextRenderer::Width() {
  return PageSurface()->Bounds().right;
}

int32_t SurfaceTextRenderer::Height() {
  return PageSurface()->Bounds().bottom;
}

void SurfaceTextRenderer::Hide() {
  page_->Hide();
}

void SurfaceTextRenderer::Show() {
  page_->Show();
}

void SurfaceTextRenderer::RenderOps(script::ScriptCommand* record, uint32_t color, uint32_t delay,
                                    const TextOp* ops, CharCallback callback, intptr_t argument) {
  style_.text_color = SwapRedBlue(color);
  char_delay_ = delay;
  callback_ = callback;
  callback_argument_ = argument;
  // Waits, delay and callback start afresh in each run, while bold, shadow and outline set by an
  // operation stay in the style.
  wait_enabled_ = 1;
  style_.event_flag = 0;
  style_.callback = nullptr;
  // Made before the flag or the font run is touched, so its destructor can undo either one.
  RunGuard guard(&style_);
  if (style_.flags & graphics::kTextAntialiased) {
    if (gdi_font_) {
      // One selection of the font for the whole run.
      guard.font = gdi_font_.get();
      gdi_font_->Begin(&guard.state, PageSurface(), 1);
      style_.draw_state = &guard.state;
    } else {
      // No font to blend through yet: plain text-out.
      guard.held_back = graphics::kTextAntialiased;
      style_.flags &= ~graphics::kTextAntialiased;
      style_.draw_state = nullptr;
    }
  } else {
    style_.draw_state = nullptr;
  }
  ExecuteOps(record, ops);
}

void SurfaceTextRenderer::DrawOp(uint32_t code) {
  PageSurface()->DrawChar(&style_, code);
  // A zero delay or waits switched off also skip the callback; a held control bit skips just the
  // wait.
  if (!char_delay_ || !wait_enabled_) return;
  if (callback_) callback_(callback_argument_);
  script::ScriptHost& host = script::Host();
  if (!(host.Input().held & kControlBits)) host.WaitInputTime(char_delay_, 3);
}

void SurfaceTextRenderer::Pause(script::ScriptCommand* record, uint32_t n) {
  script::TextScript* script = record ? record->Script() : nullptr;
  if (n > 0) {
    if (!script) return;
    // An n of 3 passes 1500; the product is formed in 64 bits, as it can exceed 32.
    script->OnEvent(kEventTimedPause, static_cast<intptr_t>(int64_t{n} * 500), 0);
    script->OnEvent(kEventStopVoice, 0, 0);
    return;
  }
  // An n of 0 calls WaitFrame even without a script; after that an attached page leaves the rest
  // to its parent, and a detached one stops the voice itself.
  script::Host().WaitFrame();
  if (!script) return;  // a window would reach through the missing record
  if (page_->Parent()) {
    page_->Parent()->OnMessage(kEventMessagePause, reinterpret_cast<intptr_t>(record), 0);
  } else {
    script->OnEvent(kEventStopVoice, 0, 0);
  }
}

void SurfaceTextRenderer::ExecuteOps(script::ScriptCommand* record, const TextOp* ops) {
  script::TextScript* script = record ? record->Script() : nullptr;
  // There is no count: the list must end with kTextOpEnd, and a list with nothing else draws
  // nothing.
  for (const TextOp* op = ops; op->tag != kTextOpEnd; ++op) {
    const auto value = static_cast<uint32_t>(op->value);
    switch (op->tag) {
      case kTextOpChar: DrawOp(value); break;
      // Holds for the characters after it, until another delay comes or the next run sets its own.
      case kTextOpDelay: char_delay_ = value; break;
      case kTextOpPause: Pause(record, value); break;
      // Stored as it comes, without the red-blue swap RenderOps gives its own colour.
      case kTextOpColor: style_.text_color = value; break;
      case kTextOpBold: SetStyleFlag(graphics::kTextBold, value); break;
      case kTextOpShadow: SetStyleFlag(graphics::kTextShadow, value); break;
      case kTextOpOutline: SetStyleFlag(graphics::kTextOutline, value); break;
      case kTextOpWaits: wait_enabled_ = value; break;
      case kTextOpVoice:
        if (script) script->OnEvent(kEventPlayVoice, op->value, 0);
        break;
      default: break;
    }
  }
}

uint32_t SurfaceTextRenderer::WaitClick(int icon, int voice_channel) {
  ClickWait wait;
  wait.parent = page_->Parent();
  // The wait sits at the page's lower right corner in the parent's coordinates: a page of 560 x
  // 120 at (40, 300) gives (600, 420).
  wait.x = page_->X() + static_cast<float>(Width());
  wait.y = page_->Y() + static_cast<float>(Height());
  wait.icon = icon;
  wait.voice_channel = voice_channel;
  wait.skip_pause = skip_pause_;
  return RunClickWait(wait);
}

}  // namespace vesqua::scene
