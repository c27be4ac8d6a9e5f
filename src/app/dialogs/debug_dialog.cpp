// The debug dialog's rules: the flag part and setting variables by name.
#include "app/dialogs/debug_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "app/dialogs/input_dialog.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "script/context.h"
#include "script/script_flags.h"

namespace vesqua::app {
namespace {

// The whole text as a number (leading blanks, then digits that fit in 31
// bits), as the flag-number edit is read.
bool ReadFlagText(const std::string& text, int32_t* n) {
  // Only blanks are skipped, so a tab or a minus sign makes the text no number. *n is written on
  // success alone, which lets a caller preload a fallback.
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Tested after each digit, so v cannot overflow its 64 bits however long the text is:
    // "2147483647" passes, "2147483648" stops here.
    if (v > INT32_MAX) return false;
  }
  *n = static_cast<int32_t>(v);
  return true;
}

bool IsDecimal(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string FirstBytes(const std::string& cp932) {
  return cp932.substr(0, platform::Cp932CutLength(cp932, kInputTextBytes));
}

}  // namespace

script::TextScript* MainFiberScript() {
  script::FiberTable& fibers = script::Context().fibers;
  // While the main fiber is current its script is in the live locals; while another fiber runs, it
  // is in the copy saved in slot 0.
  return fibers.CurrentSlot() <= 0 ? fibers.Locals().script : fibers.Slot(0).saved.script;
}

DebugDialog::DebugDialog(int32_t flag_number, script::VariableMap* locals)
    : flag_number_(flag_number), flag_text_(std::to_string(flag_number)), locals_(locals) {
  ShowTypedFlag();
}

void DebugDialog::ShowTypedFlag() {
  int32_t n = 0;
  // A text that is no number leaves the state shown last; it does not switch to OFF.
  if (ReadFlagText(flag_text_, &n)) shown_on_ = script::TestScriptFlag(n) != 0;
}

void DebugDialog::TypeFlagText(std::string text) {
  flag_text_ = std::move(text);
  ShowTypedFlag();
}

void DebugDialog::StepFlag(int delta) {
  int32_t n = flag_number_;
  // The answer is not needed: on failure n keeps the remembered flag number, and the step starts
  // from there.
  ReadFlagText(flag_text_, &n);
  // A number past the range becomes 2047 before delta is added, which also keeps the sum from
  // overflowing: 5000 gives 2047 with either arrow, and 0 stays 0 with the down arrow.
  n = n > kDebugFlagMax ? kDebugFlagMax : std::clamp(n + delta, 0, kDebugFlagMax);
  TypeFlagText(std::to_string(n));
}

void DebugDialog::ClickOnOff(bool on) {
  // The choice shows even when the text is no number; then no flag is written.
  shown_on_ = on;
  int32_t n = 0;
  if (ReadFlagText(flag_text_, &n)) script::SetScriptFlag(n, on ? 1 : 0);
}

bool DebugDialog::Ok() {
  if (editing_) {
    ShowTypedFlag();
    // Dropped here as well as on a focus change, so the next OK ends the dialog.
    editing_ = false;
    return false;
  }
  // Leaving by OK keeps the number by the same rule as closing, so that rule stands in Cancel
  // alone.
  Cancel();
  return true;
}

void DebugDialog::Cancel() {
  int32_t n = 0;
  // Empty text or 3000, for example, leaves the earlier flag number in place.
  if (ReadFlagText(flag_text_, &n) && n <= kDebugFlagMax) flag_number_ = n;
}

script::VariableMap* DebugDialog::Map(bool global) const {
  return global ? &script::Context().globals : locals_;
}

void DebugDialog::FillFrom(bool global, const script::VarEntry* record) {
  if (!record) return;
  Fields& f = fields(global);
  if (record->kind == script::kVarInt) {
    // The sign put before the name is what Change later reads to choose between a number and a
    // text.
    f.name = "%" + record->name;
    f.content = std::to_string(record->value.integer);
  } else if (record->kind == script::kVarString) {
    f.name = "$" + record->name;
    f.content = record->Text();
  }
}

bool DebugDialog::Change(bool global) {
  const Fields& f = fields(global);
  const std::string name = platform::FoldAsciiCase(FirstBytes(f.name));
  const std::string content = FirstBytes(f.content);
  script::VariableMap* map = Map(global);
  // A name needs at least one character after its sign.
  if (map && name.size() > 1) {
    // Digits only: "12" is set, while "-5" or an empty content falls through to the message box.
    if (name[0] == '%' && IsDecimal(content)) {
      map->SetInt(name.substr(1), ReadTypedNumber(content));
      return true;
    }
    if (name[0] == '$' && !content.empty()) {
      map->SetString(name.substr(1), content.c_str());
      return true;
    }
  }
  platform::MessageBox("書式が間違っています", "エラー", platform::MessageBoxButtons::kOk,
                       platform::MessageBoxIcon::kError);
  return false;
}

}  // namespace vesqua::app
