// The dialog model's shared behaviour: finding controls, radio groups,
// notices, presses and scripted answers.
#include "platform/dialog.h"

#include "platform/box_hooks.h"
#include "platform/detail/dialog_answers.h"
#include "platform/text_codec.h"

namespace vesqua::platform {
namespace {

// What an edit field holds of a CP932 text: its character and byte limits.
std::string CutToField(const std::string& text, const DialogControl& edit) {
  // Both limits can apply: the character limit gives a prefix length first, then the byte limit
  // shortens that prefix further. A limit of 0 is skipped.
  size_t i = text.size();
  if (edit.max_chars != 0) {
    i = 0;
    // Counts characters but advances in bytes: with max_chars 2, a one-byte letter followed by
    // two-byte characters stops at i = 3.
    for (size_t n = 0; i < text.size() && n < edit.max_chars; ++n) i += Cp932CharLength(text, i);
  }
  if (edit.max_bytes != 0) i = Cp932CutLength(text.substr(0, i), edit.max_bytes);
  return text.substr(0, i);
}

}  // namespace

// With duplicate ids the first control wins. The pointer goes into `controls`, so adding or
// removing controls can invalidate it.
DialogControl* DialogModel::Find(int32_t id) {
  for (DialogControl& c : controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

const DialogControl* DialogModel::Find(int32_t id) const {
  return const_cast<DialogModel*>(this)->Find(id);
}

void DialogModel::CheckRadio(int32_t id) {
  DialogControl* chosen = Find(id);
  if (!chosen) return;
  for (DialogControl& c : controls) {
    if (c.kind == DialogControlKind::kRadio && c.group == chosen->group) c.checked = false;
  }
  // Set after the loop, which clears the chosen button along with the rest of its group.
  chosen->checked = true;
}

void DialogModel::OnNotice(DialogControl& control, DialogNotice notice) {
  if (notice != DialogNotice::kClicked) return;
  if (control.id == kDialogOk) End(0);
  if (control.id == kDialogCancel) End(-1);
}

// Clears the request as it hands it out, so one SetFocus call moves the focus once.
std::optional<int32_t> DialogModel::TakeFocusRequest() {
  std::optional<int32_t> request = focus_request_;
  focus_request_.reset();
  return request;
}

// Unlike Press, this does not check whether the control is enabled or visible.
void DialogModel::Notify(int32_t id, DialogNotice notice) {
  if (DialogControl* c = Find(id)) OnNotice(*c, notice);
}

// OK and Cancel exist for every dialog: Enter and closing the dialog press
// them even when no button carries the id.
void DialogModel::Press(int32_t id) {
  if (DialogControl* c = Find(id)) {
    if (c->enabled && c->visible) OnNotice(*c, DialogNotice::kClicked);
    return;
  }
  if (id != kDialogOk && id != kDialogCancel) return;
  // Lives only for this call and is not in `controls`, so a handler must not keep a reference to
  // it.
  DialogControl stand_in;
  stand_in.id = id;
  stand_in.kind = DialogControlKind::kButton;
  OnNotice(stand_in, DialogNotice::kClicked);
}

void DialogModel::Answer(const ScriptedAnswer& answer) {
  auto first = [&](DialogControlKind kind) -> DialogControl* {
    for (DialogControl& c : controls) {
      if (c.kind == kind && c.visible) return &c;
    }
    return nullptr;
  };
  switch (answer.kind) {
    case AnswerKind::kCancel:
    case AnswerKind::kNo: Press(kDialogCancel); break;
    case AnswerKind::kText:
      if (DialogControl* edit = first(DialogControlKind::kEdit)) {
        edit->text = CutToField(answer.text, *edit);
        OnNotice(*edit, DialogNotice::kChanged);
      }
      Press(kDialogOk);
      break;
    case AnswerKind::kSlot:
      if (DialogControl* list = first(DialogControlKind::kList)) {
        // With 3 rows, slot 3 fails the test: the selection stays as it was and OK is still
        // pressed.
        if (answer.slot < static_cast<int32_t>(list->items.size())) {
          list->selected = answer.slot;
          OnNotice(*list, DialogNotice::kChanged);
        }
      }
      Press(kDialogOk);
      break;
    default: Press(kDialogOk); break;
  }
  // An answer the dialog refused must not leave it open with nobody there.
  if (!Ended()) Press(kDialogCancel);
  // Cancel may itself be disabled, or an overridden OnNotice may ignore it, so the result is
  // forced here.
  if (!Ended()) End(-1);
}

}  // namespace vesqua::platform

namespace vesqua::platform::detail {

int AnswerDialog(DialogModel& model) {
  ScriptedAnswer answer;
  if (std::optional<ScriptedAnswer> next = Hooks().Next()) {
    answer = std::move(*next);
  } else {
    // With no scripted answer left, the dialog is answered with OK.
    answer.kind = AnswerKind::kOk;
    answer.token = "ok";
  }
  model.Answer(answer);
  // Logged after the answer is applied, so LogText sees the final control values; the token is the
  // answer given, even if the dialog refused it and was cancelled.
  LogDialog(model, answer.token);
  return model.Result();
}

void LogDialog(const DialogModel& model, std::string_view answer) {
  Hooks().Log(model.caption, model.LogText(), answer);
}

}  // namespace vesqua::platform::detail
