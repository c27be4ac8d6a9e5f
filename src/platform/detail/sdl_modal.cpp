// Modal loops of the game window: message boxes and dialogs drawn over the
// last game frame while events keep being pumped.
#include "platform/box_hooks.h"
#include "platform/detail/box_overlay.h"
#include "platform/detail/dialog_answers.h"
#include "platform/detail/dialog_overlay.h"
#include "platform/detail/sdl_window.h"

namespace vesqua::platform::detail {
namespace {

// How long a modal loop waits for the next event before drawing again
// (the GUI's own animations, the cursor).
constexpr uint32_t kModalWaitMs = 16;

}  // namespace

void SdlWindow::RunOverlay(GuiOverlay& overlay) {
  gui_->PushOverlay(&overlay);
  bool close_requested = false;
  for (;;) {
    Render();
    overlay.AfterFrame();
    if (overlay.Done()) break;
    if (events_.DrainForModal(kModalWaitMs)) close_requested = true;
  }
  overlay.closing = true;
  Render();
  gui_->PopOverlay();
  // A close asked meanwhile comes next.
  if (close_requested) events_.Queue(WindowEvent::Of(WindowEventKind::kCloseRequest), true);
}

MessageBoxAnswer SdlWindow::ShowBox(const MessageBoxRequest& request) {
  BoxOverlay overlay(gui_.get(), request, false, Hooks().Scripted());
  RunOverlay(overlay);
  return overlay.Answer();
}

int SdlWindow::RunModal(DialogModel& model) {
  model.OnOpen();
  if (Hooks().Scripted()) {
    // One frame on screen, then the scripted answer.
    struct Shown final : GuiOverlay {
      DialogOverlay inner;
      Shown(GuiHost* gui, DialogModel* model) : inner(gui, model) {}
      bool Begin() override {
        inner.closing = closing;
        return inner.Begin();
      }
      void Body() override { inner.Body(); }
      void End() override { inner.End(); }
      bool Done() const override { return Seen(); }
    } overlay(gui_.get(), &model);
    RunOverlay(overlay);
    return AnswerDialog(model);
  }
  DialogOverlay overlay(gui_.get(), &model);
  RunOverlay(overlay);
  LogDialog(model, model.Result() >= 0 ? "ok" : "cancel");
  return model.Result();
}

}  // namespace vesqua::platform::detail
