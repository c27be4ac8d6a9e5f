// Modal dialogs described by the engine and drawn by the window: a caption,
// a client size and controls (labels, buttons, check boxes, radio groups,
// sliders, edit fields, lists and drop-down lists) at fixed places. The
// model's handlers see what the player did and end the dialog with a result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/int_rect.h"

namespace vesqua::platform {

struct ScriptedAnswer;

enum class DialogControlKind : uint8_t {
  kLabel,     // static text (line ends as "\r\n" or "\n")
  kGroup,     // a frame with a title around other controls
  kButton,    // push button
  kCheckBox,  // `checked`
  kRadio,     // `checked`; checking one clears the others of its `group`
  kSlider,    // `value` in min..max
  kSpin,      // a number edit with up and down arrows: `value` in min..max
  kEdit,      // `text`, at most `max_chars` characters; `digits_only`
  kList,      // `items`, `selected` (-1 none)
  kCombo,     // drop-down list: `items`, `selected`
};

// Control ids that every dialog shares.
constexpr int32_t kDialogOk = 1;
constexpr int32_t kDialogCancel = 2;

struct DialogControl {
  int32_t id = 0;
  DialogControlKind kind = DialogControlKind::kLabel;
  IntRect rect;      // pixels inside the dialog's client area
  std::string text;  // CP932: label, title, button text or edit content
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  int32_t group = 0;  // radio group
  int32_t value = 0;
  int32_t min = 0;
  int32_t max = 100;
  size_t max_chars = 0;            // edit: characters (0 = no limit)
  size_t max_bytes = 0;            // edit: CP932 bytes (0 = no limit); cut on a character boundary
  bool digits_only = false;        // edit: typing takes 0..9 only
  std::vector<std::string> items;  // CP932 rows
  int32_t selected = -1;
  bool monospace = false;  // list rows in the fixed-pitch font
};

// What happened to a control.
enum class DialogNotice : uint8_t {
  kClicked,        // a button pressed; a check box or radio button toggled by the player
  kChanged,        // edit text, slider or spin value, or list selection changed
  kDoubleClicked,  // a list row
  kFocusGained,    // an edit field
  kFocusLost,
  kDragging,  // a slider's thumb moves while held (`value` already updated)
  kDragEnded,
};

class DialogModel {
 public:
  virtual ~DialogModel() = default;

  std::string caption;  // CP932
  int32_t width = 300;  // client size in pixels
  int32_t height = 120;
  std::vector<DialogControl> controls;

  // The control with `id`, or null.
  DialogControl* Find(int32_t id);
  const DialogControl* Find(int32_t id) const;
  // The control that has the keyboard focus now (an edit field), or 0.
  int32_t Focus() const { return focus_; }
  // Moves the keyboard focus to a control (applied at the next frame).
  void SetFocus(int32_t id) { focus_request_ = id; }
  // Checks one radio button of its group and clears the others.
  void CheckRadio(int32_t id);

  // Ends the dialog: RunModal answers `result`.
  void End(int result) { result_ = result; }
  bool Ended() const { return result_.has_value(); }
  int Result() const { return result_.value_or(-1); }

  // Called once before the dialog is first drawn.
  virtual void OnOpen() {}
  // Called for everything the player does, after the frame that saw it
  // (outside drawing, so a handler may show a message box). The default
  // ends with 0 on OK and -1 on Cancel. Closing the dialog or Escape press
  // Cancel; Enter presses OK.
  virtual void OnNotice(DialogControl& control, DialogNotice notice);
  // Applies a scripted answer: "ok" and "cancel" press those buttons,
  // "text:..." fills the first edit field and presses OK, "slot:N"
  // selects row N of the first list and presses OK. The dialog is
  // cancelled when the answer did not end it.
  virtual void Answer(const ScriptedAnswer& answer);
  // What the box log writes as this dialog's text (CP932).
  virtual std::string LogText() const { return {}; }

  // For the view: the focus it saw and requests it takes over.
  void NoteFocus(int32_t id) { focus_ = id; }
  std::optional<int32_t> TakeFocusRequest();
  // Sends a notice for control `id` (ignored for unknown ids).
  void Notify(int32_t id, DialogNotice notice);
  // Presses a button as the player would (nothing for a disabled one).
  void Press(int32_t id);

 private:
  std::optional<int> result_;
  int32_t focus_ = 0;
  std::optional<int32_t> focus_request_;
};

// Runs dialog models modally over the window.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Shows the dialog and keeps the window alive (the last game frame stays
  // on screen, events are pumped, sound plays on) until the model ends;
  // answers its result. A close request that arrives meanwhile is handed
  // out after the dialog. With scripted answers the dialog is shown for one
  // frame and answered. Main thread only; any fiber may call it.
  virtual int RunModal(DialogModel& model) = 0;
};

// Runs a dialog model modally in a small window of its own, centred on the
// first display, for a dialog that has no parent window; answers its
// result. Closing the window presses Cancel. With scripted answers it is
// shown for one frame and answered; without a display it is answered as
// the null window answers (from the hooks, else OK). Main thread only.
int RunDialogInOwnWindow(DialogModel& model);

}  // namespace vesqua::platform
