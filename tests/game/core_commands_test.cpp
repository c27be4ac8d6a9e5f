// CALL with a source file: the value it yields, whether the callers' chain
// goes on and which request reaches the caller, for every way the called
// script ends; the scene stays the outermost run's. CallWithArgs: the
// arguments freed on every path, the requests raised again after that.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_script.h"
#include "game_test_support.h"
#include "platform/debug_out.h"
#include "scene/layer.h"
#include "scene/screen_root.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/script_exception.h"
#include "script/script_text.h"
#include "script/script_thread.h"
#include "script/snapshot.h"

namespace vesqua::game {
namespace {

using script::ScriptCommand;

// SYSTEM statements stand in for what the frame and SYSTEM would do.
ScriptCommand* Throw(int32_t code) {
  throw script::ScriptException{code};
}
ScriptCommand* Reset(GameCommand&, GameScene&, script::ExprNode*) {
  return Throw(script::kRequestReset);
}
ScriptCommand* Load(GameCommand&, GameScene&, script::ExprNode*) {
  return Throw(script::kRequestLoad);
}
// The roll-back request, once per test.
ScriptCommand* RollBack(GameCommand& c, GameScene&, script::ExprNode*) {
  std::vector<std::string>& log = test::SpyLog();
  if (std::find(log.begin(), log.end(), "rolled back") != log.end()) return c.NextCommand();
  log.push_back("rolled back");
  return Throw(script::kRequestRollBack);
}
ScriptCommand* SubSnap(GameCommand& c, GameScene&, script::ExprNode*) {
  script::TakeSubSnap(c.Script());
  c.Script()->SetResumeCommand(c.NextCommand());
  c.Script()->Locals().SetInt("SUBSNAPMODE", 0);
  return c.NextCommand();
}
ScriptCommand* Screen(GameCommand&, GameScene&, script::ExprNode*) {
  script::Context().exit_request = 2;
  script::Context().exit_value = 1;
  return nullptr;
}
// Notes the depth and the game root the statement sees.
ScriptCommand* Probe(GameCommand& c, GameScene& scene, script::ExprNode*) {
  test::SpyLog().push_back(
      "depth " + std::to_string(c.Script()->Depth()) + " root " +
      (scene.GameRoot() ? std::to_string(reinterpret_cast<intptr_t>(scene.GameRoot())) : "none"));
  return c.NextCommand();
}
// Calls "CB" with X=5; the callback's RETURN value goes to %@CB.
ScriptCommand* Callback(GameCommand& c, GameScene&, script::ExprNode*) {
  script::ExprNode result;
  result.SetInt(-1);
  c.Game().CallWithArgs("CB", new script::ParamEntry("X", script::MakeIntNode(5)), &result);
  script::Context().globals.SetInt("@CB", result.value.integer);
  return c.NextCommand();
}

constexpr GameCommandRow kSpyRows[] = {
    {"SYSTEM RESET", script::kCmdSystem, 0, Reset},
    {"SYSTEM LOAD", script::kCmdSystem, 1, Load},
    {"SYSTEM STATUS", script::kCmdSystem, 4, Probe},
    {"SYSTEM RANDOMINIT", script::kCmdSystem, 5, Callback},
    {"SYSTEM SUBSNAP", script::kCmdSystem, 6, SubSnap},
    {"SYSTEM REPORT", script::kCmdSystem, 11, RollBack},
    {"SYSTEM SCREEN", script::kCmdSystem, 13, Screen},
};

class CallSourceTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    UseFamilies({{"SPIES", kSpyRows, {}}});
    save_.SetPendingLoadSlot(3);
  }
  // Runs main.txt as the outermost run; the globals it left.
  int RunMain(const std::string& text) {
    WriteScript("main.txt", text);
    GameScript script;
    script.Compile(script::LoadScriptText("main.txt"), "main.txt");
    return script.Run(nullptr);
  }
};

TEST_F(CallSourceTest, EveryEndOfTheCalledScript) {
  struct Case {
    const char* name;
    const char* sub;
    const char* arguments;  // "" or " (X=1)"
    int result;
    const char* plain;  // the globals after "CALL ...", then after "%@V := [CALL ...]"
    const char* value;
  };
  const Case cases[] = {
      {"end", "%@S := 1\n", "", 0, "%@A=1 %@B=1 %@S=1", "%@A=1 %@B=1 %@S=1 %@V=0"},
      // The plain statement ends the caller's chain too; a value is only
      // the exit value.
      {"exit", "EXIT 7\n%@S := 1\n", "", 0, "%@B=1", "%@A=1 %@B=1 %@V=7"},
      // Outside any CALL the RETURN's value becomes the exit value.
      {"return", "%@X := GETARGNUM(\"X\", 0)\nRETURN 5\n", "", 0, "%@A=1 %@B=1 %@X=0",
       "%@A=1 %@B=1 %@V=5 %@X=0"},
      // The CALL's own frame takes it: the exit value stays.
      {"return with arguments", "%@X := GETARGNUM(\"X\", 0)\nRETURN 5\n", " (X=1)", 0,
       "%@A=1 %@B=1 %@X=1", "%@A=1 %@B=1 %@V=0 %@X=1"},
      {"reset", "%@S := 1\nSYSTEM RESET\n%@T := 1\n", "", 1, "%@B=1 %@S=1", "%@B=1 %@S=1"},
      {"load", "%@S := 1\nSYSTEM LOAD\n%@T := 1\n", "", 2 + 3, "%@B=1 %@S=1", "%@B=1 %@S=1"},
      // Its own point: the called script resumes there and ends.
      {"roll back to its point",
       "%@S := 9\nSYSTEM SUBSNAP\n%@S := %SUBSNAPMODE\nSYSTEM REPORT\n%@T := %SUBSNAPMODE\n", "", 0,
       "%@A=1 %@B=1 %@S=1 %@T=1", "%@A=1 %@B=1 %@S=1 %@T=1 %@V=0"},
      // No point: the called run ends, the caller goes on.
      {"roll back without a point", "%@S := 1\nSYSTEM REPORT\n%@T := 1\n", "", 0,
       "%@A=1 %@B=1 %@S=1", "%@A=1 %@B=1 %@S=1 %@V=0"},
      {"screen request", "%@S := 1\nSYSTEM SCREEN\n%@T := 1\n", "", 0, "%@B=1 %@S=1",
       "%@A=1 %@B=1 %@S=1 %@V=1"},
  };
  for (const Case& c : cases) {
    for (bool value : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (value ? " as a value" : ""));
      test::SpyLog().clear();
      WriteScript("sub.txt", c.sub);
      const std::string call = std::string("CALL SRC=\"sub.txt\"") + c.arguments;
      EXPECT_EQ(RunMain("%@B := 1\n" + (value ? "%@V := [" + call + "]" : call) + "\n%@A := 1\n"),
                c.result);
      EXPECT_EQ(host_.globals, value ? c.value : c.plain);
    }
  }
}

TEST_F(CallSourceTest, ACallWithArgumentsRunsTwiceInALoop) {
  // The arguments are evaluated where GETARGNUM asks: in the called script.
  WriteScript("sub.txt", "%@SUM += GETARGNUM(\"X\", 0)\n");
  EXPECT_EQ(RunMain("%@SUM := 0\n%@I := 0\nWHILE %@I < 2 {\n%@I += 1\n"
                    "CALL SRC=\"sub.txt\" (X=%@I * 10)\n}\n"),
            0);
  EXPECT_EQ(host_.globals, "%@I=2 %@SUM=30");
}

TEST_F(CallSourceTest, NestedCallsBuildNoSceneOfTheirOwn) {
  scene::ScreenRoot screen;
  screen.Init(640, 480);
  Context().screen_root = &screen;
  WriteScript("inner.txt", "SYSTEM STATUS\n");
  WriteScript("sub.txt", "SYSTEM STATUS\nCALL SRC=\"inner.txt\"\nSYSTEM STATUS\n");
  EXPECT_EQ(RunMain("SYSTEM STATUS\nCALL SRC=\"sub.txt\"\nSYSTEM STATUS\n"), 0);
  ASSERT_EQ(test::SpyLog().size(), 5u);
  const std::string root = test::SpyLog()[0].substr(test::SpyLog()[0].find(" root"));
  EXPECT_NE(root, " root none");
  const char* depths[] = {"depth 0", "depth 1", "depth 2", "depth 1", "depth 0"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(test::SpyLog()[i], depths[i] + root);
  // The outermost run's two top layers came and went.
  EXPECT_EQ(screen.FirstChild(), nullptr);
}

TEST_F(CallSourceTest, ACompileErrorOfTheCalledScriptNamesItsFileAndLine) {
  WriteScript("sub.txt", "%@S := 1\n:twice\n:twice\n%@S := 2\n");
  platform::ScopedDebugCapture capture;
  try {
    RunMain("%@B := 1\nCALL SRC=\"sub.txt\"\n");
    ADD_FAILURE() << "no error";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Source, "sub.txt");
    EXPECT_EQ(e.Line, 3);
  }
  WriteScript("main.txt", "CALL SRC=\"none.txt\"\n");
  GameScript script;
  script.Compile(script::LoadScriptText("main.txt"), "main.txt");
  try {
    script.Run(nullptr);
    ADD_FAILURE() << "no error";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "Script: file not found 'none.txt'");
  }
}

class CallWithArgsTest : public CallSourceTest {};

TEST_F(CallWithArgsTest, TheCallbacksAnswerComesBack) {
  EXPECT_EQ(RunMain("SYSTEM RANDOMINIT\n%@A := 1\nEXIT 0\n"
                    ":cb\nRETURN GETARGNUM(\"X\", 0) + 1\n"),
            0);
  EXPECT_EQ(host_.globals, "$@_LASTLABEL_=\"CB\" %@A=1 %@CB=6");
}

TEST_F(CallWithArgsTest, ResetAndLoadInTheCallbackReachTheCaller) {
  // The arguments are freed on each path (the leak checker sees to it).
  EXPECT_EQ(RunMain("SYSTEM RANDOMINIT\n%@A := 1\nEXIT 0\n:cb\nSYSTEM RESET\n"), 1);
  EXPECT_EQ(host_.globals, "$@_LASTLABEL_=\"CB\"");
  EXPECT_EQ(RunMain("SYSTEM RANDOMINIT\n%@A := 1\nEXIT 0\n:cb\nSYSTEM LOAD\n"), 2 + 3);
  // A roll-back there ends only the callback (no point to return to).
  EXPECT_EQ(RunMain("SYSTEM RANDOMINIT\n%@A := 1\nEXIT 0\n:cb\nSYSTEM REPORT\nRETURN 4\n"), 0);
  EXPECT_EQ(host_.globals, "$@_LASTLABEL_=\"CB\" %@A=1 %@CB=-1");
  platform::ScopedDebugCapture capture;
  EXPECT_THROW(RunMain("SYSTEM RANDOMINIT\nEXIT 0\n:cb\n%@X := 1 / %@ZERO\n"),
               base::ExceptionHandle);
}

TEST_F(CallWithArgsTest, AKillLandingInTheCallbackEndsItsThread) {
  script::FiberInit();
  WriteScript("thread.txt",
              "SYSTEM RANDOMINIT\n%@AFTER := 1\nEXIT 0\n:cb\nWHILE 1 {\nREFRESH\n}\n");
  auto* thread = new GameScript;
  thread->SetDepth(1);
  thread->Compile(script::LoadScriptText("thread.txt"), "thread.txt");
  ASSERT_TRUE(script::StartScriptThread(thread, nullptr));
  const script::FiberId fiber = thread->ThreadFiber();
  script::FiberYield();  // the thread runs into its callback's wait
  EXPECT_EQ(script::FiberState(fiber), 2);
  script::FiberSetState(fiber, script::FiberTable::kKill);
  for (int turns = 0; turns < 10 && script::FiberState(fiber) != 0; ++turns) script::FiberYield();
  EXPECT_EQ(script::FiberState(fiber), 0);
  EXPECT_EQ(script::Context().globals.Find(script::kVarInt, "@AFTER"), nullptr);
}

}  // namespace
}  // namespace vesqua::game
