// Message boxes through the process-wide sink; the default sink reports to
// the debug output.
#include "platform/message_box.h"

#include <algorithm>
#include <atomic>

#include "platform/box_hooks.h"
#include "platform/debug_out.h"

namespace vesqua::platform {
namespace {

// The one process-wide sink pointer; null means the default sink.
std::atomic<MessageBoxSink*> g_sink{nullptr};

}  // namespace

// Routes message boxes to the installed sink, or to the debug output when there is none.
// MessageBox builds the request and picks the way; ShowOnDebugOutput and ScriptedMessageBoxSink
// answer without a player, from a script or else through DefaultAnswer. The button order in
// MessageBoxButtonAnswers gives default_button its meaning. The sink pointer is atomic and shared
// by the process, while the scripted sink guards its script and records with its own mutex.
MessageBoxAnswer ShowOnDebugOutput(const MessageBoxRequest& request) {
  std::string line = "[message box] ";
  line += request.caption;
  line += ": ";
  line += request.text;
  if (line.back() != '\n') line += '\n';
  DebugOut(line);
  BoxHooks& hooks = Hooks();
  const MessageBoxAnswer answer =
      hooks.Scripted() ? hooks.AnswerBox(request) : DefaultAnswer(request);
  hooks.Log(request.caption, request.text, AnswerWord(answer));
  return answer;
}

std::vector<MessageBoxAnswer> MessageBoxButtonAnswers(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::kOk: return {kAnswerOk};
    case MessageBoxButtons::kOkCancel: return {kAnswerOk, kAnswerCancel};
    case MessageBoxButtons::kYesNo: return {kAnswerYes, kAnswerNo};
    case MessageBoxButtons::kYesNoCancel: return {kAnswerYes, kAnswerNo, kAnswerCancel};
    case MessageBoxButtons::kRetryCancel: return {kAnswerRetry, kAnswerCancel};
    case MessageBoxButtons::kAbortRetryIgnore: return {kAnswerAbort, kAnswerRetry, kAnswerIgnore};
  }
  // Reached only by a value outside the enum. The list is never empty, which DefaultAnswer needs
  // for answers[0].
  return {kAnswerOk};
}

MessageBoxAnswer DefaultAnswer(const MessageBoxRequest& request) {
  std::vector<MessageBoxAnswer> answers = MessageBoxButtonAnswers(request.buttons);
  // For kYesNoCancel, index 1 gives kAnswerNo, while index 3 lies past the end and gives
  // kAnswerYes.
  return request.default_button < answers.size() ? answers[request.default_button] : answers[0];
}

MessageBoxAnswer MessageBox(std::string_view text, std::string_view caption,
                            MessageBoxButtons buttons, MessageBoxIcon icon, size_t default_button) {
  try {
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    request.default_button = default_button;
    // Loaded once, so the pointer tested for null is the one called.
    if (MessageBoxSink* sink = g_sink.load()) return sink->Show(request);
    return ShowOnDebugOutput(request);
  } catch (...) {
    // Callers include C libraries' error callbacks: nothing may escape.
    return kAnswerCancel;
  }
}

MessageBoxSink* SetMessageBoxSink(MessageBoxSink* sink) {
  // Fetching the old pointer and storing the new one is a single atomic step. Nested installations
  // must be undone in reverse order, or a sink already gone could be put back.
  return g_sink.exchange(sink);
}

MessageBoxAnswer ScriptedMessageBoxSink::Show(const MessageBoxRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back(request);
  if (script_.empty()) return DefaultAnswer(request);
  MessageBoxAnswer answer = script_.front();
  // Used up even when the box does not offer it: a script of kAnswerYes, kAnswerNo on a kOk box
  // answers kAnswerOk and leaves kAnswerNo for the next box.
  script_.pop_front();
  std::vector<MessageBoxAnswer> offered = MessageBoxButtonAnswers(request.buttons);
  if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
    return DefaultAnswer(request);
  }
  return answer;
}

void ScriptedMessageBoxSink::Answer(std::initializer_list<MessageBoxAnswer> answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.insert(script_.end(), answers.begin(), answers.end());
}

std::vector<MessageBoxRequest> ScriptedMessageBoxSink::Shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

void ScriptedMessageBoxSink::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.clear();
  script_.clear();
}

}  // namespace vesqua::platform
