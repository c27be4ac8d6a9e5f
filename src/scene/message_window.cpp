// The message window: its frame and page, the frame painting and the click
// wait the Escape key interrupts.
#include "scene/message_window.h"

#include <algorithm>
#include <climits>

#include "graphics/blit_params.h"
#include "scene/text_renderer.h"
#include "scene/window_frame.h"
#include "script/context.h"
#include "script/script_command.h"
#include "script/text_script.h"

namespace vesqua::scene {
namespace {

constexpr int32_t kInitialLevel = 128;
constexpr uint32_t kCancelBit = 0x20;  // Escape or pad 0

// The page's side: what the margins leave of the window, never below 0.
int32_t Inside(int32_t size, int32_t a, int32_t b) {
  // Margins wider than the window give an empty page: 100 less 60 and 60 is -20, clamped to 0.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{size} - a - b, 0, INT32_MAX));
}

SurfacePictureNode* MakeFrame(int32_t width, int32_t height) {
  auto* frame = new SurfacePictureNode(width, height, graphics::kBlitBlend);
  frame->Params().level = kInitialLevel;
  frame->OwnSurface()->Fill(nullptr, 0, 255);
  return frame;
}

// Shows the window again however the hidden stretch of the Escape wait
// ends; never waits.
struct ShowOnExit {
  SceneNode* window;
  ~ShowOnExit() { window->Show(); }
};

}  // namespace

MessageWindow::MessageWindow(int32_t width, int32_t height, int32_t left, int32_t right,
                             int32_t top, int32_t bottom, bool antialiased)
    : frame_(MakeFrame(width, height)), renderer_(nullptr) {
  AddChild(frame_);
  renderer_ = SurfaceTextRenderer::Create(Inside(width, left, right), Inside(height, top, bottom));
  renderer_->Page()->SetPos(static_cast<float>(left), static_cast<float>(top));
  AddChild(renderer_->Page());
  renderer_->SetCursor(0, 0);
  if (antialiased) renderer_->SetFlags(renderer_->GetFlags() | graphics::kTextAntialiased);
}

uint32_t MessageWindow::OnMessage(uint32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case kMsgWaitClick: WaitClick(-1); return 1;
    case kMsgWaitClickOrVoice: WaitClick(static_cast<int>(a)); return 1;
    case kEventMessagePause: {
      auto* record = reinterpret_cast<script::ScriptCommand*>(a);
      // A null record, or one with no interpreter, raises no event, but the message still answers
      // 1.
      if (record && record->Script()) {
        record->Script()->OnEvent(kEventMessagePause, reinterpret_cast<intptr_t>(this), 0);
      }
      return 1;
    }
    default: return Layer::OnMessage(code, a, b);
  }
}

void MessageWindow::PaintFrame(int32_t style, uint32_t base_colour) {
  graphics::Surface32* surface = frame_->OwnSurface();
  // The whole surface is refilled first, which also wipes the corners cut for an earlier style.
  surface->Fill(nullptr, base_colour, 255);
  CutFrameCorners(surface, style);
  // From the first painting on, this replaces the plain blend MakeFrame set; the level is not
  // touched.
  frame_->Params().flags = kFrameBlitFlags;
  frame_->AddChangeBits(kChangeShown);
  style_ = style;
  base_colour_ = base_colour;
}

void MessageWindow::WaitClick(int voice_channel) {
  script::ScriptHost& host = script::Host();
  // Only the cancel bit keeps the loop going; any answer without it, 0 included, ends the wait.
  while (renderer_->WaitClick(0, voice_channel) & kCancelBit) {
    {
      // The inner block ends the guard's life, and so shows the window, before the frame wait that
      // follows it.
      ShowOnExit shown{this};
      Hide();
      // A frame passes here so the window is seen to vanish before the wait for the next press.
      host.WaitFrame();
      host.WaitInputTime(0, 1);
    }
    // The shown window gets a frame on screen before the click wait starts over.
    host.WaitFrame();
  }
}

}  // namespace vesqua::scene
