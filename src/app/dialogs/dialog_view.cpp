// Shared pieces of the dialog views.
#include "app/dialogs/dialog_view.h"

namespace vesqua::app {

// Builds the runner and the controls the dialog views share. The runner holds the host's pointer
// and tests it at each run; null gives nullopt, which a caller can tell from any int a dialog ends
// with.
ModalRunner ModalOver(platform::DialogHost* host) {
  return [host](platform::DialogModel& model) -> std::optional<int> {
    if (!host) return std::nullopt;
    return host->RunModal(model);
  };
}

platform::DialogControl MakeControl(int32_t id, platform::DialogControlKind kind, int32_t x,
                                    int32_t y, int32_t w, int32_t h, std::string text) {
  platform::DialogControl c;
  c.id = id;
  c.kind = kind;
  // Stored as edges, not as a size: x 92 with w 80 gives a right edge of 172.
  c.rect = {x, y, x + w, y + h};
  c.text = std::move(text);
  return c;
}

void AddOkCancel(platform::DialogModel* view, int32_t x, int32_t y, const char* ok_text,
                 const char* cancel_text) {
  using Kind = platform::DialogControlKind;
  view->controls.push_back(MakeControl(platform::kDialogOk, Kind::kButton, x, y, 88, 24, ok_text));
  // Cancel starts 96 to the right, 8 pixels past the 88 wide OK.
  if (cancel_text) {
    view->controls.push_back(
        MakeControl(platform::kDialogCancel, Kind::kButton, x + 96, y, 88, 24, cancel_text));
  }
}

}  // namespace vesqua::app
