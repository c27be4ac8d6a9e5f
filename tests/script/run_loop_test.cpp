// The run loops: results, requests unwinding to the right loop, roll-backs,
// INIT blocks, CALL and RETURN, command values and the base commands that
// reach the host.
#include <gtest/gtest.h>

#include "base/exception_handle.h"
#include "interp_test_util.h"
#include "platform/debug_out.h"
#include "script/fiber_table.h"
#include "script/script_exception.h"
#include "script/snapshot.h"
#include "script/text_script.h"

namespace vesqua::script {
namespace {

// Adds one script and two helpers to the shared fixture, whose host counts frames and notes what
// scripts do to it. A request is raised from the host's frame callback, so it arrives in the
// middle of a waiting command and has to unwind from there to the run loop that handles it.
class RunTest : public test::ScriptTest {
 protected:
  // Compiles and runs the text as the outermost script; answers the result.
  int RunText(const std::string& text, const char* label = nullptr) {
    script.Start(text);
    return script.Run(label);
  }
  // A request thrown at the given frame of the main fiber.
  void RequestAt(int frame, int32_t code) {
    // Both values are captured by copy, because the callback is called after this function has
    // returned.
    host_.on_frame = [frame, code](int f) {
      // The test is for equality, so the request comes once per count. A test that wants it again
      // sets host_.frames back to 0 first.
      if (f == frame) throw ScriptException{code};
    };
  }

  test::TestScript script;
};

TEST_F(RunTest, NormalEndClearsTheGlobalsAfterTheLastLook) {
  EXPECT_EQ(RunText("%@A := 1 : %L := 2\n"), kRunEnded);
  // The host saw the globals before they were cleared. %L has no @ in its name and is not among
  // them.
  EXPECT_EQ(host_.globals_at_end, "%@A=1");
  EXPECT_EQ(Context().globals.Count(), 0);
  EXPECT_EQ(host_.history, std::vector<std::string>{"test.txt"});
  EXPECT_EQ(CurrentScript(), nullptr);
}

TEST_F(RunTest, ExitAndReturnOutsideCallSetTheExitState) {
  EXPECT_EQ(RunText("%@A := 1\nEXIT 7\n%@A := 2\n"), kRunEnded);
  // EXIT sets the request flag as well as the value, while the RETURN below sets only the value.
  EXPECT_EQ(Context().exit_request, 1);
  EXPECT_EQ(Context().exit_value, 7);
  EXPECT_EQ(host_.globals_at_end, "%@A=1");
  test::TestScript again;
  again.Start("RETURN 3\n%@A := 2\n");
  EXPECT_EQ(again.Run(nullptr), kRunEnded);
  EXPECT_EQ(Context().exit_request, 0);  // a new outermost run starts afresh
  EXPECT_EQ(Context().exit_value, 3);
  // The assignment after RETURN did not run, and %@A from the first run is gone too.
  EXPECT_EQ(host_.globals_at_end, "");
}

TEST_F(RunTest, RuntimeErrorsBecomeExceptionHandlesWithTheTraceLine) {
  platform::ScopedDebugCapture capture;
  try {
    RunText("%A := 1\n\n%B := %A / 0\n");
    FAIL() << "no error";
  } catch (const base::ExceptionHandle& e) {
    // The handle has the script's name and line in place of a C++ source position, so a handler
    // further out can report where the script failed.
    EXPECT_STREQ(e.Source, "test.txt");
    EXPECT_EQ(e.Line, 3);
    EXPECT_EQ(e.Type, 0);
    EXPECT_STREQ(e.Message, "0015: ゼロで割り算をしました");
  }
  EXPECT_EQ(capture.Text(), "test.txt(3): Runtime Error: 0015: ゼロで割り算をしました\n");
  EXPECT_EQ(script.LastError().line, 3);
  EXPECT_EQ(CurrentScript(), nullptr);  // put back although the run failed
}

TEST_F(RunTest, UndefinedLabelsFailAtTheirLine) {
  platform::ScopedDebugCapture capture;
  EXPECT_THROW(RunText("%@A := 1\nJUMP nowhere\n"), base::ExceptionHandle);
  EXPECT_EQ(capture.Text(),
            "test.txt(2): Runtime Error: 0003: ラベル (NOWHERE) が定義されていません\n");
  // A start label that names nothing fails before any record runs.
  capture.Clear();
  test::TestScript other;
  other.Start("INIT {\n%@I := 1\n}\n");
  EXPECT_THROW(other.Run("MISSING"), base::ExceptionHandle);
  EXPECT_EQ(Context().globals.Find(kVarInt, "@I"), nullptr);
  // A block left open names a label that is never defined.
  test::TestScript open;
  open.Start("IF 0 {\n%A := 1\n");
  EXPECT_THROW(open.Run(nullptr), base::ExceptionHandle);
}

TEST_F(RunTest, OnlyTheFirstInitBlockRunsAndOnlyOnce) {
  EXPECT_EQ(RunText("%@A := 1\nINIT {\n%@I := 10\n}\nINIT {\n%@J := 1\n}\n%@A += %@I\n"
                    "INIT {\n%@K := 1\n}\n%@A += 1\n"),
            kRunEnded);
  // %@A is 1 + 10 + 1. %@J and %@K are missing, so the second and third INIT blocks were passed
  // over.
  EXPECT_EQ(host_.globals_at_end, "%@A=12 %@I=10");
}

TEST_F(RunTest, CallPushesFramesAndCommandValuesReturnValues) {
  // EXIT 0 keeps the main part from running on into the routines below it.
  EXPECT_EQ(RunText("%@A := [CALL double N=4 (X=21)] + 1\n%@B := GETARGNUM(\"X\", 5)\n"
                    "%@C := [CURSOR NUMBER=5] : %@D := [CURSOR NUMBER=32] : %@E := [CURSOR]\n"
                    "CALL text (S=\"hi\")\nEXIT 0\n"
                    ":double\n%@N := GETARGNUM(\"x\", 0)\nRETURN GETARGNUM(\"X\", 0) * 2\n"
                    ":text\n$@T := GETARGSTR(\"s\", \"no\") . GETARGSTR(\"Q\", \"!\")\nRETURN\n"),
            kRunEnded);
  // %@A is 21 * 2 returned by the CALL, plus 1. %@B is the default 5, because the CALL's frame is
  // gone by then. %@N is 21 although "x" is in lower case. Cursor 32 answers -1 and is not taken,
  // since a bare CURSOR still answers 5. In $@T, "hi" is the argument found and "!" the default
  // for the one not passed.
  EXPECT_EQ(host_.globals_at_end,
            "$@T=\"hi!\" $@_LASTLABEL_=\"TEXT\" %@A=43 %@B=5 %@C=0 %@D=-1 %@E=5 %@N=21");
  EXPECT_TRUE(script.Frames().empty());
}

TEST_F(RunTest, ResetAndLoadEndTheRunWithASnapshot) {
  // The WAIT is long enough to still be going on in frame 2, so the request cuts it short and the
  // second assignment is not reached.
  RequestAt(2, kRequestReset);
  EXPECT_EQ(RunText("%@A := 1\nWAIT 100\n%@A := 2\n"), kRunReset);
  EXPECT_EQ(test::DumpMap(Context().snap.variables), "%@A=1");
  EXPECT_EQ(host_.globals_at_end, "%@A=1");
  // The host's frame count goes on from run to run, so it is set back for the next request to
  // match.
  host_.frames = 0;
  RequestAt(1, kRequestLoad);
  test::TestScript other;
  other.Start("%@B := 1\nWAIT 16\n%@B := 2\n");
  EXPECT_EQ(other.Run(nullptr), kRunLoad);
  EXPECT_EQ(test::DumpMap(Context().snap.variables), "%@B=1");
}

TEST_F(RunTest, NestedRunsPassResetAndLoadToTheirCaller) {
  script.files["sub.txt"] = "%@S := 1\nWAIT 16\n%@S := 2\n";
  RequestAt(1, kRequestReset);
  EXPECT_EQ(RunText("%@A := 1\nCALL SRC=\"sub.txt\"\n%@A := 2\n"), kRunReset);
  // The nested script shares the globals, so its %@S is there beside %@A. The assignments after
  // the interrupted commands are missing from both scripts.
  EXPECT_EQ(host_.globals_at_end, "%@A=1 %@S=1");
  host_.frames = 0;
  RequestAt(1, kRequestLoad);
  test::TestScript other;
  // Each script has its own set of files, so the second needs a copy to find sub.txt.
  other.files = script.files;
  other.Start("CALL SRC=\"sub.txt\"\n%@A := 2\n");
  EXPECT_EQ(other.Run(nullptr), kRunLoad);
}

TEST_F(RunTest, AnOrderlyQuitEndsOnlyTheOutermostRunQuietly) {
  host_.on_frame = [](int) {
    throw base::ExceptionHandle("src/app/frame.cpp", 1).Format(1, nullptr, "Quit");
  };
  EXPECT_EQ(RunText("%@A := 1\nWAIT 16\n%@A := 2\n"), kRunEnded);
  EXPECT_EQ(host_.globals_at_end, "%@A=1");
  test::TestScript nested;
  // With a depth of 1 the script counts as nested, and the quit passes through to its caller
  // instead of ending as kRunEnded.
  nested.SetDepth(1);
  nested.Start("WAIT 16\n");
  EXPECT_THROW(nested.Run(nullptr), base::ExceptionHandle);
}

TEST_F(RunTest, RollBackResumesAfterTheRollBackPointAnyNumberOfTimes) {
  // Frames 2 and 4 roll back; the run then goes on to its end.
  host_.on_frame = [](int f) {
    if (f == 2 || f == 4) RequestRollBack();
  };
  EXPECT_EQ(RunText("%@N := 5 : FLAG ON=1\nSYSTEM SUBSNAP\n%@N += 1 : %@M := 1 : FLAG ON=2\n"
                    "WAIT 16\nWAIT 16\n%@MODE := %SUBSNAPMODE : %@F := FLAG(1) + FLAG(2) * 10\n"),
            kRunEnded);
  // Two roll-backs make three passes over the lines after the point. Each starts again from %@N =
  // 5, so the result is 6 and not 8. %@MODE is 1 because the last pass came from a roll-back, and
  // %@F is 1 + 1 * 10 as both flags are set.
  EXPECT_EQ(host_.globals_at_end, "%@F=11 %@M=1 %@MODE=1 %@N=6");
  EXPECT_FALSE(host_.roll_back_enabled());
  // The end of the run also drops the roll-back point, so no resume command is left for a later
  // one.
  EXPECT_EQ(script.ResumeCommand(), nullptr);
  EXPECT_EQ(script.events, (std::vector<int>{kEventRollBack, kEventRollBack}));
}

TEST_F(RunTest, SubRecoverReturnsToThePointAsTheRequestDoes) {
  // From inside a CALL: the frames of the point come back, so the RETURN
  // that follows the point ends the script instead of returning.
  EXPECT_EQ(RunText("%@N := 1\nSYSTEM SUBSNAP\nIF %SUBSNAPMODE == 0 {\nCALL sub\n}\n"
                    "%@MODE := %SUBSNAPMODE\nRETURN\n%@AFTER := 1\n"
                    ":sub\n%@N := 2 : %@X := 1\nSYSTEM SUBRECOVER\n%@NEVER := 1\nRETURN\n"),
            kRunEnded);
  // After the return %SUBSNAPMODE is 1, so the IF does not call sub again. %@N is back to its
  // value at the point, %@X and the last label were set after it and are gone, and %@AFTER is
  // missing because RETURN ended the script.
  EXPECT_EQ(host_.globals_at_end, "%@MODE=1 %@N=1");
  EXPECT_EQ(script.events, std::vector<int>{kEventRollBack});
  EXPECT_TRUE(script.Frames().empty());
  // Without a point SUBRECOVER does nothing and sends nothing.
  test::TestScript other;
  other.Start("%@A := 1\nSYSTEM SUBRECOVER\n%@A := 2\n");
  EXPECT_EQ(other.Run(nullptr), kRunEnded);
  EXPECT_EQ(host_.globals_at_end, "%@A=2");
  EXPECT_TRUE(other.events.empty());
}

TEST_F(RunTest, RollBackWithoutAPointEndsTheRun) {
  RequestAt(1, kRequestRollBack);
  // Without a point there is nothing to resume, and the request ends the run like a normal end,
  // not as a reset.
  EXPECT_EQ(RunText("%@A := 1\nWAIT 16\n%@A := 2\n"), kRunEnded);
  EXPECT_EQ(host_.globals_at_end, "%@A=1");
}

TEST_F(RunTest, RollBackRestoresTheCallFramesOfItsPoint) {
  // The roll-back comes inside a CALL: that CALL's frame must not survive
  // it, or a later RETURN would go back to an old caller (%@AFTER 2).
  RequestAt(1, kRequestRollBack);
  EXPECT_EQ(RunText("%@AFTER := 0\nSYSTEM SUBSNAP\nCALL sub\n%@AFTER += 1\nRETURN\n"
                    ":sub\nWAIT 16\nRETURN\n"),
            kRunEnded);
  // On the second pass the CALL runs to its RETURN, the count goes from 0 to 1, and the last
  // RETURN finds no frame and ends the script.
  EXPECT_EQ(host_.globals_at_end, "$@_LASTLABEL_=\"SUB\" %@AFTER=1");
}

TEST_F(RunTest, AThreadRunTakesNoSnapshotForResetOrLoad) {
  RequestAt(1, kRequestReset);
  script.Start("%@A := 1\nWAIT 16\n");
  // Calling RunWithInit directly leaves out the work of the outermost Run. The result codes are
  // the same, but the snapshot's variables stay empty.
  EXPECT_EQ(script.RunWithInit(nullptr), kRunReset);
  host_.frames = 0;
  RequestAt(1, kRequestLoad);
  EXPECT_EQ(script.RunWithInit(nullptr), kRunLoad);
  EXPECT_EQ(Context().snap.variables.Count(), 0);
  host_.frames = 0;
  RequestAt(1, kRequestKill);
  // A kill request is answered with the same code as a reset.
  EXPECT_EQ(script.RunWithInit(nullptr), kRunReset);
  EXPECT_EQ(script.Call(nullptr, nullptr), kRunEnded);  // frame 2: no request
}

TEST_F(RunTest, EachRunPutsThePreviousCurrentInterpreterBack) {
  script.files["sub.txt"] = "WAIT 16\n";
  std::vector<TextScript*> seen;
  host_.on_frame = [&seen](int) { seen.push_back(CurrentScript()); };
  EXPECT_EQ(RunText("CALL SRC=\"sub.txt\"\nWAIT 16\n"), kRunEnded);
  // ASSERT comes before the indexing below. One entry belongs to the WAIT in the nested script,
  // the other to the WAIT after it.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0], &script);  // the nested interpreter
  EXPECT_EQ(seen[1], &script);
  EXPECT_EQ(CurrentScript(), nullptr);
}

TEST_F(RunTest, ACallbackLeavesNoFrameBehindHoweverItEnds) {
  script.Start(
      "EXIT 0\n:cb\n%@V := GETARGNUM(\"X\", 0)\nEXIT 1\n"
      ":bad\n%@W := GETARGNUM(\"X\", 0) / 0\n:ok\nRETURN GETARGNUM(\"X\", 0) + 1\n");
  // Builds a fresh entry for each call; the test keeps no pointer to it and does not free it.
  auto arguments = [] { return new ParamEntry("X", MakeIntNode(5)); };
  // Stands for a CALL already in progress. Starting from one frame shows both faults: a count of 2
  // would mean a frame left behind, a count of 0 one too many taken.
  script.Frames().push_back(CallFrame{nullptr, nullptr});
  // EXIT ends the chain without taking the frame.
  EXPECT_EQ(script.CallWithArgs("CB", arguments(), nullptr), kRunEnded);
  EXPECT_EQ(script.Frames().size(), 1u);
  platform::ScopedDebugCapture capture;
  EXPECT_THROW(script.CallWithArgs("BAD", arguments(), nullptr), base::ExceptionHandle);
  EXPECT_EQ(script.Frames().size(), 1u);
  ExprNode result;
  EXPECT_EQ(script.CallWithArgs("OK", arguments(), &result), kRunEnded);
  // RETURN leaves its value in the node passed in: the argument 5 plus 1.
  EXPECT_EQ(result.value.integer, 6);
  EXPECT_EQ(script.Frames().size(), 1u);
  // The globals are still there, since these calls do not clear them as an outermost run does. @W
  // is missing because its division failed before the assignment.
  EXPECT_EQ(test::DumpMap(Context().globals), "$@_LASTLABEL_=\"OK\" %@V=5");
}

// Counts the waits and their flags.
class WaitHost : public test::FakeHost {
 public:
  uint32_t WaitInputTime(uint32_t ms, int flags) override {
    waits.push_back(std::to_string(ms) + "/" + std::to_string(flags));
    // Returning at once, without running frames, keeps the test from really waiting.
    return 0;
  }
  std::vector<std::string> waits;
};

TEST_F(RunTest, WaitMouseAndHyperJumpGoThroughTheHost) {
  WaitHost host;
  Context().host = &host;
  platform::ScopedDebugCapture capture;
  EXPECT_EQ(RunText("WAIT 250\nWAIT 0\nWAIT -3 CANCEL=0\nMOUSE POS=[3, 4]\nMOUSE POS=[5]\n"
                    "HYPERJUMP \"https://example.com/\"\nHYPERJUMP \"cmd.exe\"\n"),
            kRunEnded);
  // A time of 0 or less becomes 1000 ms. CANCEL=0 turns the flags from 3 to 0.
  EXPECT_EQ(host.waits, (std::vector<std::string>{"250/3", "1000/3", "1000/0"}));
  // POS=[5] has only one coordinate, so it moves nothing and raises no error.
  EXPECT_EQ(host.pointer_moves, (std::vector<std::pair<int, int>>{{3, 4}}));
  EXPECT_EQ(host.opened_urls, std::vector<std::string>{"https://example.com/"});
  // The refused target is only traced. It is not passed to the host, and the run still ends
  // normally.
  EXPECT_EQ(capture.Text(), "HYPERJUMP: refused 'cmd.exe'\n");
}

}  // namespace
}  // namespace vesqua::script
