// Small games written by the tests, played headless through the hooks: the
// stores in both forms, replayed input on the virtual clock, answered
// dialogs, the chat text view driven by the wheel and the right button.
#include <gtest/gtest.h>

#include <functional>

#include "engine_run.h"

namespace vesqua::e2e {
namespace {

using ::vesqua::test::CommandResult;

// A 16-bit mono WAV of `ms` milliseconds of silence at 22050 Hz.
std::string Wave(int ms) {
  auto u32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  const std::string samples(size_t(22050) * ms / 1000 * 2, '\0');
  const std::string fmt = u32(16) + std::string("\x01\x00\x01\x00", 4) + u32(22050) + u32(44100) +
                          std::string("\x02\x00\x10\x00", 4);
  return "RIFF" + u32(uint32_t(36 + samples.size())) + "WAVEfmt " + fmt + "data" +
         u32(uint32_t(samples.size())) + samples;
}

void WriteSystemSounds(const EngineRun& run) {
  run.WriteGameFile("script/system/SUBMIT.WAV", Wave(50));
  run.WriteGameFile("script/system/CANCEL.WAV", Wave(50));
}

// Every store read once: an INCLUDE and a sound effect from the script
// store, music from the sound store timed on the virtual clock.
TEST(SmallGames, FoldersAndArchivesPlayTheSameGame) {
  EngineRun run;
  WriteSystemSounds(run);
  run.WriteGameFile("script/data/lib.txt", "%@FROM_LIB := 7\r\n");
  run.WriteGameFile("script/data/beep.wav", Wave(100));
  run.WriteGameFile("script/sound/tune.wav", Wave(500));
  run.Start(
      "INCLUDE \"lib.txt\"\n"
      "SE LOAD NUMBER=5 FILE=\"beep.wav\"\n"
      "%@VOICE := [SE PLAY NUMBER=5]\n"
      "%@BANK := [BGM PLAY FILE=\"tune\"]\n"
      "%t := MTIME()\n"
      "BGM STATUS\n"
      "%@PLAYED := PAST(%t, MTIME())\n");
  RunOptions options;
  ASSERT_EQ(run.Run(options).exit_code, 0);
  const auto folders = run.Dump();
  EXPECT_EQ(folders.at("%@FROM_LIB"), "7");
  EXPECT_EQ(folders.at("%@BANK"), "0");
  EXPECT_GE(std::stoi(folders.at("%@VOICE")), 0);
  // The music ends after its length on the virtual clock, to a frame or two.
  const int played = std::stoi(folders.at("%@PLAYED"));
  EXPECT_GE(played, 480);
  EXPECT_LE(played, 560);

  run.PackArchives();
  options.args = {"-A"};
  const CommandResult packed = run.Run(options);
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_EQ(run.Dump(), folders);
  EXPECT_EQ(run.Boxes(), "");
}

// Record k of the input is frame k, and each frame moves the virtual clock
// by the frame period: two clicks 60 frames apart end two waits 60 periods
// apart.
TEST(SmallGames, ReplayedClicksLandOnTheirFramesOnTheVirtualClock) {
  struct Case {
    std::map<std::string, int> settings;
    int period;
  };
  const Case cases[] = {
      {{}, 16},
      {{{"EnableFixFps", 1}, {"FixFpsMs", 33}}, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    EngineRun run;
    WriteSystemSounds(run);
    run.Settings(SettingsXml(c.settings));
    run.Start(
        "WAIT 100000\n"
        "%@T1 := MTIME()\n"
        "WAIT 100000\n"
        "%@T2 := MTIME()\n"
        "WAIT 100000\n"
        "%@NEVER := 1\n");
    run.Input("frame 40: click at 10,10\nframe 100: click at 20,20\n");
    RunOptions options;
    options.frames = 160;
    ASSERT_EQ(run.Run(options).exit_code, 0);
    const auto& dump = run.Dump();
    ASSERT_TRUE(dump.count("%@T2"));
    EXPECT_EQ(std::stoi(dump.at("%@T2")) - std::stoi(dump.at("%@T1")), 60 * c.period);
    // Frame k steps the clock to (k + 1) periods before its wait returns.
    EXPECT_EQ(std::stoi(dump.at("%@T1")), 41 * c.period) << "the first click ended frame 40's wait";
    EXPECT_FALSE(dump.count("%@NEVER")) << "the run ended at its frame limit";
  }
}

TEST(SmallGames, DialogsTakeTheirAnswersInOrderAndLogThem) {
  EngineRun run;
  WriteSystemSounds(run);
  run.Start(
      "%@N := INPUTNUM(5)\n"
      "$@S := INPUTSTR(\"なまえ\")\n"
      "%@M := INPUTNUM(9)\n");
  RunOptions options;
  options.answers = "text:42,text:" + ::vesqua::test::U8(u8"ユイ") + ",cancel";
  const CommandResult r = run.Run(options);
  ASSERT_EQ(r.exit_code, 0) << r.err << run.Boxes();
  EXPECT_EQ(run.Dump().at("%@N"), "42");
  EXPECT_EQ(run.Dump().at("$@S"), "ユイ");  // CP932, as the engine keeps text
  EXPECT_EQ(run.Dump().at("%@M"), "9") << "a cancelled input keeps its initial value";
  const std::string boxes = run.Boxes();
  EXPECT_NE(boxes.find(::vesqua::test::U8(u8"数値の入力")), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("\ttext:42\n"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("\tcancel\n"), std::string::npos) << boxes;
}

// The chat text view over 50 lines, 10 on its page: three notches of the
// wheel move the top line to 3 and the bar to 3 / 40 of its travel; the
// right button closes the view.
TEST(SmallGames, TheChatTextViewScrollsByTheWheelAndClosesOnTheRightButton) {
  EngineRun run;
  WriteSystemSounds(run);
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  run.WriteGameFile("script/data/log.txt", text);
  run.Start(
      "%@TURNS := 0\n"
      "%@LINES := [CHATTEXT LOAD FILE=\"log.txt\"]\n"
      "CHATTEXT OPEN POS=[0,0] FONT=16 SIZE=[400,160] UPBUTTON=[500,80,20,20] "
      "DOWNBUTTON=[500,300,20,20] SCROLL=[500,100,20,200] BAR=[20,20] CALLBACK=VIEW\n"
      "%@CLOSED := 1\n"
      "EXIT 0\n"
      ":VIEW\n"
      "IF GETARGNUM(\"MODE\", -1) == 0 {\n"
      "  %@BARY := GETARGNUM(\"Y\", -1)\n"
      "}\n"
      "IF GETARGNUM(\"MODE\", -1) == 3 {\n"
      "  %@TURNS += 1\n"
      "}\n"
      "RETURN 1\n");
  run.Input(
      "frame 30: wheel down at 200,100\n"
      "frame 40: wheel down at 200,100\n"
      "frame 50: wheel down at 200,100\n"
      "frame 80: right click at 200,100\n");
  RunOptions options;
  options.frames = 300;
  const CommandResult r = run.Run(options);
  ASSERT_EQ(r.exit_code, 0) << r.err << run.Boxes();
  const auto& dump = run.Dump();
  EXPECT_EQ(dump.at("%@LINES"), "50");
  EXPECT_EQ(dump.at("%@CLOSED"), "1");
  EXPECT_EQ(dump.at("%@BARY"), std::to_string(100 + 3 * 180 / 40));
  const int turns = std::stoi(dump.at("%@TURNS"));
  EXPECT_GE(turns, 75);
  EXPECT_LE(turns, 81) << "one callback a frame until frame 80";
}

// A 24-bit BMP of one colour.
std::string SolidBmp(int w, int h, int r, int g, int b) {
  auto le = [](uint32_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += char(v >> (8 * i));
    return out;
  };
  const int stride = (w * 3 + 3) & ~3;
  std::string row(size_t(stride), '\0');
  for (int x = 0; x < w; ++x)
    row[x * 3] = char(b), row[x * 3 + 1] = char(g), row[x * 3 + 2] = char(r);
  std::string pixels;
  for (int y = 0; y < h; ++y) pixels += row;
  return "BM" + le(uint32_t(54 + pixels.size()), 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(w, 4) +
         le(h, 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(uint32_t(pixels.size()), 4) + le(2835, 4) +
         le(2835, 4) + le(0, 4) + le(0, 4) + pixels;
}

int M256(int a, int x) {
  return a * x / 256;
}

// A background's transition, frame by frame, against the blend formula: with
// TIME 0 each of the 17 steps takes one frame at level 16 k. The plain raster
// forms (-M) are exact; the fast forms may differ by a few levels.
TEST(SmallGames, BackgroundTransitionsStepTheBlendLevelOneFrameAStep) {
  struct Case {
    const char* name;
    const char* script;
    std::function<std::array<int, 3>(int)> want;  // the colour at step k
  };
  const std::array<int, 3> a = {200, 100, 50}, b = {40, 220, 120};
  const Case cases[] = {
      {"fade in over black", "BG LOAD FILE=\"a\" FADE=1 TIME=0\n",
       [&](int k) {
         return std::array<int, 3>{M256(16 * k, a[0]), M256(16 * k, a[1]), M256(16 * k, a[2])};
       }},
      {"cross-fade", "BG LOAD FILE=\"a\"\nBG LOAD FILE=\"b\" FADE=2 TIME=0\n",
       [&](int k) {
         std::array<int, 3> c;
         for (int i = 0; i < 3; ++i) c[i] = M256(16 * k, b[i]) + M256(256 - 16 * k, a[i]);
         return c;
       }},
  };
  for (const Case& c : cases) {
    for (bool plain : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (plain ? " -M" : ""));
      EngineRun run;
      WriteSystemSounds(run);
      run.WriteGameFile("script/data/a.bmp", SolidBmp(64, 48, a[0], a[1], a[2]));
      run.WriteGameFile("script/data/b.bmp", SolidBmp(64, 48, b[0], b[1], b[2]));
      run.Start(std::string("WAIT 160 CANCEL=0\n") + c.script + "WAIT 100000 CANCEL=0\n");
      RunOptions options;
      options.frames = 60;
      options.args = {"-C0"};  // a small screen keeps the captures quick
      if (plain) options.args.push_back("-M");
      for (int f = 0; f < 40; ++f) options.capture_at.push_back(f);
      ASSERT_EQ(run.Run(options).exit_code, 0);
      const int tolerance = plain ? 0 : 2;
      auto near = [&](const std::array<int, 3>& got, const std::array<int, 3>& want) {
        for (int i = 0; i < 3; ++i) {
          if (std::abs(got[i] - want[i]) > tolerance) return false;
        }
        return true;
      };
      // Step 1 starts the row: step k shows in the k-th frame from there, and
      // the frame before it shows step 0 (what was there before).
      int first = -1;
      for (int f = 1; f < 40 && first < 0; ++f) {
        if (near(run.Captured(f).At(10, 10), c.want(1))) first = f;
      }
      ASSERT_GT(first, 0) << "no frame shows the first step";
      EXPECT_TRUE(near(run.Captured(first - 1).At(10, 10), c.want(0)));
      for (int k = 2; k <= 16 && first + k - 1 < 40; ++k) {
        const std::array<int, 3> got = run.Captured(first + k - 1).At(10, 10);
        EXPECT_TRUE(near(got, c.want(k)))
            << "step " << k << ": " << got[0] << "," << got[1] << "," << got[2];
      }
      EXPECT_TRUE(near(run.Last().At(10, 10), c.want(16)));
      EXPECT_EQ(run.Last().At(100, 100), (std::array<int, 3>{0, 0, 0})) << "outside the picture";
    }
  }
}

}  // namespace
}  // namespace vesqua::e2e
