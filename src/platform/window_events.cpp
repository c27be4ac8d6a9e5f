// The hand-fed event source.
#include "platform/window_events.h"

namespace vesqua::platform {

// A first-in, first-out queue whose events reach the base class's tap when taken, not when pushed.
void QueueEventSource::Push(WindowEvent event) {
  queue_.push_back(std::move(event));
}

size_t QueueEventSource::Pending() const {
  return queue_.size();
}

bool QueueEventSource::Take(WindowEvent* event) {
  if (queue_.empty()) return false;
  *event = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

bool QueueEventSource::Next(WindowEvent* event, uint32_t timeout_ms) {
  if (Take(event)) return true;
  // A zero timeout, which is how Poll calls, never runs the idle handler.
  if (timeout_ms == 0 || !idle_) return false;
  idle_();
  return Take(event);
}

}  // namespace vesqua::platform
