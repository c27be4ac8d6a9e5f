// RunFrame and PumpMessages.
#include "app/frame.h"

#include "app/context.h"
#include "app/frame_run_hooks.h"
#include "app/input.h"
#include "base/exception_handle.h"
#include "platform/termination.h"
#include "script/context.h"
#include "script/script_exception.h"

namespace vesqua::app {
namespace {

// How long the inactive pump blocks before it looks at SIGTERM again.
constexpr uint32_t kInactiveWaitMs = 100;
// The clock step of a frame under the virtual clock without fixed pacing.
constexpr uint32_t kVirtualFrameMs = 16;

// Requests 1 to 3 become ScriptException 0 to 2, hence the minus one. Any other value, or no
// script run to unwind, leaves the field as it is for a later frame to look at.
void RaisePendingRequest(FrameState& frame) {
  int32_t request = frame.pending_request;
  if (request < kResetRequest || request > kRollBackRequest || !ScriptRunActive()) return;
  // Cleared before the throw, or the next frame would raise the same request again.
  frame.pending_request = kNoRequest;
  throw script::ScriptException{request - 1};
}

// Steps 10 to 13: elapsed time, pacing, the frame time, the adaptive skip.
void PaceFrame(AppContext& app, platform::Clock& clock) {
  const FrameSettings& s = app.settings;
  const int32_t period = CheckedFixFpsMs(s.fix_fps_ms);
  FrameState& frame = app.frame;
  // Measured before any wait, so this is the frame's own working time; the skip below is chosen
  // from it.
  int64_t elapsed = FrameElapsed(frame.last_frame_time, clock.Milliseconds(), period);
  if (app.hooks.virtual_clock) {
    // The clock moves only here, by one frame; nothing sleeps.
    uint32_t step = s.enable_fix_fps ? static_cast<uint32_t>(period) : kVirtualFrameMs;
    app.stepped_clock.Advance(step);
    MixVirtualSound(step);
  } else if (s.enable_fix_fps) {
    if (elapsed < period) {
      clock.Sleep(static_cast<uint32_t>(period - elapsed));
    } else if (s.enable_sleep) {
      clock.Sleep(1);
    }
  }
  // Read again after the wait, so the next frame is measured from the end of the sleep.
  frame.last_frame_time = clock.Milliseconds();
  FrameScene* scene = app.scene;
  // A new skip is chosen only when the counter equals its reload value, so a skip still being
  // counted is not overwritten.
  if (s.skip_frame == 0 && scene && scene->SkipCounter() == scene->SkipReload()) {
    // With a period of 16, a frame of 10 ms gives 0 and one of 40 ms gives 40 / 16 + 2 = 4.
    int32_t skip = elapsed < period ? 0 : static_cast<int32_t>(elapsed / period + 2);
    scene->SetSkip(skip, skip);
  }
}

}  // namespace

void RunFrame() {
  AppContext& app = Context();
  FrameState& frame = app.frame;
  platform::Clock& clock = AppClock();
  const uint64_t number = frame.frames++;
  // There is no earlier frame to measure from, so the first one starts its own time here.
  if (frame.first_frame) frame.last_frame_time = clock.Milliseconds();
  PumpMessages();
  RaisePendingRequest(frame);
  // Kept from before the poll, because ReplayInput puts this position back once its records have
  // run out.
  const int32_t x = app.input.mouse_x, y = app.input.mouse_y;
  PollInput(&app.input);
  ReplayInput(number, &app.input, x, y);
  // Tested after ReplayInput, so during a replay the recorded keys decide and not the live ones.
  if (app.input.held & kBitQuit) ThrowQuit();
  app.tasks.RunLevels(0, 1);
  // PaceFrame sleeps only with fixed pacing, so without it the frame gives up its 1 ms here.
  if (!app.settings.enable_fix_fps && app.settings.enable_sleep) clock.Sleep(1);
  if (app.scene) app.scene->Update();
  app.tasks.RunLevels(2, 2);
  if (app.scene) app.scene->Draw();
  if (app.window) app.window->Present();
  app.tasks.RunLevels(3, 4);
  PaceFrame(app, clock);
  app.tasks.RunLevels(5, 14);
  app.tasks.RunLevels(15, 15);
  frame.first_frame = false;
  CaptureFrame(number);
  // The test comes last, so the final frame runs whole and can be captured; a last_frame of 0
  // quits after one frame.
  if (app.hooks.last_frame >= 0 && number >= static_cast<uint64_t>(app.hooks.last_frame)) {
    ThrowQuit();
  }
}

void PumpMessages() {
  AppContext& app = Context();
  for (;;) {
    while (app.messages && app.messages->HandleNext()) {
      ++app.frame.messages;
      // Tested after each message, so messages queued behind the one that set the flag are not
      // handled.
      if (app.frame.quit) ThrowQuit();
    }
    if (platform::TerminationRequested()) {
      app.frame.quit = true;
      ThrowQuit();
    }
    // Inactive, the game stands still; without a queue nothing could ever
    // make it active again.
    if (app.frame.active || !app.messages) return;
    app.messages->WaitForMessage(kInactiveWaitMs);
  }
}

void SetPendingRequest(int32_t request) {
  Context().frame.pending_request = request;
}

int32_t PendingRequestValue() {
  return Context().frame.pending_request;
}

void SetQuitFlag() {
  Context().frame.quit = true;
}

void SetApplicationActive(bool active) {
  Context().frame.active = active;
}

bool ScriptRunActive() {
  return script::CurrentScript() != nullptr;
}

void ThrowQuit() {
  throw base::ExceptionHandle(__FILE__, __LINE__).Format(1, nullptr, "Quit");
}

int64_t FrameElapsed(uint32_t last, uint32_t now, int32_t period) {
  int64_t now64 = now;
  // With last 4294967290 and now 10 the sum is 4294967306 - 4294967290 = 16 ms.
  if (now < last) now64 += int64_t{1} << 32;  // the clock wrapped since
  int64_t elapsed = now64 - last;
  return elapsed >= 1000 ? period : elapsed;
}

}  // namespace vesqua::app
