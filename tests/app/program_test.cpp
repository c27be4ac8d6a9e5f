// The vesqua program itself, headless: each test runs its own copy of the
// program (the guard and the settings go by its path) on a game folder of
// its own, with SDL's dummy drivers and the test hooks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/entry.h"
#include "app/input_state.h"
#include "app/mouse_path.h"
#include "platform/clock.h"
#include "platform/instance_lock.h"
#include "platform/text_codec.h"
#include "program_runner.h"
#include "test_support.h"

namespace vesqua::app::test {
namespace {

namespace fs = std::filesystem;
using ::vesqua::test::CommandResult;
using ::vesqua::test::ReadHostFile;
using ::vesqua::test::U8;

class Program : public ::testing::Test {
 protected:
  void Start(const std::string& lines) { runner_.Start(lines); }
  CommandResult Run(const std::vector<std::string>& args = {},
                    const std::vector<std::string>& env = {"VESQUA_CLOCK=virtual"}) const {
    return runner_.Run(args, env);
  }
  std::string Boxes() const { return runner_.Boxes(); }
  std::string Settings() const { return runner_.Settings(); }
  // The guard of this copy of the program, as a test holds it.
  platform::InstanceLockResult ProbeGuard() const {
    platform::InstanceLock probe;
    return probe.Acquire(InstanceName(platform::Utf8ToCp932(runner_.program())));
  }

  ProgramRunner runner_;
  const ::vesqua::test::TempDir& dir_ = runner_.dir();
};

TEST_F(Program, ASecondInstanceEndsAtOnceAndAKilledOneLeavesTheGuardFree) {
  Start("WHILE 1 {\nWAIT 100000\n}\n");
  const pid_t first = runner_.Spawn({}, {});
  ASSERT_GT(first, 0);
  bool up = false;
  for (int i = 0; i < 500 && !up; ++i) {
    up = ProbeGuard() == platform::InstanceLockResult::kHeldElsewhere;
    if (!up) usleep(20000);
  }
  ASSERT_TRUE(up) << "the first instance never took the guard";
  const uint32_t start = platform::HostClock().Milliseconds();
  CommandResult second = Run();
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.err.find("Initial Start"), std::string::npos) << "the second one ran";
  EXPECT_LT(platform::HostClock().Milliseconds() - start, 5000u);
  kill(first, SIGKILL);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_EQ(ProbeGuard(), platform::InstanceLockResult::kAcquired);
}

TEST_F(Program, AMissingResponseFileEndsWithItsBox) {
  Start("%@A := 1\n");
  CommandResult r = Run({"@nothere.txt"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(Boxes(), "Error\tFile not found 'nothere.txt'\tok\n");
  EXPECT_TRUE(Settings().empty()) << "nothing ran, nothing is written";
}

TEST_F(Program, AScriptErrorShowsItsBoxAndEndsWith1) {
  Start("%@A := 1\nJUMP NOWHERE\n");
  CommandResult r = Run({"-S"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(
      Boxes(),
      U8(u8"翠環堂 Exception Error\tType: 0\\nSource: _start.txt\\nLine: 2\\n"
         u8"Ptr: 0000000000000000\\nMessage: 0003: ラベル (NOWHERE) が定義されていません\tok\n"));
}

TEST_F(Program, F12QuitsInOrderAndWritesTheSettings) {
  Start("%@N := 0\nWHILE 1 {\n%@N += 1\nWAIT 16\n}\n");
  std::vector<MousePathRecord> records(12);
  records[10].held = records[10].pressed = kBitQuit;
  dir_.Write("in.bin", EncodeMousePathFile(records));
  dir_.Write("bin/vesqua.ini",
             "<INI><Vesqua><FullScreen value=\"1\"/><MainVolume value=\"70\"/>"
             "<SkipFrame value=\"-3\"/><FixFpsMs value=\"0\"/></Vesqua></INI>");
  CommandResult r =
      Run({"-W", "-S"}, {"VESQUA_CLOCK=virtual", "VESQUA_INPUT=" + dir_.Path("in.bin"),
                         "VESQUA_DUMP=" + dir_.Path("dump.txt")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Boxes().empty());
  // Frame 0 is the run's own; the script's waits are frames 1 to 10.
  EXPECT_NE(ReadHostFile(dir_.Path("dump.txt")).find("%@N=10\r\n"), std::string::npos);
  const std::string settings = Settings();
  // -W ran the game in a window: FullScreen is what the display was in.
  EXPECT_NE(settings.find("<FullScreen value=\"0\"/>"), std::string::npos) << settings;
  EXPECT_NE(settings.find("<MainVolume value=\"70\"/>"), std::string::npos) << settings;
  // Values the run refused go back as it ran with them.
  EXPECT_NE(settings.find("<SkipFrame value=\"1\"/>"), std::string::npos) << settings;
  EXPECT_NE(settings.find("<FixFpsMs value=\"16\"/>"), std::string::npos) << settings;
}

TEST_F(Program, LauncherModeRunsInA320x240WindowAndLeavesTheSettingsAlone) {
  Start("%@WHICH := 0\n");
  dir_.Write("game/script/data/_start0.txt", Script("%@WHICH := 1\nWAIT 100\n"));
  const std::string settings =
      "<?xml version=\"1.0\"?>\n<INI>\n<Vesqua><FullScreen value=\"1\"/>"
      "</Vesqua>\n</INI>\n  \n";
  dir_.Write("bin/vesqua.ini", settings);
  const std::string cap = dir_.MakeFolder("cap");
  CommandResult r = Run({}, {"VESQUA_CLOCK=virtual", "VESQUA_CAPTURE=" + cap, "VESQUA_CAPTURE_AT=0",
                             "VESQUA_DUMP=" + dir_.Path("dump.txt")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(ReadHostFile(dir_.Path("dump.txt")).find("%@WHICH=1\r\n"), std::string::npos);
  EXPECT_EQ(Settings(), settings);
  const std::string png = ReadHostFile(cap + "/000000.png");
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x01\x40\0\0\0\xF0", 8));  // 320 x 240
  EXPECT_TRUE(Boxes().empty()) << "launcher mode is always in a window";
}

TEST_F(Program, NoDataAndNoDisplayEndWith1) {
  // No script store at the data root.
  CommandResult none = Run({"-R" + dir_.Path("empty/")});  // the later -R wins
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(Boxes().find(U8(u8"翠環堂 Exception Error\tType: 0\\n")), std::string::npos) << Boxes();
  EXPECT_NE(Boxes().find(U8(u8"Message: データがありません。\tok\n")), std::string::npos)
      << Boxes();
  std::filesystem::remove(dir_.Path("boxes.txt"));
  // A video system that does not start is the display failure; the
  // settings are still written back.
  Start("%@A := 1\n");
  CommandResult video = Run({"-S"}, {"SDL_VIDEODRIVER=none-such"});  // later names win
  EXPECT_EQ(video.exit_code, 1);
  EXPECT_EQ(Boxes(), U8(u8"エラー\tディスプレイの初期化に失敗しました。\tok\n"));
  EXPECT_NE(Settings().find("<FullScreen value=\"0\"/>"), std::string::npos);
}

// SYSTEM SCREEN restarts the program in the other screen mode; the script
// tells the two runs apart by the screen's width.
TEST_F(Program, AScreenRequestRestartsTheSameProgramInTheOtherMode) {
  Start(
      "IF SCREENWIDTH() == 800 {\n%@FIRST := 1\nSYSTEM SCREEN SIZE=1\n%@AFTER := 1\n}\n"
      "%@WIDTH := SCREENWIDTH()\n");
  const std::string cap = dir_.MakeFolder("cap");
  dir_.Write("more.txt", "-S");
  CommandResult r = Run({"-W", "-C2", "@" + dir_.Path("more.txt")},
                        {"VESQUA_CLOCK=virtual", "VESQUA_CAPTURE=" + cap, "VESQUA_CAPTURE_AT=0",
                         "VESQUA_DUMP=" + dir_.Path("dump.txt")});
  const std::string dump = ReadHostFile(dir_.Path("dump.txt"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(dump.find("%@AFTER=1"), std::string::npos) << "the first run went on after SCREEN";
  // The second run: -c1 after the options kept (the data root, -S from the
  // response file), so 640 x 480 and the same game.
  EXPECT_NE(dump.find("%@WIDTH=640\r\n"), std::string::npos) << dump;
  size_t starts = 0;
  for (size_t at = 0; (at = r.err.find("Initial Start", at)) != std::string::npos; ++at) ++starts;
  EXPECT_EQ(starts, 2u) << "one restart";
  const std::string png = ReadHostFile(cap + "/000000.png");
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xE0", 8));
}

}  // namespace
}  // namespace vesqua::app::test
