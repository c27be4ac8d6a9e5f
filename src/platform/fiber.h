// Cooperative fibers of one thread: a context with its own stack (mapped,
// with an inaccessible guard page below it) that is entered and left only by
// explicit switches. Works under AddressSanitizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vesqua::platform {

class Fiber {
 public:
  // The start routine. It must never return: a fiber ends by switching
  // away for the last time (SwitchAway).
  using Entry = void (*)(void* data);

  // Stacks are at least this large.
  static constexpr size_t kMinStackSize = size_t{1} << 20;

  // The calling thread's own context as a fiber (it has no stack of its
  // own here); the fiber the others switch back to.
  static std::unique_ptr<Fiber> ForThread();
  // A new fiber that runs entry(data) when first switched to. The stack is
  // rounded up to whole pages and to at least kMinStackSize. Null when the
  // stack cannot be mapped.
  static std::unique_ptr<Fiber> Create(Entry entry, void* data, size_t stack_size = 0);

  // Unmaps the stack. Never destroy the running fiber.
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Saves the running context into `from` (the fiber that runs now) and
  // enters `to`; returns when some fiber switches back to `from`. Never
  // call it inside a catch handler or a destructor: the C++ runtime's
  // exception state is per thread, not per fiber.
  static void Switch(Fiber& from, Fiber& to);
  // The last switch of a fiber that has finished: `from` is never entered
  // again and may be destroyed by the fiber that runs next.
  [[noreturn]] static void SwitchAway(Fiber& from, Fiber& to);

  void* Data() const { return data_; }
  // The stack's usable range and its guard page (none for a thread's fiber).
  const void* StackBottom() const { return stack_bottom_; }
  size_t StackSize() const { return stack_size_; }
  const void* GuardPage() const { return mapping_; }
  size_t GuardSize() const { return guard_size_; }

 private:
  struct Context;
  Fiber();
  static void Trampoline(unsigned high, unsigned low);
  static void Enter(Fiber& from, Fiber& to, bool from_finished);

  std::unique_ptr<Context> context_;
  Entry entry_ = nullptr;
  void* data_ = nullptr;
  void* mapping_ = nullptr;  // guard page, then the stack
  size_t mapping_size_ = 0;
  size_t guard_size_ = 0;
  void* stack_bottom_ = nullptr;
  size_t stack_size_ = 0;
  // AddressSanitizer's fake-stack handle while this fiber is switched out.
  void* fake_stack_ = nullptr;
};

}  // namespace vesqua::platform
