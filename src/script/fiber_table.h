// The table of script fibers: slot 0 holds the main fiber, slots 1 to 15
// one script thread each. Switches happen only in FiberYield, so one
// script runs at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fiber.h"

namespace vesqua::script {

class TextScript;

// What a script fiber runs; the argument is the one given to FiberCreate.
using FiberProc = void (*)(intptr_t argument);

// A fiber's identity: the serial of the slot that holds it. Serials are
// never handed out twice, so a finished fiber's identity never names the
// next fiber of its slot (its address may). 0 is no fiber.
using FiberId = uint64_t;
constexpr FiberId kNoFiber = 0;

// What each fiber keeps for itself while the others run: the interpreter
// whose Run is innermost on it and how deep its evaluation nests.
struct FiberLocals {
  TextScript* script = nullptr;
  int32_t eval_depth = 0;
};

struct FiberSlot {
  FiberProc procedure = nullptr;
  intptr_t argument = 0;
  platform::Fiber* fiber = nullptr;  // null: a free slot
  int32_t state = 0;                 // 0 normal, 3 kill requested, kDrop
  int32_t started = 0;               // 1 once switched to
  FiberId serial = kNoFiber;
  // Called with the argument when the slot is dropped before its fiber
  // ever ran (the procedure would have released it); may be null.
  FiberProc discard = nullptr;
  FiberLocals saved;  // the fiber's locals while it is switched out
};

class FiberTable {
 public:
  static constexpr int kSlots = 16;
  static constexpr int32_t kKill = 3;
  // Set on a thread being dropped: it unwinds at once when resumed.
  static constexpr int32_t kDrop = 0x100;

  FiberTable() = default;
  FiberTable(const FiberTable&) = delete;
  FiberTable& operator=(const FiberTable&) = delete;
  // Drops this table's threads (DropThreads), then takes the other's state.
  FiberTable& operator=(FiberTable&& other);

  // FiberInit: drops every thread still in the table (they get no further
  // turn) and puts the calling thread's fiber in slot 0. Call on the main
  // fiber only.
  void Init();
  // FiberCreate: the lowest free slot 1..15 gets a new fiber that runs
  // procedure(argument) when first switched to; kNoFiber when every slot
  // is taken or no fiber can be made (the slot stays free).
  FiberId Create(FiberProc procedure, intptr_t argument, FiberProc discard = nullptr);
  // FiberSetState: nothing for a fiber no slot holds.
  void SetState(FiberId fiber, int32_t state);
  // FiberCurrent: kNoFiber before Init and on the main fiber.
  FiberId Current() const;
  // FiberState: 0 when no slot holds the fiber, 2 once it has been
  // switched to, else 1.
  int State(FiberId fiber) const;
  // The fiber itself (its stack), null when no slot holds it.
  const platform::Fiber* FiberOf(FiberId fiber) const;
  // FiberYield: 1 on the main fiber (and before Init), else 0. A fiber
  // whose kill was requested gets ScriptException 3 instead (the request
  // is consumed). Otherwise the next slot after the caller's that holds a
  // fiber runs; the call returns when some fiber switches back.
  int Yield();
  // The slot of the running fiber; -1 before Init.
  int CurrentSlot() const { return current_; }
  const FiberSlot& Slot(int i) const { return slots_[i]; }
  // The running fiber's locals.
  FiberLocals& Locals() { return locals_; }
  // Ends every thread for good: one that has run unwinds its stack at once
  // (FiberDropped passes through it; no script code runs), one that never
  // ran has its discard called. Frees their slots. On the main fiber only;
  // elsewhere the slots are only freed.
  void DropThreads();
  // Drops every thread and turns fibers off (current slot -1).
  void Reset();

 private:
  static void Main(void* data);  // FiberMain: the entry of every script fiber
  int FindSlot(FiberId fiber) const;
  // The next slot after `from` that holds a fiber, or -1.
  int NextSlot(int from) const;
  // Saves the caller's locals and enters slot `next`.
  void SwitchTo(int caller, int next);
  // Back on a fiber: its locals return; a dropped one unwinds.
  void Resumed(int slot);
  void FreeSlot(int i);

  FiberSlot slots_[kSlots];
  std::unique_ptr<platform::Fiber> owned_[kSlots];
  std::unique_ptr<platform::Fiber> main_;
  // Fibers whose procedure ended; released once another fiber runs.
  std::vector<std::unique_ptr<platform::Fiber>> finished_;
  FiberLocals locals_;
  int current_ = -1;
  FiberId next_serial_ = 1;
};

// Thrown in a thread that is being dropped, to unwind its stack; only the
// fiber's entry catches it.
struct FiberDropped {};

// The context's table.
void FiberInit();
FiberId FiberCreate(FiberProc procedure, intptr_t argument, FiberProc discard = nullptr);
void FiberSetState(FiberId fiber, int32_t state);
FiberId FiberCurrent();
int FiberState(FiberId fiber);
int FiberYield();

}  // namespace vesqua::script
