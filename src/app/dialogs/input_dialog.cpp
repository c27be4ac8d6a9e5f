// The input dialogs' rules: what OK and Cancel give.
#include "app/dialogs/input_dialog.h"

#include <cstdint>
#include <cstdlib>

#include "platform/text_codec.h"
#include "script/script_host.h"

namespace vesqua::app {
namespace {

std::string FirstBytes(const std::string& cp932) {
  return cp932.substr(0, platform::Cp932CutLength(cp932, kInputTextBytes));
}

}  // namespace

int32_t ReadTypedNumber(const std::string& cp932) {
  const std::string text = FirstBytes(cp932);
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

InputNumberDialog::InputNumberDialog(std::string title, int32_t initial)
    : title_(std::move(title)), initial_(initial), text_(std::to_string(initial)) {}

InputStringDialog::InputStringDialog(std::string title, std::string initial)
    : title_(std::move(title)), initial_(std::move(initial)), text_(initial_) {}

std::string InputStringDialog::Ok() const {
  return FirstBytes(text_);
}

namespace {

constexpr int32_t kInputEdit = 1026;

// Dialog 111: one edit with OK and Cancel, titled by the caller.
class InputView final : public platform::DialogModel {
 public:
  InputView(const std::string& title, const std::string& text, bool digits_only) : shown_(text) {
    using Kind = platform::DialogControlKind;
    caption = title;
    width = 300;
    height = 68;
    controls.push_back(MakeControl(kInputEdit, Kind::kEdit, 8, 8, width - 16, 24, text));
    controls.back().max_bytes = kInputTextBytes;
    controls.back().digits_only = digits_only;
    AddOkCancel(this, width - 192, height - 28, "OK", "ｷｬﾝｾﾙ");
    SetFocus(kInputEdit);
  }
  std::string Text() const { return Find(kInputEdit)->text; }
  std::string LogText() const override { return shown_; }

 private:
  std::string shown_;
};

// Shows the view, at most twice when it cannot be shown: true after OK
// with the edit's text in *typed, false after Cancel; none when it was
// never shown.
std::optional<bool> RunInput(const ModalRunner& run, const std::string& title,
                             const std::string& text, bool digits_only, std::string* typed) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    InputView view(title, text, digits_only);
    const std::optional<int> result = run(view);
    if (!result) continue;
    *typed = view.Text();
    return *result >= 0;
  }
  return std::nullopt;
}

// One input dialog for its model: the answer, and the value OK or Cancel
// gives in *out.
template <typename Model, typename Value>
int AnswerInput(const ModalRunner& run, Model model, bool digits_only, Value* out) {
  std::string typed;
  const std::optional<bool> ok = RunInput(run, model.title(), model.text(), digits_only, &typed);
  if (!ok) return script::kDialogUnavailable;
  model.SetText(typed);
  *out = *ok ? model.Ok() : model.Cancel();
  return *ok ? script::kDialogOk : script::kDialogCancelled;
}

}  // namespace

int InputNum(const ModalRunner& run, const std::string& title, int32_t initial, int32_t* value) {
  return AnswerInput(run, InputNumberDialog(title, initial), true, value);
}

int InputStr(const ModalRunner& run, const std::string& title, const std::string& initial,
             std::string* text) {
  return AnswerInput(run, InputStringDialog(title, initial), false, text);
}

}  // namespace vesqua::app
