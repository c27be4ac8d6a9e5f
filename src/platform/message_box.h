// Message boxes: a CP932 text with a caption and buttons, answered by the
// button the player pressed. The boxes go to one process-wide sink.
//
// The default sink draws nothing: it writes the caption and the text to the
// debug output and answers the default button (or the scripted answer of
// the box hooks, which also log it). The program installs the on-screen
// sink (screen_message_box.h); tests install a ScriptedMessageBoxSink.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vesqua::platform {

// The buttons a box offers, left to right.
enum class MessageBoxButtons {
  kOk,
  kOkCancel,
  kYesNo,
  kYesNoCancel,
  kRetryCancel,
  kAbortRetryIgnore,
};

enum class MessageBoxIcon { kNone, kError, kWarning, kInformation, kQuestion };

// The button pressed. The values are those the game's boxes have always
// answered, so that code comparing numbers keeps working.
enum MessageBoxAnswer : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerAbort = 3,
  kAnswerRetry = 4,
  kAnswerIgnore = 5,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

// One box as shown: CP932 texts.
struct MessageBoxRequest {
  std::string text;
  std::string caption;
  MessageBoxButtons buttons = MessageBoxButtons::kOk;
  MessageBoxIcon icon = MessageBoxIcon::kNone;
  size_t default_button = 0;  // index into the buttons, left to right
};

// The answers a box's buttons give, left to right.
std::vector<MessageBoxAnswer> MessageBoxButtonAnswers(MessageBoxButtons buttons);

// The answer of the request's default button (the first button when the
// index lies past the last one).
MessageBoxAnswer DefaultAnswer(const MessageBoxRequest& request);

class MessageBoxSink {
 public:
  virtual ~MessageBoxSink() = default;
  // Shows the box and waits for the player; answers one of the request's
  // buttons. Must not throw.
  virtual MessageBoxAnswer Show(const MessageBoxRequest& request) = 0;
};

// Shows a box through the current sink and answers the button pressed.
// Main thread only; never throws.
MessageBoxAnswer MessageBox(std::string_view text, std::string_view caption,
                            MessageBoxButtons buttons = MessageBoxButtons::kOk,
                            MessageBoxIcon icon = MessageBoxIcon::kNone, size_t default_button = 0);

// The default sink's way: writes the box to the debug output, answers it
// from the box hooks when they are scripted (else its default button) and
// logs it.
MessageBoxAnswer ShowOnDebugOutput(const MessageBoxRequest& request);

// Installs a sink (null restores the default) and answers the previous one
// (null for the default). The caller keeps ownership; the sink must outlive
// its installation.
MessageBoxSink* SetMessageBoxSink(MessageBoxSink* sink);

// A sink for tests: records every box and answers from a script of
// answers, then with each box's default button once the script is used up.
// An answer the box does not offer also gives its default button.
class ScriptedMessageBoxSink : public MessageBoxSink {
 public:
  MessageBoxAnswer Show(const MessageBoxRequest& request) override;
  // Appends answers to the script.
  void Answer(std::initializer_list<MessageBoxAnswer> answers);
  // The boxes shown so far, oldest first.
  std::vector<MessageBoxRequest> Shown() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<MessageBoxAnswer> script_;
  std::vector<MessageBoxRequest> shown_;
};

// Installs a scripted sink for the lifetime of the object.
class ScopedMessageBoxScript {
 public:
  ScopedMessageBoxScript() : previous_(SetMessageBoxSink(&sink_)) {}
  ~ScopedMessageBoxScript() { SetMessageBoxSink(previous_); }
  ScopedMessageBoxScript(const ScopedMessageBoxScript&) = delete;
  ScopedMessageBoxScript& operator=(const ScopedMessageBoxScript&) = delete;
  ScriptedMessageBoxSink& sink() { return sink_; }
  std::vector<MessageBoxRequest> Shown() const { return sink_.Shown(); }

 private:
  ScriptedMessageBoxSink sink_;
  MessageBoxSink* previous_;
};

}  // namespace vesqua::platform
