// WaitFrame, WaitInputFrames and WaitInputTime.
#include "app/waits.h"

#include "app/context.h"
#include "app/frame.h"
#include "script/fiber_table.h"

namespace vesqua::app {
namespace {

// The bits that end a counted or timed wait in this frame, or 0.
uint32_t EndingBits(const InputState& input, int flags) {
  if ((flags & kWaitOnPress) && (input.pressed & kClickMask)) return input.pressed;
  if ((flags & kWaitOnSkip) && (input.held & kSkipMask)) return input.held;
  return 0;
}

// Presses seen during a wait; put back as the frame's pressed bits when
// the wait ends, so the caller sees every press of the wait.
class PressCollector {
 public:
  void Collect() { collected_ |= Context().input.pressed; }
  uint32_t End(uint32_t result) const {
    Context().input.pressed = collected_;
    return result;
  }

 private:
  uint32_t collected_ = 0;
};

uint32_t WaitWithoutLimit(int flags) {
  const InputState& input = Context().input;
  PressCollector presses;
  uint32_t result = 0;
  for (;;) {
    WaitFrame();
    presses.Collect();
    if ((flags == 0 || (flags & kWaitOnPress)) && (input.pressed & kClickMask)) {
      result = input.pressed;
      break;
    }
    if ((flags & kWaitOnSkip) && (input.held & kSkipMask)) {
      result = input.held;
      break;
    }
  }
  if (flags & kWaitOnPress) {
    while (input.held & kClickMask) {
      WaitFrame();
      presses.Collect();
    }
  }
  return presses.End(result);
}

}  // namespace

int WaitFrame() {
  if (script::FiberCurrent() == script::kNoFiber) {
    AppContext& app = Context();
    FrameState& frame = app.frame;
    if (app.settings.debug && app.window && frame.shown_title != frame.fps_title) {
      app.window->SetTitle(frame.fps_title);
      frame.shown_title = frame.fps_title;
    }
    RunFrame();
  }
  return script::FiberYield();
}

uint32_t WaitInputFrames(int32_t frames, int flags) {
  if (frames == 0) return WaitWithoutLimit(flags);
  const InputState& input = Context().input;
  PressCollector presses;
  for (int32_t count = 1;; ++count) {
    WaitFrame();
    presses.Collect();
    if (uint32_t bits = EndingBits(input, flags)) return presses.End(bits);
    if (count >= frames) return presses.End(0);
  }
}

uint32_t WaitInputTime(int32_t ms, int flags) {
  if (ms == 0) return WaitInputFrames(0, flags);
  platform::Clock& clock = AppClock();
  const InputState& input = Context().input;
  const uint32_t start = clock.Milliseconds();
  PressCollector presses;
  for (;;) {
    WaitFrame();
    presses.Collect();
    if (uint32_t bits = EndingBits(input, flags)) return presses.End(bits);
    // The unsigned difference survives the clock's wrap.
    if (int64_t{clock.Milliseconds() - start} >= ms) return presses.End(0);
  }
}

}  // namespace vesqua::app
