// The script fiber table and the switch between its fibers.
#include "script/fiber_table.h"

#include "base/utility.h"
#include "script/context.h"
#include "script/script_exception.h"

namespace vesqua::script {

void FiberTable::Init() {
  Reset();
  if (!main_) main_ = platform::Fiber::ForThread();
  slots_[0].fiber = main_.get();
  slots_[0].started = 1;
  slots_[0].serial = next_serial_++;
  current_ = 0;
}

void FiberTable::Reset() {
  // Not running (only the main fiber calls this), so every stack may go.
  for (int i = 0; i < kSlots; ++i) {
    slots_[i] = FiberSlot();
    owned_[i].reset();
  }
  finished_.clear();
  current_ = -1;
}

platform::Fiber* FiberTable::Create(FiberProc procedure, intptr_t argument) {
  for (int i = 1; i < kSlots; ++i) {
    if (slots_[i].fiber) continue;
    std::unique_ptr<platform::Fiber> fiber =
        platform::Fiber::Create(&FiberTable::Main, reinterpret_cast<void*>(intptr_t{i}));
    if (!fiber) return nullptr;
    owned_[i] = std::move(fiber);
    slots_[i] = FiberSlot{procedure, argument, owned_[i].get(), 0, 0, next_serial_++};
    return slots_[i].fiber;
  }
  return nullptr;
}

int FiberTable::FindSlot(const platform::Fiber* fiber) const {
  if (!fiber) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slots_[i].fiber == fiber) return i;
  }
  return -1;
}

void FiberTable::SetState(const platform::Fiber* fiber, int32_t state) {
  int i = FindSlot(fiber);
  if (i >= 0) slots_[i].state = state;
}

platform::Fiber* FiberTable::Current() const {
  return current_ > 0 ? slots_[current_].fiber : nullptr;
}

int FiberTable::State(const platform::Fiber* fiber) const {
  int i = FindSlot(fiber);
  if (i < 0) return 0;
  return slots_[i].started ? 2 : 1;
}

uint64_t FiberTable::Serial(const platform::Fiber* fiber) const {
  int i = FindSlot(fiber);
  return i < 0 ? 0 : slots_[i].serial;
}

int FiberTable::NextSlot(int from) const {
  for (int step = 1; step < kSlots; ++step) {
    int k = (from + step) % kSlots;
    if (slots_[k].fiber) return k;
  }
  return -1;
}

void FiberTable::ReleaseFinished() {
  finished_.clear();
}

int FiberTable::Yield() {
  if (current_ < 0) return 1;
  int caller = current_;
  FiberSlot& me = slots_[caller];
  if (me.state == kKill) {
    me.state = 0;
    throw ScriptException{kRequestKill};
  }
  int next = NextSlot(caller);
  if (next >= 0) {
    slots_[next].started = 1;
    current_ = next;
    platform::Fiber::Switch(*me.fiber, *slots_[next].fiber);
    // Back here: whoever switched set the current slot to this one.
    ReleaseFinished();
  }
  return caller == 0 ? 1 : 0;
}

void FiberTable::Main(void* data) {
  int slot = static_cast<int>(reinterpret_cast<intptr_t>(data));
  FiberTable& table = Context().fibers;
  table.ReleaseFinished();
  bool failed = false;
  try {
    table.slots_[slot].procedure(table.slots_[slot].argument);
  } catch (...) {
    // Nothing may leave a fiber's entry; the handler only takes note.
    failed = true;
  }
  if (failed) base::DebugPrintf("script fiber %d: ended by an exception\n", slot);
  platform::Fiber* self = table.slots_[slot].fiber;
  table.finished_.push_back(std::move(table.owned_[slot]));
  table.slots_[slot] = FiberSlot();
  int next = table.NextSlot(slot);
  if (next < 0) std::abort();  // slot 0 always holds the main fiber
  table.slots_[next].started = 1;
  table.current_ = next;
  platform::Fiber::SwitchAway(*self, *table.slots_[next].fiber);
}

void FiberInit() {
  Context().fibers.Init();
}
platform::Fiber* FiberCreate(FiberProc procedure, intptr_t argument) {
  return Context().fibers.Create(procedure, argument);
}
void FiberSetState(const platform::Fiber* fiber, int32_t state) {
  Context().fibers.SetState(fiber, state);
}
platform::Fiber* FiberCurrent() {
  return Context().fibers.Current();
}
int FiberState(const platform::Fiber* fiber) {
  return Context().fibers.State(fiber);
}
int FiberYield() {
  return Context().fibers.Yield();
}

}  // namespace vesqua::script
