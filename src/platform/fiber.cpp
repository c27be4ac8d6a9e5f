// Fibers on ucontext with mapped stacks and a guard region, annotated for
// AddressSanitizer.
#include "platform/fiber.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define VESQUA_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESQUA_FIBER_ASAN 1
#endif
#endif

#if defined(VESQUA_FIBER_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif

namespace vesqua::platform {
namespace {

// Below every stack: large enough that no single frame steps over it.
constexpr size_t kGuardSize = 64 * 1024;

#if defined(VESQUA_FIBER_ASAN)
// Instrumented frames are several times larger.
constexpr size_t kStackFactor = 4;
#else
constexpr size_t kStackFactor = 1;
#endif

size_t PageSize() {
  long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

size_t RoundUp(size_t n, size_t unit) {
  return (n + unit - 1) / unit * unit;
}

}  // namespace

struct Fiber::Context {
  ucontext_t uc;
};

Fiber::Fiber() : context_(new Context{}) {}

Fiber::~Fiber() {
  if (mapping_) munmap(mapping_, mapping_size_);
}

std::unique_ptr<Fiber> Fiber::ForThread() {
  std::unique_ptr<Fiber> fiber(new Fiber);
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0) {
      fiber->stack_bottom_ = low;
      fiber->stack_size_ = size;
    }
    pthread_attr_destroy(&attr);
  }
  return fiber;
}

std::unique_ptr<Fiber> Fiber::Create(Entry entry, void* data, size_t stack_size) {
  size_t page = PageSize();
  size_t size = RoundUp(stack_size > kMinStackSize ? stack_size : kMinStackSize, page);
  if (stack_size == 0) size *= kStackFactor;
  size_t guard = RoundUp(kGuardSize, page);
  void* mapping = mmap(nullptr, guard + size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  std::unique_ptr<Fiber> fiber(new Fiber);
  fiber->mapping_ = mapping;
  fiber->mapping_size_ = guard + size;
  // Stacks grow down: the guard lies below the lowest usable byte.
  if (mprotect(mapping, guard, PROT_NONE) != 0) return nullptr;
  fiber->guard_size_ = guard;
  fiber->stack_bottom_ = static_cast<char*>(mapping) + guard;
  fiber->stack_size_ = size;
  fiber->entry_ = entry;
  fiber->data_ = data;
  ucontext_t& uc = fiber->context_->uc;
  if (getcontext(&uc) != 0) return nullptr;
  uc.uc_stack.ss_sp = fiber->stack_bottom_;
  uc.uc_stack.ss_size = size;
  uc.uc_link = nullptr;
  // makecontext passes int arguments only: the pointer goes in two halves.
  auto address = reinterpret_cast<uintptr_t>(fiber.get());
  makecontext(&uc, reinterpret_cast<void (*)(void)>(&Fiber::Trampoline), 2,
              static_cast<unsigned>(address >> 32), static_cast<unsigned>(address & 0xFFFFFFFFu));
  return fiber;
}

void Fiber::Trampoline(unsigned high, unsigned low) {
  auto* self =
      reinterpret_cast<Fiber*>((static_cast<uintptr_t>(high) << 32) | static_cast<uintptr_t>(low));
#if defined(VESQUA_FIBER_ASAN)
  __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
#endif
  self->entry_(self->data_);
  // An entry must switch away for good instead of returning.
  std::abort();
}

void Fiber::Enter(Fiber& from, Fiber& to, bool from_finished) {
#if defined(VESQUA_FIBER_ASAN)
  __sanitizer_start_switch_fiber(from_finished ? nullptr : &from.fake_stack_, to.stack_bottom_,
                                 to.stack_size_);
#else
  (void)from_finished;
#endif
  swapcontext(&from.context_->uc, &to.context_->uc);
#if defined(VESQUA_FIBER_ASAN)
  __sanitizer_finish_switch_fiber(from.fake_stack_, nullptr, nullptr);
#endif
}

void Fiber::Switch(Fiber& from, Fiber& to) {
  Enter(from, to, false);
}

void Fiber::SwitchAway(Fiber& from, Fiber& to) {
  Enter(from, to, true);
  std::abort();  // a finished fiber is never entered again
}

}  // namespace vesqua::platform
