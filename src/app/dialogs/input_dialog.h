// The number and text input dialogs behind the script's INPUTNUM and
// INPUTSTR, and the host calls that show them.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/dialog_view.h"

namespace vesqua::app {

// An edit holds at most this many CP932 bytes (cut on a character boundary).
constexpr size_t kInputTextBytes = 127;

// The edit's text read as a decimal number, as strtol reads it (leading
// blanks, a sign, digits up to the first other character; nothing is 0),
// its first 127 bytes only, clamped to 32 bits.
int32_t ReadTypedNumber(const std::string& cp932);

// The number dialog: the edit shows the default as "%d" and takes digits.
class InputNumberDialog {
 public:
  InputNumberDialog(std::string title, int32_t initial);

  const std::string& title() const { return title_; }
  int32_t initial() const { return initial_; }
  const std::string& text() const { return text_; }
  void SetText(std::string cp932) { text_ = std::move(cp932); }
  // OK gives the typed number, Cancel the default.
  int32_t Ok() const { return ReadTypedNumber(text_); }
  int32_t Cancel() const { return initial_; }

 private:
  std::string title_;
  int32_t initial_;
  std::string text_;
};

// The text dialog: the edit shows the default and takes any text.
class InputStringDialog {
 public:
  InputStringDialog(std::string title, std::string initial);

  const std::string& title() const { return title_; }
  const std::string& initial() const { return initial_; }
  const std::string& text() const { return text_; }
  void SetText(std::string cp932) { text_ = std::move(cp932); }
  // OK gives the edit's first 127 bytes, Cancel the default.
  std::string Ok() const;
  const std::string& Cancel() const { return initial_; }

 private:
  std::string title_;
  std::string initial_;
  std::string text_;
};

// The host's number and text dialogs: script::kDialogOk with the typed
// value, kDialogCancelled with the default, kDialogUnavailable (value
// untouched) when the dialog could not be shown in two tries.
int InputNum(const ModalRunner& run, const std::string& title, int32_t initial, int32_t* value);
int InputStr(const ModalRunner& run, const std::string& title, const std::string& initial,
             std::string* text);

}  // namespace vesqua::app
