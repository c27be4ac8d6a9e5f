// The game loop over the run results, and the main script on the language
// alone: system variables, results and the screen request.
#include "app/game_loop.h"

#include <gtest/gtest.h>

#include "app/frame.h"
#include "app/game_script_host.h"
#include "app/language_only_game.h"
#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "platform/debug_out.h"
#include "script/context.h"
#include "script/script_flags.h"
#include "shell_test_support.h"
#include "test_support.h"

namespace vesqua::app::test {
namespace {

class GameLoopTest : public ShellTest {};

TEST_F(GameLoopTest, RunsUntilTheGameEndsOrAsksForAScreenMode) {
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
    Context().shell.restart_mode = -1;
    game_.results = c.results;
    game_.on_run = [] {
      EXPECT_EQ(script::TestScriptFlag(5), 0);
      EXPECT_EQ(GetCursorIndex(), 0);
      script::SetScriptFlag(5, 1);
      SelectCursor(3);
    };
    platform::ScopedDebugCapture debug;
    GameLoop();
    Log runs;
    for (const std::string& line : log_) {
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
    script::Context().globals.SetInt("@LEFT", 3);
    VESQUA_THROW("Script Error: broken");
  };
  try {
    GameLoop();
    ADD_FAILURE();
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "Script Error: broken");
  }
  EXPECT_EQ(log_, (Log{"skin", "run _start0.txt 0", "stop banks"}));
  // The dump holds what the failed run left.
  EXPECT_EQ(::vesqua::test::ReadHostFile(dir.Path("dump.txt")), "%@LEFT=3\r\n");
}

// The language-only game on a script store of its own.
class LanguageOnly : public ShellTest {
 protected:
  int Run(const std::string& text, int mode) {
    dir_.Write("_start.txt", text);
    store_ = base::Ref<base::Archive>::Adopt(base::OpenArchiveFolder(dir_.path().c_str()));
    script::Context().script_store = store_.get();
    return game_only_.RunMainScript("_start.txt", mode);
  }
  // The three copies the script made, in this order.
  std::string Copies() {
    const std::string dump = Context().shell.last_globals.value_or("");
    std::string out;
    for (const char* name : {"%@M=", "%@F=", "%@N="}) {
      const size_t at = dump.find(name);
      if (at != std::string::npos) out += dump.substr(at, dump.find('\r', at) - at) + " ";
    }
    return out;
  }

  ::vesqua::test::TempDir dir_;
  base::Ref<base::Archive> store_;
  LanguageOnlyGame game_only_;
};

TEST_F(LanguageOnly, SystemVariablesAndResults) {
  GameScriptHost host;
  script::Context().host = &host;
  Context().shell.dump = "";
  const char* copy = "%@M := %@_RUNMODE_\n%@F := %@_LOADFLAG_\n%@N := %@_LOADNUMBER_\n";
  EXPECT_EQ(Run(copy, 0), 0);
  EXPECT_EQ(Copies(), "%@M=0 %@F=0 %@N=-1 ");
  EXPECT_EQ(Run(copy, 1), 0);
  EXPECT_EQ(Copies(), "%@M=1 %@F=0 %@N=-1 ");
  EXPECT_EQ(Run(copy, 5), 0);
  EXPECT_EQ(Copies(), "%@M=2 %@F=0 %@N=3 ");
  // A reset and a load request from the window end the run with 1 and 2 + n.
  SetPendingRequest(kResetRequest);
  EXPECT_EQ(Run("WAIT 16\n", 0), 1);
  game_only_.SetLoadRequestSlot(4);
  SetPendingRequest(kLoadRequest);
  EXPECT_EQ(Run("WAIT 16\n", 0), 6);
  script::Context().host = nullptr;
}

TEST(ScreenRequest, ModesOutsideTheTableAreMode2) {
  EXPECT_EQ(ScreenRequestResult(0), kRestartResult);
  EXPECT_EQ(ScreenRequestResult(3), kRestartResult + 3);
  EXPECT_EQ(ScreenRequestResult(4), kRestartResult + 2);
  EXPECT_EQ(ScreenRequestResult(-3), kRestartResult + 2);  // never a load of slot 65533
  EXPECT_EQ(ScreenRequestResult(INT32_MIN), kRestartResult + 2);
}

}  // namespace
}  // namespace vesqua::app::test
