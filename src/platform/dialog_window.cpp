// A dialog in a small window of its own: sized to the dialog, centred on
// the first display, closed with the dialog.
#include "platform/box_hooks.h"
#include "platform/detail/dialog_answers.h"
#include "platform/detail/dialog_overlay.h"
#include "platform/detail/gui_host.h"
#include "platform/detail/own_window.h"
#include "platform/detail/sdl_window.h"
#include "platform/dialog.h"

namespace vesqua::platform {
namespace {

// Runs the opened model in the window until it ends (one frame when the
// answers are scripted).
void RunInWindow(detail::OwnWindow& own, DialogModel& model, bool scripted) {
  detail::GuiHost gui(own.renderer());
  detail::DialogOverlay overlay(&gui, &model, true);
  gui.PushOverlay(&overlay);
  gui.Select();
  own.Show(overlay.OuterWidth(), overlay.OuterHeight());
  for (;;) {
    own.Draw(gui);
    if (scripted) {
      if (overlay.drawn >= 1) break;
      continue;
    }
    overlay.AfterFrame();
    if (overlay.Done()) break;
    own.Pump(gui, overlay);
  }
  gui.PopOverlay();
}

}  // namespace

int RunDialogInOwnWindow(DialogModel& model) {
  model.OnOpen();
  const bool scripted = Hooks().Scripted();
  detail::SdlVideo video;
  detail::OwnWindow own;
  if (!video.ok() || !own.Open(model.caption)) return detail::AnswerDialog(model);
  RunInWindow(own, model, scripted);
  if (scripted) return detail::AnswerDialog(model);
  detail::LogDialog(model, model.Result() >= 0 ? "ok" : "cancel");
  return model.Result();
}

}  // namespace vesqua::platform
