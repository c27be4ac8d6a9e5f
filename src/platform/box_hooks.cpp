// Scripted answers and the box log.
#include "platform/box_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/context.h"
#include "platform/detail/line_ends.h"
#include "platform/text_codec.h"

namespace vesqua::platform {
namespace {

// Turns a comma-separated script into a queue of answers that stands in for the player, and
// appends shown boxes to a log. One word table serves both directions: parsing a script word, and
// naming a button for the log. Hooks loads the two settings on first use, after which AnswerBox or
// Next takes entries from the front of the queue in order. Log depends only on the log path, so it
// works with or without a script.
struct Word {
  const char* word;
  AnswerKind kind;
  MessageBoxAnswer button;
};

// clang-format off
constexpr Word kWords[] = {
    {"ok", AnswerKind::kOk, kAnswerOk},          {"cancel", AnswerKind::kCancel, kAnswerCancel},
    {"yes", AnswerKind::kYes, kAnswerYes},       {"no", AnswerKind::kNo, kAnswerNo},
    {"retry", AnswerKind::kRetry, kAnswerRetry}, {"abort", AnswerKind::kAbort, kAnswerAbort},
    {"ignore", AnswerKind::kIgnore, kAnswerIgnore},
};
// clang-format on

ScriptedAnswer ParseOne(std::string_view token) {
  ScriptedAnswer answer;
  answer.token = token;
  for (const Word& w : kWords) {
    // A token that matches no word and neither prefix below keeps kUnknown, which later leads to
    // the default button.
    if (token == w.word) answer.kind = w.kind;
  }
  if (token.substr(0, 5) == "text:") {
    answer.kind = AnswerKind::kText;
    answer.text = Utf8ToCp932(token.substr(5));
  } else if (token.substr(0, 5) == "slot:") {
    const std::string digits(token.substr(5));
    char* end = nullptr;
    const long n = std::strtol(digits.c_str(), &end, 10);
    // The whole rest must be a number from 0 to 65535: "slot:12" gives slot 12, while "slot:",
    // "slot:3x" and "slot:65536" stay kUnknown with slot -1.
    if (!digits.empty() && *end == '\0' && n >= 0 && n < 0x10000) {
      answer.kind = AnswerKind::kSlot;
      answer.slot = static_cast<int32_t>(n);
    }
  }
  return answer;
}

// Line ends of any form become the two characters "\n".
std::string OneLine(std::string_view utf8) {
  std::string out;
  for (char c : detail::UnixLineEnds(utf8)) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<ScriptedAnswer> ParseScriptedAnswers(std::string_view list) {
  std::vector<ScriptedAnswer> answers;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    // An empty item still counts: "ok,,no" gives three answers, the middle one kUnknown. A comma
    // at the very end adds none, because the list is then empty and the loop stops. A text answer
    // cannot contain a comma.
    answers.push_back(ParseOne(list.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return answers;
}

std::optional<MessageBoxAnswer> ButtonOf(const ScriptedAnswer& answer) {
  for (const Word& w : kWords) {
    if (w.kind == answer.kind) return w.button;
  }
  // kText, kSlot and kUnknown have no row in the table.
  return std::nullopt;
}

const char* AnswerWord(MessageBoxAnswer answer) {
  for (const Word& w : kWords) {
    if (w.button == answer) return w.word;
  }
  return "?";
}

void BoxHooks::Configure(const char* answers, const char* log_path) {
  // Set even when both arguments are null, so that Hooks reads the environment once and does not
  // override an explicit Configure.
  configured_ = true;
  scripted_ = answers != nullptr;
  answers_.clear();
  if (answers) {
    for (ScriptedAnswer& a : ParseScriptedAnswers(answers)) answers_.push_back(std::move(a));
  }
  log_path_ = log_path ? log_path : "";
}

void BoxHooks::ConfigureFromEnvironment() {
  Configure(std::getenv("VESQUA_ANSWERS"), std::getenv("VESQUA_BOX_LOG"));
}

std::optional<ScriptedAnswer> BoxHooks::Next() {
  if (answers_.empty()) return std::nullopt;
  ScriptedAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

MessageBoxAnswer BoxHooks::AnswerBox(const MessageBoxRequest& request) {
  // The entry is used up even when the box does not offer its button, so the script stays in step
  // at one entry per box.
  const std::optional<ScriptedAnswer> next = Next();
  const std::optional<MessageBoxAnswer> button = next ? ButtonOf(*next) : std::nullopt;
  const std::vector<MessageBoxAnswer> offered = MessageBoxButtonAnswers(request.buttons);
  if (button && std::find(offered.begin(), offered.end(), *button) != offered.end()) {
    return *button;
  }
  return DefaultAnswer(request);
}

void BoxHooks::Log(std::string_view caption, std::string_view text,
                   std::string_view answer_utf8) const {
  if (log_path_.empty()) return;
  // Opened and closed for each entry, so a line is handed to the host before Log returns.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(log_path_.c_str(), "a"), std::fclose);
  if (!file) return;
  // Caption and text arrive as CP932 and are converted, but the answer is already UTF-8 and is
  // written as given.
  const std::string line = OneLine(Cp932ToUtf8(caption)) + "\t" + OneLine(Cp932ToUtf8(text)) +
                           "\t" + std::string(answer_utf8) + "\n";
  std::fwrite(line.data(), 1, line.size(), file.get());
}

}  // namespace vesqua::platform

namespace vesqua::platform {

BoxHooks& Hooks() {
  BoxHooks& hooks = Context().box_hooks;
  // A context Reset puts a fresh BoxHooks here, so the next call reads the environment again.
  if (!hooks.Configured()) hooks.ConfigureFromEnvironment();
  return hooks;
}

}  // namespace vesqua::platform
