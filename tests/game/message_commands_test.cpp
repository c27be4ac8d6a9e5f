// The message, print and wait statements on the frame step: PRINT's field
// widths and centring seen as ink on the page, WAITKEY's outcomes, the
// end-of-message modes with and without a window and a voice, character
// waits at the text speed, the pause of the markup, and the windows' part
// of a return to the roll-back point with a request at every frame of
// their effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "game/context.h"
#include "game/game_command.h"
#include "message_test_support.h"
#include "platform/debug_out.h"
#include "scene/message_window.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

using test::GameRun;
using test::Press;

constexpr int kSaveSub = 10;  // SYSTEM SAVE: the probe of window NUMBER

// Logs "TAG ink=x0-x1 cursor=x,y shown|hidden delay=d" of window NUMBER.
script::ScriptCommand* ProbeWindow(GameCommand& c, GameScene& scene, script::ExprNode*) {
  std::string tag;
  c.GetParamString("TAG", &tag);
  scene::MessageWindow* w = scene.windows[c.GetParamIntDefault("NUMBER", 0)];
  if (!w) {
    GameRun::Log().push_back(tag + " none");
    return c.NextCommand();
  }
  scene::SurfaceTextRenderer& r = *w->Renderer();
  const scene::Point cursor = r.GetCursor();
  GameRun::Log().push_back(tag + " ink=" + test::InkColumns(*r.PageSurface()) +
                           " cursor=" + std::to_string(cursor.x) + "," + std::to_string(cursor.y) +
                           (w->Visible() ? " shown" : " hidden") +
                           " delay=" + std::to_string(r.CharDelay()));
  return c.NextCommand();
}

const GameCommandRow kProbe = {"SYSTEM SAVE", script::kCmdSystem, kSaveSub, ProbeWindow};

const char* const kWindow = "WINDOW MAKE NUMBER=0 SIZE=[300, 100]\n";

// The ink of one PRINT on a fresh page, and where the cursor went.
std::string PrintInk(const std::string& print) {
  GameRun run({kProbe});
  EXPECT_EQ(run.Run(std::string(kWindow) + print + "\nSYSTEM SAVE\n"), 0);
  return GameRun::Log().empty() ? "" : GameRun::Log()[0];
}

TEST(Print, FieldWidthsPadAndCentredTextStartsInTheMiddleOrAtTheEdge) {
  // "42" alone at the page's left edge: the glyphs' own ink columns.
  const std::string plain = PrintInk("PRINT VALUE=42 LOCATE=[0, 0]");
  int32_t a = 0, b = 0;
  ASSERT_EQ(std::sscanf(plain.c_str(), " ink=%d-%d", &a, &b), 2) << plain;
  const auto ink = [](int32_t from, int32_t to) {
    return "ink=" + std::to_string(from) + "-" + std::to_string(to);
  };
  struct Case {
    const char* print;
    std::string ink;  // and the cursor, the window still hidden
    const char* cursor;
  };
  // Half-width cells of 8 pixels at size 16; the page is 300 - 16 wide.
  const Case cases[] = {
      {"PRINT VALUE=42 WIDTH=5 LOCATE=[0, 0]", ink(a + 24, b + 24), "40,0"},
      {"PRINT STR=\"42\" WIDTH=5 LOCATE=[0, 0]", ink(a + 24, b + 24), "40,0"},
      {"PRINT VALUE=42 WIDTH=-5 LOCATE=[0, 0]", ink(a, b), "40,0"},
      {"PRINT VALUE=42 WIDTH=1 LOCATE=[0, 0]", ink(a, b), "16,0"},
      {"PRINT VALUE=42 LOCATE=[100, 20]", ink(a + 100, b + 100), "116,20"},
      {"PRINT VALUE=42 LOCATE=[100]", ink(a + 100, b + 100), "116,0"},
      {"PRINT VALUE=42 LOCATE=100", ink(a + 100, b + 100), "116,0"},
      // (284 - 16) / 2.
      {"PRINT VALUE=42 ALIGN=\"center\" LOCATE=[5, 0]", ink(a + 134, b + 134), "150,0"},
      // Only the first line is measured; 36 cells do not fit 284 pixels.
      {"PRINT STR=\"42345678901234567890123456789012345x\" ALIGN=\"CENTER\"", "", "8,16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.print);
    const std::string got = PrintInk(c.print);
    // Empty: the text starts at the left edge as "42" does.
    const std::string want = c.ink.empty() ? " ink=" + std::to_string(a) + "-" : " " + c.ink + " ";
    EXPECT_NE(got.find(want), std::string::npos) << got;
    EXPECT_NE(got.find(std::string(" cursor=") + c.cursor + " hidden"), std::string::npos) << got;
  }
}

TEST(Print, ANumberOutsideTheSlotsIsAnErrorAnEmptySlotNothing) {
  GameRun run({kProbe});
  platform::ScopedDebugCapture capture;
  EXPECT_THROW(run.Run("PRINT NUMBER=3 VALUE=1\nPRINT NUMBER=32 VALUE=1\n"), base::ExceptionHandle);
  EXPECT_EQ(capture.Text(),
            "_start.txt(2): Runtime Error: ウィンドウの限界個数を超えています。(number=32)\n");
  // The current window outside the slots is an empty slot, as for '#'.
  EXPECT_EQ(run.Run(std::string(kWindow) + "WINDOW DEFAULT NUMBER=40\nPRINT VALUE=1\n#text\n"
                                           "SYSTEM REPORT TAG=\"end\"\nSYSTEM SAVE\n"),
            0);
  EXPECT_EQ(GameRun::Log(),
            (std::vector<std::string>{"end@0", " ink=none cursor=0,0 hidden delay=0"}));
}

TEST(WaitKey, ItsOutcomeByTheKeyTheModeAndTheSkipPause) {
  struct Case {
    const char* name;
    int mode;
    int skip;
    std::vector<Press> presses;
    int result;
  };
  const Case cases[] = {
      {"mode 0, a left click", 0, 0, {{10, test::kLeft}}, 0},
      {"mode 0, OK", 0, 0, {{10, test::kOk}}, 0},
      {"mode 0, cancel", 0, 0, {{10, test::kCancel}}, 1},
      {"mode 0, a right click", 0, 0, {{10, test::kRight}}, 1},
      {"mode 1, a left click", 1, 0, {{10, test::kLeft}}, 0},
      {"mode 1, cancel", 1, 0, {{10, test::kCancel}}, 1},
      // Without a skip pause the icon's wait lets these pass.
      {"mode 1, a right click without a skip pause",
       1,
       0,
       {{10, test::kRight}, {40, test::kLeft}, {41, test::kLeft}},
       0},
      {"mode 1, Shift without a skip pause",
       1,
       0,
       {{10, test::kShift}, {40, test::kOk}, {41, test::kOk}},
       0},
      {"mode 1, a right click with a skip pause",
       1,
       600,
       {{10, test::kRight}, {40, test::kLeft}, {41, test::kLeft}},
       1},
      {"mode 1, Shift with a skip pause",
       1,
       600,
       {{10, test::kShift}, {40, test::kLeft}, {41, test::kLeft}},
       1},
      {"mode 7 waits as mode 1",
       7,
       0,
       {{10, test::kRight}, {40, test::kLeft}, {41, test::kLeft}},
       0},
  };
  // The later presses last two frames: the icon's wait lets the frame
  // between two of its input waits pass unread.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run;
    run.Replay(c.presses);
    EXPECT_EQ(run.Run("SYSTEM HELP SKIP=" + std::to_string(c.skip) + "\n%@R := [WAITKEY MODE=" +
                      std::to_string(c.mode) + "]\n%@K := %WAITKEYRESULT\n"),
              0);
    const std::string& globals = run.Harness().Globals();
    const std::string result = std::to_string(c.result);
    EXPECT_NE(globals.find("%@K=" + result + "\r\n"), std::string::npos) << globals;
    EXPECT_NE(globals.find("%@R=" + result + "\r\n"), std::string::npos) << globals;
  }
}

}  // namespace
}  // namespace vesqua::game

namespace vesqua::game {
namespace {

constexpr int kFlashKeySub = 15;  // SYSTEM FLASHKEY: is the voice bank playing?

script::ScriptCommand* ProbeVoice(GameCommand& c, GameScene&, script::ExprNode*) {
  GameRun::Log().push_back(Options().IsChannelActive(3) ? "voice on" : "voice off");
  return c.NextCommand();
}

// When the wait ended, from the frame after it: before the click at frame
// 20, at the click, after a skip pause of 600 ms, or at the end of the
// 800 ms voice.
std::string EndedBy(const std::string& report) {
  const int frame = std::stoi(report.substr(report.find('@') + 1));
  if (frame < 20) return "at once";
  if (frame <= 30) return "click";
  if (frame <= 45) return "skip";
  return "voice end";
}

TEST(MessageEnd, TheModesInAWindowAndOutsideWithAndWithoutAVoice) {
  struct Case {
    int mode;
    bool voice;
    const char* ended;
    const char* after;  // the voice
  };
  // clang-format off
  const Case cases[] = {
      {0, true, "at once", "voice on"},   {0, false, "at once", "voice off"},
      {1, true, "click", "voice on"},     {1, false, "click", "voice off"},
      {2, true, "click", "voice off"},    {2, false, "click", "voice off"},
      {3, true, "voice end", "voice off"}, {3, false, "at once", "voice off"},
      {4, true, "click", "voice off"},    {4, false, "click", "voice off"},
      {9, true, "at once", "voice on"},
  };
  // clang-format on
  const GameCommandRow probe = {"SYSTEM FLASHKEY", script::kCmdSystem, kFlashKeySub, ProbeVoice};
  for (bool window : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((window ? "window, mode " : "no window, mode ") + std::to_string(c.mode) +
                   (c.voice ? ", voice" : ""));
      GameRun run({probe});
      run.Harness().Write("sound/v1.wav", test::SilentWave(800));
      run.Replay({{20, test::kLeft}, {21, test::kLeft}});
      // The voice in a '#' line, and in a string.
      const std::string voice = c.voice ? "/v\"v1\"" : "";
      const std::string quoted = c.voice ? "/v\\\"v1\\\"" : "";
      const std::string mode = std::to_string(c.mode);
      const std::string wait =
          window ? "SYSTEM HELP MESSWAIT=" + mode + "\n#" + voice + "Hi\n"
                 : "PRINT NUMBER=1 STR=\"" + quoted + "x\"\nMESSWAIT MODE=" + mode + "\n";
      EXPECT_EQ(run.Run("WINDOW MAKE NUMBER=0 AUTOCLOSE=0\nWINDOW MAKE NUMBER=1\n" + wait +
                        "SYSTEM REPORT TAG=\"end\"\nSYSTEM FLASHKEY\n"),
                0);
      ASSERT_EQ(GameRun::Log().size(), 2u);
      EXPECT_EQ(EndedBy(GameRun::Log()[0]), c.ended) << GameRun::Log()[0];
      EXPECT_EQ(GameRun::Log()[1], c.after);
    }
  }
}

TEST(MessageEnd, AHeldSkipKeyStopsTheVoiceAndWaitsTheSkipPauseInstead) {
  const GameCommandRow probe = {"SYSTEM FLASHKEY", script::kCmdSystem, kFlashKeySub, ProbeVoice};
  for (const char* wait : {"#/v\"v1\"Hi\n", "PRINT NUMBER=0 STR=\"/v\\\"v1\\\"x\"\nMESSWAIT\n",
                           "PRINT NUMBER=0 STR=\"/v\\\"v1\\\"x\"\nWINDOW PAUSE\n"}) {
    SCOPED_TRACE(wait);
    GameRun run({probe});
    run.Harness().Write("sound/v1.wav", test::SilentWave(800));
    run.Replay({{0, test::kShift, 0, 0, 60}});
    // REFRESH: a frame reads the held key first.
    EXPECT_EQ(run.Run(std::string("WINDOW MAKE NUMBER=0\nSYSTEM HELP SKIP=600\nREFRESH\n") + wait +
                      "SYSTEM REPORT TAG=\"end\"\nSYSTEM FLASHKEY\n"),
              0);
    ASSERT_EQ(GameRun::Log().size(), 2u);
    // 600 ms are 38 frames of 16 ms.
    const int end = std::stoi(GameRun::Log()[0].substr(4));
    EXPECT_GE(end, 39);
    EXPECT_LE(end, 42);
    EXPECT_EQ(GameRun::Log()[1],
              std::string(wait).find("PAUSE") == std::string::npos ? "voice off" : "voice on");
  }
}

}  // namespace
}  // namespace vesqua::game

namespace vesqua::game {
namespace {

int FramesBetween(const std::vector<std::string>& log) {
  const auto frame = [](const std::string& s) { return std::stoi(s.substr(s.find('@') + 1)); };
  return frame(log.at(1)) - frame(log.at(0));
}

TEST(Message, CharacterWaitsFollowTheTextSpeedAndAControlKeyDropsThem) {
  struct Case {
    int speed;
    bool control;
    int frames;  // four characters and the frame after the text
    const char* delay;
  };
  // Each wait takes whole frames of 16 ms: 30 ms two, 15 ms one, 60 ms four.
  const Case cases[] = {{100, false, 9, "delay=30"},
                        {50, false, 5, "delay=15"},
                        {200, false, 17, "delay=60"},
                        {0, false, 1, "delay=0"},
                        {100, true, 1, "delay=30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + (c.control ? " with Control" : ""));
    GameRun run({kProbe});
    if (c.control) run.Replay({{0, test::kControl, 0, 0, 100}});
    EXPECT_EQ(run.Run("WINDOW MAKE NUMBER=0 WAIT=30 AUTOCLOSE=0\nSYSTEM HELP MESSWAIT=0 SPEED=" +
                      std::to_string(c.speed) +
                      "\nREFRESH\nSYSTEM REPORT TAG=\"a\"\n#abcd\nSYSTEM REPORT TAG=\"b\"\n"
                      "SYSTEM SAVE\n"),
              0);
    ASSERT_EQ(GameRun::Log().size(), 3u);
    EXPECT_EQ(FramesBetween(GameRun::Log()), c.frames);
    EXPECT_NE(GameRun::Log()[2].find(c.delay), std::string::npos) << GameRun::Log()[2];
  }
}

TEST(Message, APauseInTheTextWaitsInTheWindowAndTheLineGoesOn) {
  GameRun run({kProbe});
  run.Replay({{10, test::kLeft}, {11, test::kLeft}, {30, test::kLeft}, {31, test::kLeft}});
  EXPECT_EQ(run.Run("WINDOW MAKE NUMBER=0 SIZE=[300, 100] AUTOCLOSE=0\n#ab/p0cd\n"
                    "SYSTEM REPORT TAG=\"end\"\nSYSTEM SAVE\n"),
            0);
  ASSERT_EQ(GameRun::Log().size(), 2u);
  // The pause's click, then the message's: 10 or 11, then 30 or 31.
  const int end = std::stoi(GameRun::Log()[0].substr(4));
  EXPECT_GE(end, 31);
  EXPECT_LE(end, 35);
  // Four half-width cells drawn.
  EXPECT_NE(GameRun::Log()[1].find("cursor=32,0 shown"), std::string::npos) << GameRun::Log()[1];
}

TEST(Message, AutoCloseTheClearAndAddedLines) {
  struct Case {
    const char* script;
    const char* probe;
  };
  const Case cases[] = {
      {"#Hi\n", "cursor=16,0 hidden"},
      {"WINDOW MODE AUTOCLOSE=0\n#Hi\n", "cursor=16,0 shown"},
      // '#' clears the page and starts at the top; '##' lines start at the
      // left of the cursor's line (here the '#' line's) and follow on.
      {"WINDOW MODE AUTOCLOSE=0\n#first line\nREFRESH\n##ab\n##c\n", "cursor=0,32 shown"},
      {"##ab\n##\n##c\n", "cursor=0,32 shown"},
      {"WINDOW MODE AUTOCLOSE=0\n#abc\nWINDOW CLEAR\n", " ink=none cursor=0,0 shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    GameRun run({kProbe});
    std::vector<Press> clicks;
    for (int k = 5; k < 200; k += 5) clicks.push_back({k, test::kLeft});
    run.Replay(clicks);
    EXPECT_EQ(
        run.Run(std::string("WINDOW MAKE NUMBER=0 SIZE=[300, 100]\n") + c.script + "SYSTEM SAVE\n"),
        0);
    ASSERT_EQ(GameRun::Log().size(), 1u);
    EXPECT_NE(GameRun::Log()[0].find(c.probe), std::string::npos) << GameRun::Log()[0];
  }
}

}  // namespace
}  // namespace vesqua::game

namespace vesqua::game {
namespace {

constexpr int kRandomInitSub = 5;  // SYSTEM RANDOMINIT: the effect probe

// "shown|hidden level=L area=l,t,r,b at x,y" of window 0's frame.
script::ScriptCommand* ProbeEffect(GameCommand& c, GameScene& scene, script::ExprNode*) {
  scene::MessageWindow* w = scene.windows[0];
  const scene::SurfacePictureNode& f = *w->Frame();
  const base::Rect& a = f.SourceArea().rect;
  char text[160];
  std::snprintf(text, sizeof text, "%s level=%d area=%d,%d,%d,%d at %g,%g frame at %g,%g",
                w->Visible() ? "shown" : "hidden", f.Params().level, a.left, a.top, a.right,
                a.bottom, w->X(), w->Y(), f.X(), f.Y());
  GameRun::Log().push_back(text);
  return c.NextCommand();
}

// A return to the roll-back point at any frame of a window's effects (the
// open and close of '#' with AUTOCLOSE, WINDOW OPEN and CLOSE) closes the
// window at once and leaves its frame as before the effect; a reset there
// ends the run.
TEST(Message, ARollBackAtAnyFrameOfTheEffectsLeavesTheWindowWhole) {
  const GameCommandRow probe = {"SYSTEM RANDOMINIT", script::kCmdSystem, kRandomInitSub,
                                ProbeEffect};
  const char* const kBefore = "hidden level=128 area=0,0,101,60 at 10,20 frame at 0,0";
  for (int effect : {1, 2, 3}) {
    const std::string script =
        "WINDOW MAKE NUMBER=0 SIZE=[101, 60] POS=[10, 20] FADE=" + std::to_string(effect) +
        "\nSYSTEM SUBSNAP\nSYSTEM RANDOMINIT\nIF %SUBSNAPMODE == 1 {\nEXIT 0\n}\n"
        "#Hello\nWINDOW OPEN\nWINDOW CLOSE\nWINDOW OPEN\nWINDOW CLOSE\nSYSTEM REPORT TAG=\"end\"\n";
    std::vector<Press> clicks;
    for (int f = 0; f < 300; f += 2) clicks.push_back({f, test::kLeft});
    int end = 0;
    {
      GameRun run({probe});
      run.Replay(clicks);
      EXPECT_EQ(run.Run(script), 0);
      ASSERT_EQ(GameRun::Log().size(), 2u);
      end = std::stoi(GameRun::Log()[1].substr(4));
    }
    // Every frame of the run raises the request once.
    for (int k = 1; k < end; ++k) {
      SCOPED_TRACE("effect " + std::to_string(effect) + ", request at frame " + std::to_string(k));
      GameRun run({probe});
      run.Replay(clicks);
      run.Harness().RequestAtFrame(k, 3);
      EXPECT_EQ(run.Run(script), 0);
      EXPECT_EQ(GameRun::Log(), std::vector<std::string>(2, kBefore));
      // A reset there unwinds the effect and tears the scene down.
      GameRun reset({probe});
      reset.Replay(clicks);
      reset.Harness().RequestAtFrame(k, 1);
      EXPECT_EQ(reset.Run(script), 1);
    }
  }
}

}  // namespace
}  // namespace vesqua::game
