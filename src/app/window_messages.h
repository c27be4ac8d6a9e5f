// The game window's events as the frame step's message queue: each event
// the source hands out is shown to the input device (its press latch) and
// handed to the window procedure.
#pragma once

#include <functional>
#include <optional>

#include "app/frame_services.h"
#include "platform/window_events.h"

namespace vesqua::app {

using WindowProcedure = std::function<void(const platform::WindowEvent&)>;

// What the window does with an event until the game window's own
// procedure takes over: a close request is an orderly quit, activation and
// deactivation set the active flag (and take the input again), typed text
// is noted byte by byte as typed characters.
void DefaultWindowProcedure(const platform::WindowEvent& event);

class WindowMessages : public MessageSource {
 public:
  // Neither owned; installs the source's tap (the input device sees every
  // event) for the object's lifetime.
  WindowMessages(platform::EventSource* source, WindowProcedure procedure);
  ~WindowMessages() override;
  WindowMessages(const WindowMessages&) = delete;
  WindowMessages& operator=(const WindowMessages&) = delete;

  bool HandleNext() override;
  void WaitForMessage(uint32_t timeout_ms) override;

 private:
  platform::EventSource* source_;
  WindowProcedure procedure_;
  std::optional<platform::WindowEvent> waited_;  // taken by a wait, not handled yet
};

}  // namespace vesqua::app
