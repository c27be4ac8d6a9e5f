// The fiber table and script threads: turns in slot order, 16 slots, kill
// requests, threads ending by errors, the end-of-run wait, and a thread's
// recursion stopped by its stack guard.
#include "script/fiber_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "interp_test_util.h"
#include "platform/debug_out.h"
#include "script/script_exception.h"
#include "script/script_thread.h"
#include "script/text_script.h"
#include "test_support.h"

namespace vesqua::script {
namespace {

using FiberTableTest = test::ScriptTest;

std::string* g_log = nullptr;  // where the procedures below write

// Ends at once, except in slots 3 and 7 ("3", "7"): those take two more
// turns first, logging each.
void SlotProc(intptr_t slot) {
  *g_log += std::to_string(slot);
  if (slot != 3 && slot != 7) return;
  for (int turn = 0; turn < 2; ++turn) {
    EXPECT_EQ(FiberYield(), 0);
    *g_log += std::to_string(slot);
  }
}

TEST_F(FiberTableTest, YieldGoesOnInSlotOrder) {
  std::string log;
  g_log = &log;
  EXPECT_EQ(FiberYield(), 1);  // fibers off
  FiberInit();
  EXPECT_EQ(FiberYield(), 1);  // only the main fiber: no switch
  for (intptr_t i = 1; i <= 7; ++i) ASSERT_NE(FiberCreate(&SlotProc, i), nullptr);
  EXPECT_EQ(FiberYield(), 1);
  EXPECT_EQ(log, "1234567");
  // Left in slots 3 and 7: one turn each per yield of the main fiber.
  log += "|";
  FiberYield();
  log += "|";
  FiberYield();
  EXPECT_EQ(log, "1234567|37|37");
  EXPECT_EQ(Context().fibers.Slot(3).fiber, nullptr);
}

void Waiter(intptr_t turns) {
  for (intptr_t i = 0; i < turns; ++i) FiberYield();
}

TEST_F(FiberTableTest, FifteenThreadsAtMostAndSlotsAreReused) {
  FiberInit();
  std::vector<platform::Fiber*> fibers;
  for (int i = 0; i < 15; ++i) fibers.push_back(FiberCreate(&Waiter, i == 0 ? 0 : 5));
  for (platform::Fiber* f : fibers) ASSERT_NE(f, nullptr);
  EXPECT_EQ(FiberCreate(&Waiter, 0), nullptr);
  EXPECT_EQ(FiberState(fibers[0]), 1);
  FiberYield();  // slot 1 ends at once, the others wait
  EXPECT_EQ(FiberState(fibers[0]), 0);
  EXPECT_EQ(FiberState(fibers[1]), 2);
  platform::Fiber* again = FiberCreate(&Waiter, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Context().fibers.Slot(1).fiber, again);
  for (int i = 0; i < 6; ++i) FiberYield();
  for (int i = 1; i < 16; ++i) EXPECT_EQ(Context().fibers.Slot(i).fiber, nullptr) << i;
  EXPECT_EQ(FiberState(nullptr), 0);
}

void Killable(intptr_t) {
  *g_log += "start ";
  try {
    EXPECT_NE(FiberCurrent(), nullptr);
    FiberYield();
    *g_log += "after ";
  } catch (const ScriptException& e) {
    *g_log += "killed " + std::to_string(e.code);
  }
}

TEST_F(FiberTableTest, AKilledThreadRunsToItsFirstYieldAndEnds) {
  std::string log;
  g_log = &log;
  FiberInit();
  EXPECT_EQ(FiberCurrent(), nullptr);
  platform::Fiber* f = FiberCreate(&Killable, 0);
  FiberSetState(f, FiberTable::kKill);
  FiberYield();
  EXPECT_EQ(log, "start killed 3");
  EXPECT_EQ(FiberState(f), 0);
  FiberSetState(f, FiberTable::kKill);  // gone: nothing happens
}

void Throws(intptr_t) {
  throw std::runtime_error("out of a fiber");
}

TEST_F(FiberTableTest, AnExceptionEndsOnlyItsFiber) {
  platform::ScopedDebugCapture capture;
  FiberInit();
  platform::Fiber* f = FiberCreate(&Throws, 0);
  EXPECT_EQ(FiberYield(), 1);
  EXPECT_EQ(FiberState(f), 0);
  EXPECT_EQ(capture.Text(), "script fiber 1: ended by an exception\n");
}

class ThreadTest : public test::ScriptTest {
 protected:
  void SetUp() override {
    test::ScriptTest::SetUp();
    FiberInit();
  }
  int RunText(const std::string& text) {
    script.Start(text);
    return script.Run(nullptr);
  }
  test::TestScript script;
};

TEST_F(ThreadTest, ThreadsTakeTurnsAndAreKilledAtTheEnd) {
  EXPECT_EQ(RunText("$@LOG := \"\"\nFORK a NAME=\"a\"\nFORK b NAME=\"b\"\n%I := 0\n"
                    "WHILE %I < 3 {\n$@LOG := $@LOG . \"m\"\nWAIT 16\n%I += 1\n}\nEXIT 0\n"
                    ":a\nWHILE 1 {\n$@LOG := $@LOG . \"a\"\nWAIT 16\n}\n"
                    ":b\nWHILE 1 {\n$@LOG := $@LOG . \"b\"\nWAIT 16\n}\n"),
            kRunEnded);
  EXPECT_EQ(host_.globals_at_end, "$@LOG=\"mabmabmab\" $@_LASTLABEL_=\"B\"");
  for (int i = 1; i < 16; ++i) EXPECT_EQ(Context().fibers.Slot(i).fiber, nullptr) << i;
  EXPECT_EQ(Context().forks, nullptr);
}

TEST_F(ThreadTest, KillWithWaitRunsTheEndLabelFirst) {
  EXPECT_EQ(RunText("$@LOG := \"\"\nFORK t NAME=\"t\" ENDLABEL=fin\nWAIT 16\n"
                    "KILL NAME=\"t\" WAIT=1\n$@LOG := $@LOG . \"k\"\nEXIT 0\n"
                    ":t\nWHILE 1 {\n$@LOG := $@LOG . \"t\"\nWAIT 16\n}\n"
                    ":fin\n$@LOG := $@LOG . \"e\"\n"),
            kRunEnded);
  EXPECT_EQ(host_.globals_at_end, "$@LOG=\"ttek\" $@_LASTLABEL_=\"FIN\"");
}

TEST_F(ThreadTest, AnErrorEndsOnlyItsThread) {
  platform::ScopedDebugCapture capture;
  EXPECT_EQ(RunText("FORK bad NAME=\"bad\"\nWAIT 16\nWAIT 16\n%@DONE := 1\nEXIT 0\n"
                    ":bad\n%X := 1\n%X := %ZERO\n"),
            kRunEnded);
  EXPECT_EQ(host_.thread_errors,
            std::vector<std::string>{"test.txt(8): 変数が存在しません。(%ZERO)"});
  EXPECT_EQ(host_.globals_at_end, "$@_LASTLABEL_=\"BAD\" %@DONE=1");
}

TEST_F(ThreadTest, AKillInsideANestedRunEndsTheThreadWithoutASnapshot) {
  script.files["sub.txt"] = "$@LOG := $@LOG . \"s\"\nWHILE 1 {\nWAIT 16\n}\n";
  EXPECT_EQ(RunText("$@LOG := \"\"\nFORK t NAME=\"t\"\nWAIT 16\nKILL NAME=\"t\" WAIT=1\n"
                    "$@LOG := $@LOG . \"k\"\nEXIT 0\n"
                    ":t\nCALL SRC=\"sub.txt\"\n$@LOG := $@LOG . \"never\"\n"),
            kRunEnded);
  EXPECT_EQ(host_.globals_at_end, "$@LOG=\"sk\" $@_LASTLABEL_=\"T\"");
  EXPECT_EQ(Context().snap.variables.Count(), 0);
}

TEST_F(ThreadTest, ANamedThreadWithoutAFiberIsNeverRegistered) {
  // Fifteen fibers already take every slot.
  for (int i = 0; i < 15; ++i) ASSERT_NE(FiberCreate(&Waiter, 3), nullptr);
  bool registered = true;
  host_.on_frame = [&registered](int) {
    registered = Context().forks && Context().forks->count("x") > 0;
  };
  EXPECT_EQ(RunText("FORK t NAME=\"x\"\nWAIT 16\n:t\n"), kRunEnded);
  EXPECT_FALSE(registered);
  for (int i = 0; i < 4; ++i) FiberYield();
}

TEST_F(ThreadTest, TheEndOfRunWaitDropsEntriesWithoutAFiber) {
  test::MemoryScript ghost;  // registered, but no fiber ever ran it
  host_.on_frame = [&ghost](int) { (*Context().forks)["ghost"] = &ghost; };
  EXPECT_EQ(RunText("WAIT 16\n%@A := 1\n"), kRunEnded);
  EXPECT_EQ(host_.globals_at_end, "%@A=1");
}

// A thread whose script calls itself as a value without end; exits 42 when
// the fault is in its stack guard.
void RecurseInAThread() {
  vesqua::test::ExitOnGuardFault();
  Context().forks = std::make_unique<std::map<std::string, TextScript*>>();
  auto* thread = new test::TestScript;
  thread->Start(":r\n%A := [CALL r]\n");
  if (!StartScriptThread(thread, nullptr)) _exit(44);
  vesqua::test::SetGuardRegion(thread->ThreadFiber()->GuardPage(),
                               thread->ThreadFiber()->GuardSize());
  FiberYield();
  _exit(0);
}

TEST_F(ThreadTest, DeepRecursionInAThreadStopsAtItsGuard) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RecurseInAThread(), ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace vesqua::script
