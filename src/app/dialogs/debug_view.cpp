// The debug dialog on screen, and its opening from the menu.
#include "app/context.h"
#include "app/dialogs/debug_dialog.h"
#include "app/dialogs/dialog_view.h"
#include "app/dialogs/input_dialog.h"
#include "app/dialogs/variable_list_dialog.h"

namespace vesqua::app {
namespace {

using platform::DialogControl;
using platform::DialogNotice;
using Kind = platform::DialogControlKind;

// Shows a DebugDialog model as window controls and opens it from the menu. A notice first changes
// the model, then Sync copies the model back into the controls, so the model holds the values and
// the controls mirror them. The global and local scopes share one path through the code, driven by
// kScopes. OpenDebugDialog keeps model and view for the length of the modal run and afterwards
// stores the flag number in the context. The down arrow is a button with an id of its own, 1026 +
// 10000 = 11026, clear of the DebugControl ids.
constexpr int32_t kFlagDownButton = kFlagUpDown + 10000;  // the up-down's lower half

// One scope's edits and buttons.
struct ScopeIds {
  // Selects the model's Fields and map: true for the globals, false for the locals.
  bool global;
  const char* title;
  int32_t name;
  int32_t content;
  int32_t list;
  int32_t change;
};

// The order here is the order on screen, from the top down.
constexpr ScopeIds kScopes[] = {
    {true, "グローバル変数", kGlobalNameEdit, kGlobalContentEdit, kGlobalListButton,
     kGlobalChangeButton},
    {false, "ローカル変数", kLocalNameEdit, kLocalContentEdit, kLocalListButton,
     kLocalChangeButton},
};

class DebugView final : public platform::DialogModel {
 public:
  // Neither pointer is owned; model and runner must outlive the view.
  DebugView(DebugDialog* model, const ModalRunner* run) : model_(model), run_(run) {
    caption = "デバッグ";
    width = 440;
    height = 268;
    controls.push_back(MakeControl(kStaticId, Kind::kLabel, 8, 10, 80, 20, "フラグ番号"));
    controls.push_back(MakeControl(kFlagEdit, Kind::kEdit, 92, 8, 80, 24));
    // Applies to the control just added, so it must directly follow the edit's push_back. Ten
    // bytes hold 2147483647, the largest number the model reads.
    controls.back().max_bytes = 10;
    controls.push_back(MakeControl(kFlagUpDown, Kind::kButton, 176, 8, 24, 24, "▲"));
    controls.push_back(MakeControl(kFlagDownButton, Kind::kButton, 204, 8, 24, 24, "▼"));
    controls.push_back(MakeControl(kFlagOn, Kind::kRadio, 244, 10, 64, 20, "ON"));
    controls.push_back(MakeControl(kFlagOff, Kind::kRadio, 312, 10, 64, 20, "OFF"));
    // The groups start at 44 and 144 and are 88 high, so the second ends at 232, just above the
    // button row at 240.
    int32_t top = 44;
    for (const ScopeIds& s : kScopes) {
      controls.push_back(MakeControl(kStaticId, Kind::kGroup, 0, top, width, 88, s.title));
      controls.push_back(MakeControl(kStaticId, Kind::kLabel, 12, top + 24, 60, 20, "変数名"));
      controls.push_back(MakeControl(s.name, Kind::kEdit, 76, top + 22, 240, 24));
      controls.push_back(MakeControl(kStaticId, Kind::kLabel, 12, top + 54, 60, 20, "内容"));
      controls.push_back(MakeControl(s.content, Kind::kEdit, 76, top + 52, 240, 24));
      for (int32_t id : {s.name, s.content}) Find(id)->max_bytes = kInputTextBytes;
      controls.push_back(MakeControl(s.list, Kind::kButton, 324, top + 22, 104, 24, "変数一覧"));
      controls.push_back(MakeControl(s.change, Kind::kButton, 324, top + 52, 104, 24, "変更"));
      top += 100;
    }
    // A null text leaves the Cancel button out; OK then ends 8 pixels from the right edge.
    AddOkCancel(this, width - 96, height - 28, "OK", nullptr);
    Sync();
  }

  void OnNotice(DialogControl& c, DialogNotice notice) override {
    if (c.id == kFlagEdit) {
      // Ok answers differently while this edit has the focus, so both focus changes must reach the
      // model.
      if (notice == DialogNotice::kFocusGained) model_->FocusFlagEdit(true);
      if (notice == DialogNotice::kFocusLost) model_->FocusFlagEdit(false);
      if (notice == DialogNotice::kChanged) model_->TypeFlagText(c.text);
    } else if (notice == DialogNotice::kChanged && c.kind == Kind::kEdit) {
      // The texts are stored as typed; cutting and checking them waits for Change.
      for (const ScopeIds& s : kScopes) {
        if (c.id == s.name) model_->fields(s.global).name = c.text;
        if (c.id == s.content) model_->fields(s.global).content = c.text;
      }
    } else if (notice == DialogNotice::kClicked) {
      Clicked(c.id);
    }
    // Run after each notice because one event can alter other controls: an arrow click rewrites
    // the flag text and both radio buttons.
    Sync();
  }

 private:
  void Clicked(int32_t id) {
    switch (id) {
      case kFlagUpDown: model_->StepFlag(1); return;
      case kFlagDownButton: model_->StepFlag(-1); return;
      case kFlagOn: model_->ClickOnOff(true); return;
      case kFlagOff: model_->ClickOnOff(false); return;
      case platform::kDialogOk:
        // False means this press only showed the typed flag; with the focus on OK, the next press
        // ends the dialog.
        if (model_->Ok()) {
          End(1);
        } else {
          SetFocus(platform::kDialogOk);
        }
        return;
      case platform::kDialogCancel:
        model_->Cancel();
        // The flag number is kept here too: OpenDebugDialog tests only that there was a result,
        // not whether it is 1 or -1.
        End(-1);
        return;
      default: break;
    }
    for (const ScopeIds& s : kScopes) {
      // The variable list runs through the same runner while this dialog is still open; a null
      // record leaves the edits as they are.
      if (id == s.list)
        model_->FillFrom(s.global, ChooseVariable(*run_, model_->Map(s.global), s.global));
      // The answer can be dropped, since Change has already shown its message on failure.
      if (id == s.change) model_->Change(s.global);
    }
  }

  // Every control shows what the model holds.
  void Sync() {
    // The results of Find are used unchecked, so the constructor must have added a control for
    // each id named here.
    Find(kFlagEdit)->text = model_->flag_text();
    Find(kFlagOn)->checked = model_->flag_shown_on();
    Find(kFlagOff)->checked = !model_->flag_shown_on();
    for (const ScopeIds& s : kScopes) {
      Find(s.name)->text = model_->fields(s.global).name;
      Find(s.content)->text = model_->fields(s.global).content;
    }
  }

  DebugDialog* model_;
  const ModalRunner* run_;
};

}  // namespace

void OpenDebugDialog(const ModalRunner& run) {
  script::TextScript* script = MainFiberScript();
  // With no script on the main fiber the local map is null, and a local Change ends in the format
  // message.
  DebugDialog model(Context().dialogs.debug_flag_number, script ? &script->Locals() : nullptr);
  DebugView view(&model, &run);
  // Tests whether a result exists, not its value; the old number stays only when the dialog could
  // not be shown.
  if (run(view)) Context().dialogs.debug_flag_number = model.flag_number();
}

}  // namespace vesqua::app
