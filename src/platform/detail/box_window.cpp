// The message box's own window: sized to the box after its first frame,
// centred on the desktop, closed with the box.
#include "platform/detail/box_window.h"

#include "platform/box_hooks.h"
#include "platform/detail/box_overlay.h"
#include "platform/detail/gui_host.h"
#include "platform/detail/own_window.h"
#include "platform/detail/sdl_window.h"

namespace vesqua::platform::detail {

std::optional<MessageBoxAnswer> ShowBoxInOwnWindow(const MessageBoxRequest& request) {
  SdlVideo video;
  if (!video.ok()) return std::nullopt;
  OwnWindow box;
  if (!box.Open(request.caption)) return std::nullopt;
  std::optional<MessageBoxAnswer> answer;
  {
    GuiHost gui(box.renderer());
    BoxOverlay overlay(&gui, request, true, Hooks().Scripted());
    gui.PushOverlay(&overlay);
    for (bool shown = false;;) {
      box.Draw(gui);
      if (!shown && overlay.Seen()) {
        // The first frames measured the box: the window takes its size.
        box.Show(overlay.width(), overlay.height());
        box.Draw(gui);
        shown = true;
      }
      overlay.AfterFrame();
      if (overlay.Done()) break;
      box.Pump(gui, overlay);
    }
    gui.PopOverlay();
    answer = overlay.Answer();
  }
  return answer;
}

}  // namespace vesqua::platform::detail
