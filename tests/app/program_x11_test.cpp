// The vesqua program in a real X11 window (Xvfb with a small window manager):
// the window manager's close asks first, clicks on the menu bar or an open
// menu never reach the game while the game's own clicks always do, and text
// typed into the input dialogs reaches the script as CP932.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "program_runner.h"
#include "test_support.h"

namespace vesqua::app::test {
namespace {

using ::vesqua::test::ReadHostFile;
using ::vesqua::test::RunCommand;

constexpr const char* kInside = "VESQUA_INSIDE_XVFB";

// Runs this suite's X11 tests again inside a fresh X server of their own;
// answers false when the test is to go on here (already inside).
bool RunInsideXvfb() {
  if (std::getenv(kInside)) return false;
  for (const char* tool : {"xvfb-run", "xdotool", "evilwm"}) {
    if (!::vesqua::test::HaveProgram(tool)) {
      ADD_FAILURE() << tool << " is missing (scripts/setup.sh installs it)";
      return true;
    }
  }
  char self[4096] = {};
  EXPECT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string filter =
      std::string("--gtest_filter=") +
      ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // The X11 session's own libraries (D-Bus among them) keep memory to the
  // end; the leak check of the program is the dummy-driver runs'.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_options =
      std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
  const ::vesqua::test::CommandResult r =
      RunCommand({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "sh", "-c",
                  "evilwm -fn cursor >/dev/null 2>&1 & sleep 0.3; exec \"$@\"", "sh", "env",
                  std::string(kInside) + "=1", asan_options, self, filter});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  return true;
}

class ProgramX11 : public ::testing::Test {
 protected:
  // Starts the game in a window and waits until its window is there; no
  // answers leave the boxes and dialogs to the keys the test types.
  void Launch(const std::optional<std::string>& answers) {
    pid_ = runner_.Spawn({"-W", "-S"},
                         {answers ? "VESQUA_ANSWERS=" + *answers : "VESQUA_ANSWERS",
                          "VESQUA_DUMP=" + runner_.dir().Path("dump.txt")},
                         "x11");
    ASSERT_GT(pid_, 0);
    for (int i = 0; i < 400 && window_.empty(); ++i) {  // a loaded sanitizer run starts slowly
      usleep(50000);
      const ::vesqua::test::CommandResult r =
          RunCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)});
      if (r.exit_code == 0) window_ = r.out.substr(0, r.out.find('\n'));
    }
    ASSERT_FALSE(window_.empty()) << "no window";
    // The menu bar and every box wait for the GUI's font atlas, which start-up
    // builds on a thread of its own; a sanitizer build takes seconds for it.
    usleep(std::getenv("ASAN_OPTIONS") ? 4000000 : 1000000);
    Xdo({"windowactivate", "--sync", window_});
  }
  void Xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    EXPECT_EQ(RunCommand(args).exit_code, 0) << args[1];
  }
  void Click(int x, int y) {
    Xdo({"mousemove", "--window", window_, std::to_string(x), std::to_string(y), "click", "1"});
    usleep(250000);
  }
  // The window manager's close (its Ctrl+Alt+Escape asks the window).
  void Close() {
    Xdo({"key", "--clearmodifiers", "ctrl+alt+Escape"});
    usleep(500000);
  }
  bool Running() {
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  int Wait() {
    int status = 0;
    for (int i = 0; i < 400; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(50000);
    }
    return -1;
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string Dump() const { return ReadHostFile(runner_.dir().Path("dump.txt")); }

  ProgramRunner runner_;
  pid_t pid_ = 0;
  std::string window_;
};

TEST_F(ProgramX11, TheCloseQuestionAnsweredNoKeepsTheGameAndYesEndsIt) {
  if (RunInsideXvfb()) return;
  runner_.Start("%@N := 0\nWHILE 1 {\n%@N += 1\nWAIT 16\n}\n");
  Launch("no,yes");
  Close();
  EXPECT_TRUE(Running()) << "No keeps the game running";
  Close();
  EXPECT_EQ(Wait(), 0);
  EXPECT_EQ(runner_.Boxes(), ::vesqua::test::U8(u8"終了\t終了してもよろしいですか？\tno\n"
                                                u8"終了\t終了してもよろしいですか？\tyes\n"));
  EXPECT_NE(runner_.Settings().find("<FullScreen value=\"0\"/>"), std::string::npos)
      << "an orderly end writes the settings";
}

TEST_F(ProgramX11, MenuClicksNeverReachTheGame) {
  if (RunInsideXvfb()) return;
  runner_.Start("%@CLICKS := 0\nWHILE 1 {\nWAIT 100000\n%@CLICKS += 1\n}\n");
  Launch("yes");
  Click(20, 8);     // opens the first menu
  Click(400, 300);  // a click beside an open menu closes it
  Click(20, 8);     // opens it again
  Click(20, 8);     // and closes it
  Click(400, 8);    // the bar beside the menus
  Click(400, 300);  // the game's own click, right after
  Close();
  EXPECT_EQ(Wait(), 0);
  EXPECT_NE(Dump().find("%@CLICKS=1\r\n"), std::string::npos) << Dump();
}

// Committed text as the X server delivers it (no input method runs here);
// the number field refuses what is not a digit.
TEST_F(ProgramX11, TypedTextReachesTheInputDialogs) {
  if (RunInsideXvfb()) return;
  runner_.Start("$@S := INPUTSTR(\"\")\n%@N := INPUTNUM(5)\nEXIT 0\n");
  Launch(std::nullopt);
  Xdo({"type", "--delay", "150", ::vesqua::test::U8(u8"ab日本語")});
  Xdo({"key", "Return"});
  usleep(300000);
  Xdo({"type", "--delay", "50", "12x3"});
  Xdo({"key", "Return"});
  EXPECT_EQ(Wait(), 0);
  EXPECT_NE(Dump().find("$@S=\"ab日本語\"\r\n"), std::string::npos) << Dump();
  EXPECT_NE(Dump().find("%@N=123\r\n"), std::string::npos) << Dump();
}

}  // namespace
}  // namespace vesqua::app::test
