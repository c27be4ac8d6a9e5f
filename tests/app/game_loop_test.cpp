// The game loop over the run results, and the game's main run behind it.
#include "app/game_loop.h"

#include <gtest/gtest.h>

#include "app/frame.h"
#include "app/game_link.h"
#include "app/game_script_host.h"
#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "game/context.h"
#include "platform/debug_out.h"
#include "script/context.h"
#include "script/script_flags.h"
#include "shell_test_support.h"
#include "test_support.h"

namespace vesqua::app::test {
namespace {

class GameLoopTest : public ShellTest {};

TEST_F(GameLoopTest, RunsUntilTheGameEndsOrAsksForAScreenMode) {
  // One row is one GameLoop call. The fake game returns the results in turn, and a 1 or 5 becomes
  // the number of the next run. In the second row 1 gives a reset start and 5 loads slot 3, since
  // a load result is the slot plus 2. In the last row kRestartResult + 1 ends the loop and leaves
  // 1 in restart_mode.
  struct Case {
    std::deque<int> results;
    Log runs;
    int32_t restart;
    const char* lines;
  } cases[] = {
      {{0}, {"run _start.txt 0"}, -1, "Initial Start\n"},
      {{1, 5, 0},
       {"run _start.txt 0", "run _start.txt 1", "run _start.txt 5"},
       -1,
       "Initial Start\nReset Start\nLoad Start (number=3)\n"},
      {{1, kRestartResult + 1},
       {"run _start.txt 0", "run _start.txt 1"},
       1,
       "Initial Start\nReset Start\n"},
  };
  for (const Case& c : cases) {
    log_.clear();
    // The rows share one context, so the mode is put back to -1 by hand; otherwise a row could
    // pass on what an earlier one left.
    Context().shell.restart_mode = -1;
    game_.results = c.results;
    game_.on_run = [] {
      EXPECT_EQ(script::TestScriptFlag(5), 0);
      EXPECT_EQ(GetCursorIndex(), 0);
      // Dirties the flag and the cursor after checking them, so a loop that skipped the clearing
      // would fail in its next run.
      script::SetScriptFlag(5, 1);
      SelectCursor(3);
    };
    platform::ScopedDebugCapture debug;
    GameLoop();
    Log runs;
    for (const std::string& line : log_) {
      // Keeps the starts alone. The clean-up lines are compared once after the rows, on the log of
      // the last one.
      if (line.rfind("run ", 0) == 0) runs.push_back(line);
    }
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(Context().shell.restart_mode, c.restart);
    EXPECT_EQ(debug.Text(), c.lines);
  }
  // Every run starts with the flags cleared and cursor 0, and ends with the
  // mouse path and the banks stopped.
  EXPECT_EQ(log_, (Log{"skin", "run _start.txt 0", "end mouse path", "stop banks",
                       "run _start.txt 1", "end mouse path", "stop banks", "stop banks"}));
}

TEST_F(GameLoopTest, LauncherModeRunsItsOwnScriptAndAnErrorPassesAfterTheCleanUp) {
  Context().shell.screen.launcher = true;
  ::vesqua::test::TempDir dir;
  Context().shell.dump = dir.Path("dump.txt");
  game_.on_run = [] {
    // Set before the throw, so the dump can show that it is written even when the run fails.
    script::Context().globals.SetInt("@LEFT", 3);
    VESQUA_THROW("Script Error: broken");
  };
  try {
    GameLoop();
    ADD_FAILURE();
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "Script Error: broken");
  }
  // Launcher mode picks _start0.txt. After the throw the banks are stopped, but no end of the
  // mouse path is logged.
  EXPECT_EQ(log_, (Log{"skin", "run _start0.txt 0", "stop banks"}));
  // The dump holds what the failed run left.
  EXPECT_EQ(::vesqua::test::ReadHostFile(dir.Path("dump.txt")), "%@LEFT=3\r\n");
}

// The game's own main run behind the shell, on a script store of its own.
class GameLinkTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Adopt takes over the reference that the open call returns. script_store gets the bare
    // pointer, so store_ has to stay alive while scripts run.
    store_ = base::Ref<base::Archive>::Adopt(base::OpenArchiveFolder(dir_.path().c_str()));
    script::Context().script_store = store_.get();
    script::Context().host = &host_;
  }
  void TearDown() override {
    // Cleared while host_ still exists, since the fixture's members are destroyed after TearDown.
    script::Context().host = nullptr;
    game::Context().Reset();
    ShellTest::TearDown();
  }

  ::vesqua::test::TempDir dir_;
  base::Ref<base::Archive> store_;
  GameScriptHost host_;
  GameLink link_;
};

TEST_F(GameLinkTest, RequestsOfTheWindowEndTheRunAndTheScriptGoesToTheHistory) {
  Context().shell.game = &link_;
  dir_.Write("data/ev01.txt", "WAIT 16\n");
  // Set before the run, which has to notice it and not clear it at its start. A reset comes back
  // as 1 and load slot 4 as 4 + 2 = 6.
  SetPendingRequest(kResetRequest);
  EXPECT_EQ(link_.RunMainScript("data/ev01.txt", 0), 1);
  link_.SetLoadRequestSlot(4);
  SetPendingRequest(kLoadRequest);
  EXPECT_EQ(link_.RunMainScript("data/ev01.txt", 0), 6);
  // Two runs of one script leave one entry, without folder or extension.
  EXPECT_EQ(game::Options().Histories().scripts, (std::vector<std::string>{"ev01"}));
  EXPECT_EQ(link_.LoadSkin(store_.get()), nullptr);  // none is no error
  // Two bytes are a bitmap's signature with no header behind it. The file exists, so this is an
  // error and not the missing skin above.
  dir_.Write("SYSTEM.bmp", "BM");
  try {
    link_.LoadSkin(store_.get());
    ADD_FAILURE() << "a damaged skin is an error";
  } catch (const base::ExceptionHandle&) {
  }
}

TEST_F(GameLinkTest, TheSettingsGoToTheGamesSettersAndComeBackAsTheyStand) {
  // The percentages are clamped; the choice indexes come back as given.
  link_.SetOptions({0, 7, 1, 80, 150, -3, 40, 9, 3});
  const game::GameOptions& o = game::Options().Values();
  EXPECT_EQ(o.bgm_enabled, 0);
  EXPECT_EQ(o.voice_enabled, 1);
  EXPECT_EQ(o.text_speed, 200);
  EXPECT_EQ(o.skip_pause, 600);
  // 7 comes back as 1, 150 as 100 and -3 as 0. The indexes 9 and 3 return unchanged although the
  // game holds 200 and 600.
  EXPECT_EQ(link_.Options(), (GameOptionValues{0, 1, 1, 80, 100, 0, 40, 9, 3}));
}

}  // namespace
}  // namespace vesqua::app::test
