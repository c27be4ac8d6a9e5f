// The test hooks of message boxes and dialogs: answers given in advance
// (VESQUA_ANSWERS) and a log of every box and dialog shown
// (VESQUA_BOX_LOG). Unset, they change nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"

namespace vesqua::platform {

enum class AnswerKind : uint8_t {
  kOk,
  kCancel,
  kYes,
  kNo,
  kRetry,
  kAbort,
  kIgnore,
  kText,     // "text:..." for a number or text input
  kSlot,     // "slot:N" for the save and load dialog
  kUnknown,  // anything else: the default button
};

struct ScriptedAnswer {
  AnswerKind kind = AnswerKind::kUnknown;
  std::string text;   // kText: CP932
  int32_t slot = -1;  // kSlot: the slot number the dialog answers (0 = the first row)
  std::string token;  // as written (UTF-8)
};

// Splits a comma-separated list of answers (UTF-8).
std::vector<ScriptedAnswer> ParseScriptedAnswers(std::string_view utf8_list);

// The button answer of a scripted answer, when it names one.
std::optional<MessageBoxAnswer> ButtonOf(const ScriptedAnswer& answer);
// The log's word for a button answer ("ok", "yes", ...).
const char* AnswerWord(MessageBoxAnswer answer);

class BoxHooks {
 public:
  // Answers from `answers` (null: the player answers), the log at the host
  // path `log_path` (null: no log).
  void Configure(const char* answers, const char* log_path);
  // Configure from VESQUA_ANSWERS and VESQUA_BOX_LOG.
  void ConfigureFromEnvironment();
  bool Configured() const { return configured_; }

  // True when answers were given: every box and dialog is answered, from
  // the list while it lasts and with its default afterwards.
  bool Scripted() const { return scripted_; }
  // The next answer of the list; none when it is used up.
  std::optional<ScriptedAnswer> Next();
  // The answer a box takes when scripted: the listed button when the box
  // offers it, else its default button.
  MessageBoxAnswer AnswerBox(const MessageBoxRequest& request);

  // Appends "caption<TAB>text<TAB>answer" as one UTF-8 line (line ends in
  // the text written as "\n"); nothing without a log.
  void Log(std::string_view caption, std::string_view text, std::string_view answer_utf8) const;

 private:
  bool configured_ = false;
  bool scripted_ = false;
  std::deque<ScriptedAnswer> answers_;
  std::string log_path_;
};

// The process-wide hooks (in the platform context), configured from the
// environment on first use.
BoxHooks& Hooks();

}  // namespace vesqua::platform
