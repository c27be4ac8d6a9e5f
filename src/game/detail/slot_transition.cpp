// The transition stepper.
#include "game/detail/slot_transition.h"

#include "game/context.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

// Runs a transition step by step, waiting after each step and checking that the slot still belongs
// to it, since a later command may change the slot during a wait.
constexpr uint32_t kSkipKeys = 0x32000;  // right button, either Shift
constexpr uint32_t kCutKeys = 0x1010;    // left button, OK
constexpr int kWaitPressOrSkip = 3;

void WaitStep(const StepTiming& timing) {
  script::ScriptHost& host = script::Host();
  if (timing.step_ms <= 0) {
    host.WaitFrame();
    return;
  }
  host.WaitInputTime(static_cast<uint32_t>(timing.step_ms), timing.cancel ? kWaitPressOrSkip : 0);
}

// After the wait: true when the player ends the transition here.
bool PlayerCuts(const StepTiming& timing) {
  if (!timing.cancel) return false;
  script::ScriptHost& host = script::Host();
  const int32_t skip_pause = Options().Values().skip_pause;
  if (skip_pause != 0 && (host.Input().held & kSkipKeys)) {
    host.WaitInputTime(static_cast<uint32_t>(skip_pause), 0);
    return true;
  }
  return host.Input().pressed & kCutKeys;
}

}  // namespace

StepTiming TimingOf(int32_t time, int32_t steps, int32_t cancel) {
  // TIME 1000 over 17 steps gives 58 ms a step; a positive TIME below steps gives 0, so one frame
  // a step. steps must not be 0.
  return StepTiming{time / steps, cancel != 0};
}

bool StillOurs(const EffectGuard& guard) {
  const SlotTransition* t = guard.Get<SlotTransition>();
  return t && t->Ours();
}

StepsEnd RunSteps(EffectGuard& guard, int from, int to, int by, const StepTiming& timing) {
  for (int i = from;; i += by) {
    if (!StillOurs(guard)) return StepsEnd::kOvertaken;
    guard.Get<SlotTransition>()->Step(i);
    WaitStep(timing);
    if (!StillOurs(guard)) return StepsEnd::kOvertaken;
    // PlayerCuts may itself wait out the skip pause, so the slot is checked again before a cut is
    // reported.
    if (PlayerCuts(timing)) return StillOurs(guard) ? StepsEnd::kCut : StepsEnd::kOvertaken;
    // Ends on equality only, so by must land exactly on to: 0 to 32 by 2 runs 17 steps.
    if (i == to) return StepsEnd::kRan;
  }
}

}  // namespace vesqua::game
