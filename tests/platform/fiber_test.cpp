// Fibers: switching back and forth, exceptions inside fibers, finished
// fibers, and a stack overflow stopped by the guard region.
#include "platform/fiber.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "test_support.h"

namespace vesqua::platform {
namespace {

struct PingPong {
  Fiber* main = nullptr;
  Fiber* self = nullptr;
  std::string* log = nullptr;
  char name = '?';
  int turns = 0;
};

void PingPongEntry(void* data) {
  auto* p = static_cast<PingPong*>(data);
  for (int i = 0; i < p->turns; ++i) {
    *p->log += p->name;
    Fiber::Switch(*p->self, *p->main);
  }
  *p->log += '.';
  Fiber::SwitchAway(*p->self, *p->main);
}

TEST(Fiber, SwitchesBackAndForthAndEndsForGood) {
  std::unique_ptr<Fiber> main = Fiber::ForThread();
  std::string log;
  PingPong a{main.get(), nullptr, &log, 'a', 2};
  PingPong b{main.get(), nullptr, &log, 'b', 1};
  std::unique_ptr<Fiber> fa = Fiber::Create(&PingPongEntry, &a);
  std::unique_ptr<Fiber> fb = Fiber::Create(&PingPongEntry, &b);
  ASSERT_TRUE(fa && fb);
  a.self = fa.get();
  b.self = fb.get();
  for (int round = 0; round < 2; ++round) {
    log += 'm';
    Fiber::Switch(*main, *fa);
    Fiber::Switch(*main, *fb);
  }
  log += 'm';
  Fiber::Switch(*main, *fa);
  EXPECT_EQ(log, "mabma.m.");
  // Both have switched away for good: they may go now.
  fa.reset();
  fb.reset();
}

TEST(Fiber, StacksAreLargeWithAGuardBelow) {
  std::unique_ptr<Fiber> fiber = Fiber::Create(&PingPongEntry, nullptr, 100);
  ASSERT_TRUE(fiber);
  EXPECT_GE(fiber->StackSize(), Fiber::kMinStackSize);
  EXPECT_GE(fiber->GuardSize(), 4096u);
  EXPECT_EQ(static_cast<const char*>(fiber->GuardPage()) + fiber->GuardSize(),
            fiber->StackBottom());
}

struct Thrower {
  Fiber* main = nullptr;
  Fiber* self = nullptr;
  std::string caught;
};

void ThrowerEntry(void* data) {
  auto* t = static_cast<Thrower*>(data);
  try {
    // A switch inside a try block (not inside a handler) is allowed.
    Fiber::Switch(*t->self, *t->main);
    throw std::runtime_error("inside");
  } catch (const std::exception& e) {
    t->caught = e.what();
  }
  Fiber::SwitchAway(*t->self, *t->main);
}

TEST(Fiber, ExceptionsStayInTheirFiber) {
  std::unique_ptr<Fiber> main = Fiber::ForThread();
  Thrower t;
  t.main = main.get();
  std::unique_ptr<Fiber> fiber = Fiber::Create(&ThrowerEntry, &t);
  t.self = fiber.get();
  Fiber::Switch(*main, *fiber);
  // The main fiber throws and catches while the other waits inside a try.
  try {
    throw std::logic_error("main");
  } catch (const std::logic_error&) {
  }
  Fiber::Switch(*main, *fiber);
  EXPECT_EQ(t.caught, "inside");
}

int Recurse(int depth) {
  if (depth == INT32_MAX) return 0;  // never: the guard stops it first
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return Recurse(depth + 1) + frame[0];
}

struct Deep {
  Fiber* main = nullptr;
  Fiber* self = nullptr;
};

void DeepEntry(void* data) {
  auto* d = static_cast<Deep*>(data);
  Recurse(0);
  Fiber::SwitchAway(*d->self, *d->main);
}

// Runs a fiber that recurses without end; answers through the exit code
// whether the fault hit the guard region (42).
void OverflowInAFiber() {
  vesqua::test::ExitOnGuardFault();
  std::unique_ptr<Fiber> main = Fiber::ForThread();
  Deep d;
  d.main = main.get();
  std::unique_ptr<Fiber> fiber = Fiber::Create(&DeepEntry, &d);
  d.self = fiber.get();
  vesqua::test::SetGuardRegion(fiber->GuardPage(), fiber->GuardSize());
  Fiber::Switch(*main, *fiber);
  _exit(0);
}

TEST(FiberDeathTest, DeepRecursionStopsAtTheGuard) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OverflowInAFiber(), ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace vesqua::platform
