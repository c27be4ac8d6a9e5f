// The debug dialog: one flag shown and switched by number, and the global
// and local variables listed and set by name.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/dialog_view.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace vesqua::app {

constexpr int32_t kDebugFlagMax = 2047;  // the up-down control's range is 0..2047

// Control ids.
enum DebugControl : int32_t {
  kFlagUpDown = 1026,
  kFlagEdit = 1027,
  kFlagOn = 1028,
  kFlagOff = 1029,
  kGlobalListButton = 1030,
  kLocalListButton = 1031,
  kGlobalNameEdit = 1032,
  kLocalNameEdit = 1033,
  kGlobalContentEdit = 1036,
  kLocalContentEdit = 1037,
  kGlobalChangeButton = 1038,
  kLocalChangeButton = 1039,
};

// The interpreter whose Run is innermost on the main fiber (whichever
// fiber asks), null when none runs there.
script::TextScript* MainFiberScript();

class DebugDialog {
 public:
  // The texts of one scope's name and content edits.
  struct Fields {
    std::string name;
    std::string content;
  };

  // `locals`: the local variables shown (null: none); they must outlive
  // the dialog.
  DebugDialog(int32_t flag_number, script::VariableMap* locals);

  // The flag-number edit's text and whether ON (else OFF) shows checked.
  const std::string& flag_text() const { return flag_text_; }
  bool flag_shown_on() const { return shown_on_; }
  bool editing() const { return editing_; }
  // The remembered flag number, as the dialog leaves it.
  int32_t flag_number() const { return flag_number_; }

  void FocusFlagEdit(bool has_focus) { editing_ = has_focus; }
  // Typing: ON/OFF show the typed flag's state (when the text is a number).
  void TypeFlagText(std::string text);
  // The up-down arrows: one step within 0..2047; a typed number past the
  // range becomes its end.
  void StepFlag(int delta);
  // ON / OFF: the typed flag is set or cleared (numbers past 2047 change
  // nothing).
  void ClickOnOff(bool on);
  // OK: while the flag-number edit has the focus it only shows the typed
  // flag's state and answers false (the focus goes to OK); otherwise the
  // typed number, when it is one within 0..2047, becomes the flag number
  // and the dialog ends (true).
  bool Ok();
  // Closing: the flag number as for OK; the dialog ends.
  void Cancel();

  Fields& fields(bool global) { return global ? global_ : local_; }
  // The map a scope's buttons work on: the globals, or the locals (null).
  script::VariableMap* Map(bool global) const;
  // A record chosen in the variable list fills the scope's edits: "%NAME"
  // and "%d", or "$NAME" and the text; other kinds fill nothing.
  void FillFrom(bool global, const script::VarEntry* record);
  // 変更: sets the variable the edits name (upper-cased) in the scope's
  // map and answers true; else shows "書式が間違っています" and answers false.
  bool Change(bool global);

 private:
  void ShowTypedFlag();

  int32_t flag_number_;
  std::string flag_text_;
  bool shown_on_ = false;
  bool editing_ = false;
  script::VariableMap* locals_;
  Fields global_;
  Fields local_;
};

// The debug dialog over the game window (menu 変数表示): opens on the
// remembered flag number and remembers the one it ends with.
void OpenDebugDialog(const ModalRunner& run);

}  // namespace vesqua::app
