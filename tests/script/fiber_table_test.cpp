// The fiber table and script threads: turns in slot order, 16 slots, kill
// requests, threads ending by errors, the end-of-run wait, and a thread's
// recursion stopped by its stack guard.
#include "script/fiber_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "interp_test_util.h"
#include "platform/debug_out.h"
#include "script/script_exception.h"
#include "script/script_thread.h"
#include "script/snapshot.h"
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
  for (intptr_t i = 1; i <= 7; ++i) ASSERT_NE(FiberCreate(&SlotProc, i), kNoFiber);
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
  std::vector<FiberId> fibers;
  for (int i = 0; i < 15; ++i) fibers.push_back(FiberCreate(&Waiter, i == 0 ? 0 : 5));
  for (FiberId f : fibers) ASSERT_NE(f, kNoFiber);
  EXPECT_EQ(FiberCreate(&Waiter, 0), kNoFiber);
  EXPECT_EQ(FiberState(fibers[0]), 1);
  FiberYield();  // slot 1 ends at once, the others wait
  EXPECT_EQ(FiberState(fibers[0]), 0);
  EXPECT_EQ(FiberState(fibers[1]), 2);
  FiberId again = FiberCreate(&Waiter, 0);
  ASSERT_NE(again, kNoFiber);
  EXPECT_EQ(Context().fibers.Slot(1).serial, again);
  for (int i = 0; i < 6; ++i) FiberYield();
  for (int i = 1; i < 16; ++i) EXPECT_EQ(Context().fibers.Slot(i).fiber, nullptr) << i;
  EXPECT_EQ(FiberState(kNoFiber), 0);
}

void Killable(intptr_t) {
  *g_log += "start ";
  try {
    EXPECT_NE(FiberCurrent(), kNoFiber);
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
  EXPECT_EQ(FiberCurrent(), kNoFiber);
  FiberId f = FiberCreate(&Killable, 0);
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
  FiberId f = FiberCreate(&Throws, 0);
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
  for (int i = 0; i < 15; ++i) ASSERT_NE(FiberCreate(&Waiter, 3), kNoFiber);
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

// Logs, at every frame wait of every fiber, the slot and the file of the
// fiber's current interpreter ("-" for none).
class CurrentLogHost : public test::FakeHost {
 public:
  int WaitFrame() override {
    TextScript* current = CurrentScript();
    log += std::to_string(Context().fibers.CurrentSlot()) + ":" +
           (current ? current->FileName() : "-") + " ";
    return FakeHost::WaitFrame();
  }
  std::string log;
};

TEST_F(ThreadTest, EachFiberKeepsItsOwnCurrentInterpreter) {
  // The main script and a thread each run a called script file; the main
  // one's ends first. Each fiber must come back to its own interpreter,
  // never to one of the other fiber's (freed by then).
  CurrentLogHost host;
  Context().host = &host;
  script.files["m.txt"] = "WAIT 16\nWAIT 16\n";
  script.files["t.txt"] = "WAIT 16\nWAIT 16\nWAIT 16\n";
  EXPECT_EQ(RunText("FORK t NAME=\"t\"\nCALL SRC=\"m.txt\"\nWAIT 16\nWAIT 16\nWAIT 16\nEXIT 0\n"
                    ":t\nCALL SRC=\"t.txt\"\nWHILE 1 {\nWAIT 16\n}\n"),
            kRunEnded);
  EXPECT_EQ(host.log,
            "0:m.txt 1:t.txt 0:m.txt 1:t.txt 0:test.txt 1:t.txt 0:test.txt 1:- 0:test.txt 1:- "
            "1:- ");
  EXPECT_EQ(CurrentScript(), nullptr);
}

TEST_F(ThreadTest, ARollBackPointOfAThreadDropsTheRequest) {
  // The thread's SUBSNAP takes the point over from the main script's; the
  // request at frame 2 must neither end nor roll back the main script.
  platform::ScopedDebugCapture capture;
  host_.on_frame = [](int f) {
    if (f == 2) RequestRollBack();
  };
  EXPECT_EQ(RunText("%@N := 0\nSYSTEM SUBSNAP\nFORK t NAME=\"t\"\nWAIT 16\nWAIT 16\n"
                    "%@N += 1\nWAIT 16\n%@DONE := 1\nEXIT 0\n"
                    ":t\nSYSTEM SUBSNAP\nWHILE 1 {\nWAIT 16\n}\n"),
            kRunEnded);
  EXPECT_EQ(host_.globals_at_end, "$@_LASTLABEL_=\"T\" %@DONE=1 %@N=1");
  EXPECT_EQ(capture.Text(),
            "roll-back request dropped: the roll-back point belongs to a script thread\n");
  EXPECT_TRUE(script.events.empty());
}

TEST_F(ThreadTest, DroppedThreadsReleaseTheirInterpreters) {
  // An error ends the main script while a named and an unnamed thread loop
  // and a third never ran: the next table reset drops them all, their
  // stacks unwound and their interpreters deleted (LeakSanitizer sees the
  // rest).
  int live = 0;
  script.live = &live;
  platform::ScopedDebugCapture capture;
  EXPECT_THROW(RunText("FORK loop NAME=\"n\"\nFORK loop\nWAIT 16\nFORK loop\n%@X := %MISSING\n"
                       ":loop\n$S := \"a text long enough to live on the heap, not inline\"\n"
                       "ARRAY %A[100]\nWHILE 1 {\nWAIT 16\n}\n"),
               base::ExceptionHandle);
  EXPECT_EQ(live, 3);
  FiberInit();
  EXPECT_EQ(live, 0);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(Context().fibers.Slot(i).fiber, nullptr) << i;
  // A reset of the context drops them the same way.
  test::TestScript other;
  other.live = &live;
  other.Start("FORK loop\nWAIT 16\nEXIT 0\n:loop\nWHILE 1 {\nWAIT 16\n}\n");
  EXPECT_EQ(other.Run(nullptr), kRunEnded);
  EXPECT_EQ(live, 1);
  Context().Reset();
  EXPECT_EQ(live, 0);
  Context().host = &host_;
}

TEST_F(ThreadTest, ALongOperandChainEndsOnlyItsThread) {
  std::string chain = "%A";
  for (int i = 1; i < 10000; ++i) chain += " + %A";
  platform::ScopedDebugCapture capture;
  EXPECT_EQ(RunText("FORK t NAME=\"t\"\nWAIT 16\n%@DONE := 1\nEXIT 0\n:t\n%A := 1\n%B := " + chain +
                    "\n"),
            kRunEnded);
  EXPECT_EQ(host_.thread_errors,
            std::vector<std::string>{"test.txt(7): 式の入れ子が深すぎます。(1000)"});
  EXPECT_EQ(host_.globals_at_end, "$@_LASTLABEL_=\"T\" %@DONE=1");
}

// A thread whose script calls itself as a value without end; exits 42 when
// the fault is in its stack guard.
void RecurseInAThread() {
  vesqua::test::ExitOnGuardFault();
  Context().forks = std::make_unique<std::map<std::string, TextScript*>>();
  auto* thread = new test::TestScript;
  thread->Start(":r\n%A := [CALL r]\n");
  if (!StartScriptThread(thread, nullptr)) _exit(44);
  const platform::Fiber* fiber = Context().fibers.FiberOf(thread->ThreadFiber());
  vesqua::test::SetGuardRegion(fiber->GuardPage(), fiber->GuardSize());
  FiberYield();
  _exit(0);
}

TEST_F(ThreadTest, DeepRecursionInAThreadStopsAtItsGuard) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RecurseInAThread(), ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace vesqua::script
