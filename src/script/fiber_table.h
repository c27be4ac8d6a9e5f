// The table of script fibers: slot 0 holds the main fiber, slots 1 to 15
// one script thread each. Switches happen only in FiberYield, so one
// script runs at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fiber.h"

namespace vesqua::script {

// What a script fiber runs; the argument is the one given to FiberCreate.
using FiberProc = void (*)(intptr_t argument);

struct FiberSlot {
  FiberProc procedure = nullptr;
  intptr_t argument = 0;
  platform::Fiber* fiber = nullptr;  // null: a free slot
  int32_t state = 0;                 // 0 normal, 3 kill requested
  int32_t started = 0;               // 1 once switched to
  uint64_t serial = 0;               // tells a reused slot from its last fiber
};

class FiberTable {
 public:
  static constexpr int kSlots = 16;
  static constexpr int32_t kKill = 3;

  FiberTable() = default;
  FiberTable(const FiberTable&) = delete;
  FiberTable& operator=(const FiberTable&) = delete;

  // FiberInit: frees every slot (threads still in the table are dropped
  // without another turn) and puts the calling thread's fiber in slot 0.
  // Call on the main fiber only.
  void Init();
  // FiberCreate: the lowest free slot 1..15 gets a new fiber that runs
  // procedure(argument) when first switched to; null when every slot is
  // taken or no fiber can be made (the slot stays free).
  platform::Fiber* Create(FiberProc procedure, intptr_t argument);
  // FiberSetState: nothing for a fiber no slot holds.
  void SetState(const platform::Fiber* fiber, int32_t state);
  // FiberCurrent: null before Init and on the main fiber.
  platform::Fiber* Current() const;
  // FiberState: 0 when no slot holds the fiber, 2 once it has been
  // switched to, else 1.
  int State(const platform::Fiber* fiber) const;
  // The serial of the slot holding the fiber, 0 when none.
  uint64_t Serial(const platform::Fiber* fiber) const;
  // FiberYield: 1 on the main fiber (and before Init), else 0. A fiber
  // whose kill was requested gets ScriptException 3 instead (the request
  // is consumed). Otherwise the next slot after the caller's that holds a
  // fiber runs; the call returns when some fiber switches back.
  int Yield();
  // The slot of the running fiber; -1 before Init.
  int CurrentSlot() const { return current_; }
  const FiberSlot& Slot(int i) const { return slots_[i]; }
  // Drops every slot and turns fibers off (current slot -1).
  void Reset();

 private:
  static void Main(void* data);  // FiberMain: the entry of every script fiber
  int FindSlot(const platform::Fiber* fiber) const;
  // The next slot after `from` that holds a fiber, or -1.
  int NextSlot(int from) const;
  void ReleaseFinished();

  FiberSlot slots_[kSlots];
  std::unique_ptr<platform::Fiber> owned_[kSlots];
  std::unique_ptr<platform::Fiber> main_;  // made once
  // Fibers whose procedure ended; released once another fiber runs.
  std::vector<std::unique_ptr<platform::Fiber>> finished_;
  int current_ = -1;
  uint64_t next_serial_ = 1;
};

// The context's table.
void FiberInit();
platform::Fiber* FiberCreate(FiberProc procedure, intptr_t argument);
void FiberSetState(const platform::Fiber* fiber, int32_t state);
platform::Fiber* FiberCurrent();
int FiberState(const platform::Fiber* fiber);
int FiberYield();

}  // namespace vesqua::script
