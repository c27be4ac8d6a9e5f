// The script fiber table and the switch between its fibers.
#include "script/fiber_table.h"

#include <cstdlib>

#include "base/utility.h"
#include "script/context.h"
#include "script/script_exception.h"

namespace vesqua::script {

// Keeps the fibers in fixed slots and passes the turn between them cooperatively, in slot order.
// Yield picks the next occupied slot, SwitchTo saves the shared locals_ and moves current_, and
// Resumed puts the locals back once the turn returns. Main runs a fiber's procedure and then hands
// the turn on itself. A fiber cannot free the stack it stands on, so Main parks it in finished_,
// which the next fiber to run clears. Before Init, current_ is -1 and Yield does nothing.
FiberTable& FiberTable::operator=(FiberTable&& other) {
  if (this == &other) return *this;
  DropThreads();
  for (int i = 0; i < kSlots; ++i) {
    slots_[i] = other.slots_[i];
    owned_[i] = std::move(other.owned_[i]);
    other.slots_[i] = FiberSlot();
  }
  main_ = std::move(other.main_);
  finished_ = std::move(other.finished_);
  locals_ = other.locals_;
  current_ = other.current_;
  other.current_ = -1;
  // Serials stay unique for the whole process.
  if (other.next_serial_ > next_serial_) next_serial_ = other.next_serial_;
  return *this;
}

void FiberTable::Init() {
  Reset();
  // Reset clears slot 0 but leaves main_ alone, so a second Init reuses the same main fiber.
  if (!main_) main_ = platform::Fiber::ForThread();
  slots_[0].fiber = main_.get();
  slots_[0].started = 1;
  slots_[0].serial = next_serial_++;
  current_ = 0;
}

void FiberTable::FreeSlot(int i) {
  slots_[i] = FiberSlot();
  owned_[i].reset();
}

void FiberTable::DropThreads() {
  // Threads that never ran hold nothing on their stacks.
  for (int i = 1; i < kSlots; ++i) {
    // A copy, because FreeSlot wipes the slot before discard is called with its argument.
    FiberSlot slot = slots_[i];
    if (!slot.fiber || slot.started) continue;
    FreeSlot(i);
    if (slot.discard) slot.discard(slot.argument);
  }
  if (current_ == 0) {
    // The others unwind one after the other; the last hands the turn back.
    int next = -1;
    // All are marked before the first switch, since each ending fiber goes straight on to the next
    // slot. With threads in slots 2 and 5, the turn runs 0, 2, 5 and back to 0.
    for (int i = 1; i < kSlots; ++i) {
      if (!slots_[i].fiber) continue;
      slots_[i].state = kDrop;
      if (next < 0) next = i;
    }
    if (next > 0) {
      SwitchTo(0, next);
      Resumed(0);
    }
  }
  for (int i = 1; i < kSlots; ++i) FreeSlot(i);
  finished_.clear();
}

void FiberTable::Reset() {
  DropThreads();
  FreeSlot(0);
  locals_ = FiberLocals();
  current_ = -1;
}

FiberId FiberTable::Create(FiberProc procedure, intptr_t argument, FiberProc discard) {
  for (int i = 1; i < kSlots; ++i) {
    if (slots_[i].fiber) continue;
    // The slot index travels as the fiber's data; Main turns it back into an int and finds the
    // table through Context().
    std::unique_ptr<platform::Fiber> fiber =
        platform::Fiber::Create(&FiberTable::Main, reinterpret_cast<void*>(intptr_t{i}));
    if (!fiber) return kNoFiber;
    owned_[i] = std::move(fiber);
    slots_[i] = FiberSlot{procedure, argument, owned_[i].get(), 0, 0, next_serial_++, discard, {}};
    return slots_[i].serial;
  }
  return kNoFiber;
}

int FiberTable::FindSlot(FiberId fiber) const {
  if (fiber == kNoFiber) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slots_[i].fiber && slots_[i].serial == fiber) return i;
  }
  return -1;
}

void FiberTable::SetState(FiberId fiber, int32_t state) {
  int i = FindSlot(fiber);
  if (i >= 0) slots_[i].state = state;
}

FiberId FiberTable::Current() const {
  return current_ > 0 ? slots_[current_].serial : kNoFiber;
}

int FiberTable::State(FiberId fiber) const {
  int i = FindSlot(fiber);
  if (i < 0) return 0;
  return slots_[i].started ? 2 : 1;
}

const platform::Fiber* FiberTable::FiberOf(FiberId fiber) const {
  int i = FindSlot(fiber);
  return i < 0 ? nullptr : slots_[i].fiber;
}

// Tries the other fifteen slots in a ring and never answers `from` itself: from 14 it looks at 15,
// then 0, 1 and on to 13.
int FiberTable::NextSlot(int from) const {
  for (int step = 1; step < kSlots; ++step) {
    int k = (from + step) % kSlots;
    if (slots_[k].fiber) return k;
  }
  return -1;
}

// Switch returns only when another fiber gives the turn back, so callers follow this with Resumed.
// current_ must be set first, because nothing after the switch runs until then.
void FiberTable::SwitchTo(int caller, int next) {
  slots_[caller].saved = locals_;
  slots_[next].started = 1;
  current_ = next;
  platform::Fiber::Switch(*slots_[caller].fiber, *slots_[next].fiber);
}

void FiberTable::Resumed(int slot) {
  // Whoever switched here set the current slot to this one.
  finished_.clear();
  locals_ = slots_[slot].saved;
  if (slots_[slot].state == kDrop) throw FiberDropped{};
}

int FiberTable::Yield() {
  if (current_ < 0) return 1;
  int caller = current_;
  FiberSlot& me = slots_[caller];
  // Checked before switching, so a kill set while the thread is switched out takes effect at its
  // next Yield, not on resuming.
  if (me.state == kKill) {
    me.state = 0;
    throw ScriptException{kRequestKill};
  }
  int next = NextSlot(caller);
  if (next >= 0) {
    SwitchTo(caller, next);
    Resumed(caller);
  }
  return caller == 0 ? 1 : 0;
}

void FiberTable::Main(void* data) {
  int slot = static_cast<int>(reinterpret_cast<intptr_t>(data));
  FiberTable& table = Context().fibers;
  // A first turn begins here rather than in Resumed, so the ended fibers are released and the
  // locals set up here too.
  table.finished_.clear();
  table.locals_ = FiberLocals();
  bool failed = false;
  if (table.slots_[slot].state == kDrop) {
    if (table.slots_[slot].discard) table.slots_[slot].discard(table.slots_[slot].argument);
  } else {
    try {
      table.slots_[slot].procedure(table.slots_[slot].argument);
    } catch (const FiberDropped&) {
      // Unwound on purpose.
    } catch (...) {
      // Nothing may leave a fiber's entry; the handler only takes note.
      failed = true;
    }
  }
  if (failed) base::DebugPrintf("script fiber %d: ended by an exception\n", slot);
  // Taken before the slot is wiped; finished_ keeps the object alive for the final switch.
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
FiberId FiberCreate(FiberProc procedure, intptr_t argument, FiberProc discard) {
  return Context().fibers.Create(procedure, argument, discard);
}
void FiberSetState(FiberId fiber, int32_t state) {
  Context().fibers.SetState(fiber, state);
}
FiberId FiberCurrent() {
  return Context().fibers.Current();
}
int FiberState(FiberId fiber) {
  return Context().fibers.State(fiber);
}
int FiberYield() {
  return Context().fibers.Yield();
}

}  // namespace vesqua::script
