// The window's events as messages of the frame step.
#include "app/window_messages.h"

#include "app/context.h"
#include "app/frame.h"
#include "app/input.h"

namespace vesqua::app {

// Turns window events into application state and feeds them to the frame step one at a time.
// HandleNext passes an event to the procedure, while WaitForMessage may take one early and park it
// in waited_ for the next HandleNext.
void DefaultWindowProcedure(const platform::WindowEvent& event) {
  using Kind = platform::WindowEventKind;
  switch (event.kind) {
    case Kind::kCloseRequest: SetQuitFlag(); break;
    case Kind::kActivate:
      SetApplicationActive(true);
      DInputAcquire();
      break;
    case Kind::kDeactivate: SetApplicationActive(false); break;
    case Kind::kText:
      // One character message per byte, as a double-byte character arrives.
      for (char c : event.text) NoteTypedCharacter(static_cast<uint8_t>(c), 0);
      break;
    default: break;
  }
}

WindowMessages::WindowMessages(platform::EventSource* source, WindowProcedure procedure)
    : source_(source), procedure_(std::move(procedure)) {
  // The device is looked up at each event, so one installed or removed later needs no new tap.
  source_->SetTap([](const platform::WindowEvent& event) {
    if (platform::InputDevice* device = Context().keys.device()) device->SeeEvent(event);
  });
}

WindowMessages::~WindowMessages() {
  source_->SetTap(nullptr);
}

bool WindowMessages::HandleNext() {
  platform::WindowEvent event;
  // The parked event left the source first, so it is handled before polling to keep the order.
  if (waited_) {
    event = std::move(*waited_);
    waited_.reset();
  } else if (!source_->Poll(&event)) {
    return false;
  }
  procedure_(event);
  return true;
}

void WindowMessages::WaitForMessage(uint32_t timeout_ms) {
  // A second wait would overwrite the parked event and lose it.
  if (waited_) return;
  platform::WindowEvent event;
  if (source_->Wait(&event, timeout_ms)) waited_ = std::move(event);
}

}  // namespace vesqua::app
