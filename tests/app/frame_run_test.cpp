// The hooks end to end on `vesqua-tool frame run`, the frame step in a
// headless SDL window: a replayed click ends a wait at its frame, two runs
// of one replay capture the same pictures, VESQUA_FRAMES and SIGTERM end
// the run in order, and a broken replay file stops it at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input_state.h"
#include "app/mouse_path.h"
#include "test_support.h"

namespace vesqua::app {
namespace {

using ::vesqua::test::CommandResult;
using ::vesqua::test::ReadHostFile;
using ::vesqua::test::RunCommand;
using ::vesqua::test::TempDir;

// The mouse at (100, 50) in every frame, clicking in the listed ones.
std::string Replay(std::initializer_list<int> clicks, int frames) {
  std::vector<MousePathRecord> records(static_cast<size_t>(frames), {100, 50, 0, 0, 0, 0});
  for (int f : clicks) {
    records[static_cast<size_t>(f)] = {100, 50, 0, kBitMouseLeft, kBitMouseLeft, kBitMouseLeft};
  }
  return EncodeMousePathFile(records);
}

CommandResult RunFrames(const TempDir& dir, const std::vector<std::string>& env,
                        const std::string& script, const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv = {"env", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  argv.insert(argv.end(), env.begin(), env.end());
  argv.insert(argv.end(), {VESQUA_TOOL, "frame", "run", dir.Path(script), "--size=320x240"});
  argv.insert(argv.end(), options.begin(), options.end());
  return RunCommand(argv);
}

// Colour changes at each click, so the pictures tell the frames apart.
const char kTwoClicks[] =
    "%@BG := 128\nWAIT 100000\n%@T1 := MTIME()\n%@BG := 32768\nWAIT 100000\n"
    "%@T2 := MTIME()\n%@BG := 8388608\nWAIT 16\n";

TEST(FrameRun, AReplayedClickEndsTheWaitAtItsFrame) {
  TempDir dir;
  dir.Write("t.txt", kTwoClicks);
  dir.Write("in.bin", Replay({20, 45}, 60));
  CommandResult r = RunFrames(dir, {"VESQUA_CLOCK=virtual", "VESQUA_INPUT=" + dir.Path("in.bin")},
                              "t.txt", {"--fix-fps=16"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Frames 0..20 ran when the first wait ended: 21 steps of 16 ms.
  EXPECT_NE(r.out.find("%@T1=336\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("%@T2=736\r\n"), std::string::npos) << r.out;
}

TEST(FrameRun, TheSameReplayCapturesTheSamePictures) {
  TempDir dir;
  dir.Write("t.txt", kTwoClicks);
  dir.Write("in.bin", Replay({20, 45}, 60));
  std::string pictures[2];
  for (int run = 0; run < 2; ++run) {
    std::string cap = dir.MakeFolder("cap" + std::to_string(run));
    CommandResult r = RunFrames(dir,
                                {"VESQUA_CLOCK=virtual", "VESQUA_INPUT=" + dir.Path("in.bin"),
                                 "VESQUA_CAPTURE=" + cap, "VESQUA_CAPTURE_AT=0,20,21,46"},
                                "t.txt");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char* name : {"000000.png", "000020.png", "000021.png", "000046.png", "last.png"}) {
      std::string png = ReadHostFile(cap + "/" + name);
      ASSERT_FALSE(png.empty()) << name;
      pictures[run] += png;
    }
  }
  EXPECT_TRUE(pictures[0] == pictures[1]);
  // The colour changes with the click of frame 20, seen from frame 21 on.
  std::string cap = dir.Path("cap0/");
  EXPECT_TRUE(ReadHostFile(cap + "000000.png") == ReadHostFile(cap + "000020.png"));
  EXPECT_FALSE(ReadHostFile(cap + "000020.png") == ReadHostFile(cap + "000021.png"));
}

TEST(FrameRun, FramesAndSigtermEndTheRunInOrder) {
  TempDir dir;
  dir.Write("forever.txt", "%@N := 0\nWHILE 1 {\n%@N += 1\nWAIT 16\n}\n");
  CommandResult frames = RunFrames(dir, {"VESQUA_CLOCK=virtual", "VESQUA_FRAMES=9"}, "forever.txt");
  EXPECT_EQ(frames.exit_code, 0) << frames.err;
  EXPECT_NE(frames.out.find("%@N=10\r\n"), std::string::npos) << frames.out;  // frames 0..9

  // Real time: the signal arrives while the script waits; the run still
  // ends in order and reports its variables.
  // clang-format off
  std::vector<std::string> argv = {
      "timeout", "--preserve-status", "-s", "TERM", "2", "env", "SDL_VIDEODRIVER=dummy",
      "SDL_AUDIODRIVER=dummy", VESQUA_TOOL, "frame", "run", dir.Path("forever.txt"),
      "--size=320x240", "--fix-fps=16"};
  // clang-format on
  CommandResult term = RunCommand(argv);
  EXPECT_EQ(term.exit_code, 0) << term.err;
  EXPECT_NE(term.out.find("%@N="), std::string::npos) << term.out;
}

TEST(FrameRun, AReplayFileThatDoesNotParseStopsTheStart) {
  TempDir dir;
  dir.Write("t.txt", "WAIT 16\n");
  dir.Write("bad.bin", std::string("\x05\x00\x00\x00", 4) + std::string(24, '\0'));
  CommandResult r = RunFrames(dir, {"VESQUA_INPUT=" + dir.Path("bad.bin")}, "t.txt");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("not a mouse-path record file"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vesqua::app
