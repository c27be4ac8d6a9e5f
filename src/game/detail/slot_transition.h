// The stepped transitions of the background and the character slots: a
// transition as an effect of the scene that knows whether its slot is
// still its own, and the one stepper that runs its 17 (or 9) steps with
// the waits and the player's shortcuts between them.
#pragma once

#include <cstdint>

#include "game/scene_effect.h"

namespace vesqua::game {

class SlotTransition : public SceneEffect {
 public:
  // `changes` is the slot's change count (it lives with the scene), just
  // moved on by the command that makes the transition.
  explicit SlotTransition(const uint32_t& changes) : changes_(&changes), seen_(changes) {}

  // No later command has changed the slot since.
  bool Ours() const { return *changes_ == seen_; }
  // The levels of step index i (0..32, a level being i x 8), each changed
  // node reported.
  virtual void Step(int i) = 0;
  // The end state while the slot is still the transition's; otherwise the
  // later command owns the slot and only what the transition made goes
  // (with its destructor).
  void Finish() final {
    if (Ours()) End();
  }

 protected:
  // What a cancel gives: the state after the last step and the command's
  // following changes, without waiting.
  virtual void End() = 0;

 private:
  const uint32_t* changes_;
  uint32_t seen_;
};

// How the steps wait: `step_ms` 0 lets one frame pass a step; `cancel`
// lets the player cut the transition short.
struct StepTiming {
  int32_t step_ms = 0;
  bool cancel = true;
};

// TIME / steps (rounding toward zero) with CANCEL non-zero.
StepTiming TimingOf(int32_t time, int32_t steps, int32_t cancel);

enum class StepsEnd {
  kRan,        // every step ran
  kCut,        // the player ended it early: the end state follows
  kOvertaken,  // a later command changed the slot: end without touching it
};

// Runs the guard's transition through steps i = from, from + by, ... to:
// each sets its levels and waits. With `cancel`, a skip key held after the
// wait (while the skip pause option is not 0) waits the skip pause and
// ends it, and a new press of the left button or OK ends it.
StepsEnd RunSteps(EffectGuard& guard, int from, int to, int by, const StepTiming& timing);

// The guard's transition is alive and its slot unchanged (checked after
// every wait of a command outside the steps).
bool StillOurs(const EffectGuard& guard);

}  // namespace vesqua::game
