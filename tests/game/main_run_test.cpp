// The main script's run as the game loop makes it: its results, the save
// file read and written around it (and not after a missing script or a
// compile error), the system variables of each run mode, and the game's
// scene built before the script and gone after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game_harness.h"
#include "game_test_support.h"
#include "platform/debug_out.h"
#include "scene/node_messages.h"
#include "scene/screen_root.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_exception.h"

namespace vesqua::game {
namespace {

using script::ScriptCommand;

ScriptCommand* Reset(GameCommand&, GameScene&, script::ExprNode*) {
  throw script::ScriptException{script::kRequestReset};
}
ScriptCommand* Load(GameCommand&, GameScene&, script::ExprNode*) {
  throw script::ScriptException{script::kRequestLoad};
}
ScriptCommand* Screen(GameCommand& c, GameScene&, script::ExprNode*) {
  script::Context().exit_request = 2;
  script::Context().exit_value = c.GetParamIntDefault("SIZE", 0);
  return nullptr;
}
// The nodes under the screen root, itself not counted.
ScriptCommand* CountNodes(GameCommand& c, GameScene&, script::ExprNode*) {
  uint32_t count = 0;
  Context().screen_root->OnMessage(scene::kMsgCount, reinterpret_cast<intptr_t>(&count), 0);
  test::SpyLog().push_back(std::to_string(count - 1));
  return c.NextCommand();
}

constexpr GameCommandRow kSpyRows[] = {
    {"SYSTEM RESET", script::kCmdSystem, 0, Reset},
    {"SYSTEM LOAD", script::kCmdSystem, 1, Load},
    {"SYSTEM STATUS", script::kCmdSystem, 4, CountNodes},
    {"SYSTEM SCREEN", script::kCmdSystem, 13, Screen},
};

class MainRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dispatch_ = test::SpyDispatch({{"SPIES", kSpyRows, {}}});
    Context().dispatch = dispatch_.get();
    Context().save = &save_;
    save_.SetPendingLoadSlot(3);
    test::SpyLog().clear();
  }

  // Made before the harness resets the contexts, gone after it.
  std::unique_ptr<CommandDispatch> dispatch_;
  test::RecordingSave save_;
  vesqua::test::GameHarness harness_;
};

TEST_F(MainRunTest, Results) {
  struct Case {
    const char* script;
    int result;
  };
  const Case cases[] = {
      {"%@A := 1\n", 0},
      {"EXIT 3\n%@A := 1\n", 0},
      {"SYSTEM RESET\n", 1},
      {"SYSTEM LOAD\n", 2 + 3},
      {"SYSTEM SCREEN SIZE=1\n", 0x10001},
      // Screen modes are 0..3; another number is mode 2.
      {"SYSTEM SCREEN SIZE=70000\n", 0x10002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    harness_.Write("script/_start.txt", c.script);
    save_.calls.clear();
    EXPECT_EQ(harness_.Run(), c.result);
    EXPECT_EQ(save_.calls, (std::vector<std::string>{"load", "save"}));
  }
}

TEST_F(MainRunTest, ErrorsAndTheSaveFile) {
  platform::ScopedDebugCapture capture;
  struct Case {
    const char* file;
    const char* script;
    const char* message;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"_start.txt",
       "%@Z := 0\n%@A := 1 / %@Z\n",
       "0015: ゼロで割り算をしました",
       {"load", "save"}},
      {"_start.txt", ":twice\n:twice\n", "0002: ラベル (TWICE) がすでに定義されています", {"load"}},
      {"none.txt", "", "Script: file not found 'none.txt'", {"load"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    harness_.Write("script/_start.txt", c.script);
    save_.calls.clear();
    try {
      harness_.Run(c.file);
      ADD_FAILURE() << "no error";
    } catch (const base::ExceptionHandle& e) {
      EXPECT_STREQ(e.Message, c.message);
    }
    EXPECT_EQ(save_.calls, c.calls);
    // However the run was left, its scene is gone.
    EXPECT_EQ(harness_.Screen()->FirstChild(), nullptr);
  }
  // A save file that cannot be written is a debug line; the run's result
  // stands.
  save_.fail_save = true;
  harness_.Write("script/_start.txt", "SYSTEM RESET\n");
  capture.Clear();
  EXPECT_EQ(harness_.Run(), 1);
  EXPECT_NE(capture.Text().find("savedata.dat"), std::string::npos);
}

TEST_F(MainRunTest, SystemVariablesByRunMode) {
  harness_.Write("script/_start.txt", "%@MODE := %@_RUNMODE_\n");
  struct Case {
    int mode;
    const char* globals;
  };
  const Case cases[] = {
      {0, "%@MODE=0\r\n%@_LOADFLAG_=0\r\n%@_LOADNUMBER_=-1\r\n%@_RUNMODE_=0\r\n"},
      {1, "%@MODE=1\r\n%@_LOADFLAG_=0\r\n%@_LOADNUMBER_=-1\r\n%@_RUNMODE_=1\r\n"},
      {2 + 3, "%@MODE=2\r\n%@_LOADFLAG_=0\r\n%@_LOADNUMBER_=3\r\n%@_RUNMODE_=2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(harness_.Run("_start.txt", c.mode), 0);
    EXPECT_EQ(test::SortedDump(harness_.Globals()), c.globals);
  }
  // The loop: a reset, then a load, each run starting from the last result.
  harness_.Write("script/_start.txt",
                 "IF %@_RUNMODE_ == 0 {\nSYSTEM RESET\n}\nIF %@_RUNMODE_ == 1 {\nSYSTEM LOAD\n}\n"
                 "%@N := %@_LOADNUMBER_\n");
  EXPECT_EQ(harness_.RunLoop(), (std::vector<int>{1, 2 + 3, 0}));
}

TEST_F(MainRunTest, TheSceneStandsForTheRunOnly) {
  harness_.Write("script/_start.txt", "SYSTEM STATUS\n");
  EXPECT_EQ(harness_.Run(), 0);
  // Game root, 24 layers, the overlay layer, its 2 pictures, BG, 4 CHARA.
  EXPECT_EQ(test::SpyLog(), std::vector<std::string>{std::to_string(1 + 24 + 1 + 2 + 1 + 4)});
  EXPECT_EQ(harness_.Screen()->FirstChild(), nullptr);
  EXPECT_FALSE(Context().scene.Built());
}

}  // namespace
}  // namespace vesqua::game
