// Message lines and menus played headless through the hooks: a '#' line's
// ink against the font's own layout (ImageMagick), its click wait ending at
// the replayed click, a text menu chosen with the mouse and a picture menu
// whose mask passes a click on to the next item.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine_run.h"

namespace vesqua::e2e {
namespace {

using ::vesqua::test::CommandResult;
using ::vesqua::test::RunCommand;

// 50 ms of 16-bit mono silence, for the menu sounds.
std::string Silence() {
  auto u32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  const std::string samples(2204, '\0');
  return "RIFF" + u32(uint32_t(36 + samples.size())) + "WAVEfmt " + u32(16) +
         std::string("\x01\x00\x01\x00", 4) + u32(22050) + u32(44100) +
         std::string("\x02\x00\x10\x00", 4) + "data" + u32(uint32_t(samples.size())) + samples;
}

void WriteSystemSounds(const EngineRun& run) {
  run.WriteGameFile("script/system/SUBMIT.WAV", Silence());
  run.WriteGameFile("script/system/CANCEL.WAV", Silence());
}

using Runs = std::vector<std::pair<int, int>>;  // first and last column

// The runs of columns in [x0, x1) x [y0, y1) that hold a pixel `inked`
// says is ink.
template <typename Inked>
Runs InkRuns(int x0, int x1, int y0, int y1, Inked inked) {
  Runs runs;
  for (int x = x0; x < x1; ++x) {
    bool ink = false;
    for (int y = y0; y < y1 && !ink; ++y) ink = inked(x, y);
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.push_back({x, x});
    }
  }
  return runs;
}

Runs FrameInk(const Frame& f, int x0, int x1, int y0, int y1) {
  return InkRuns(x0, x1, y0, y1, [&](int x, int y) {
    const std::array<int, 3> c = f.At(x, y);
    return c[0] + c[1] + c[2] > 0;
  });
}

// ImageMagick lays `text` (UTF-8) out in the font file fontconfig gives
// for the engine's default face, at 16 pixels, pen starting at x = 0:
// the column runs of its ink above half coverage.
Runs FontInk(const std::string& text) {
  const CommandResult font =
      RunCommand({"fc-match", "-f", "%{file}", ::vesqua::test::U8(u8"ＭＳ ゴシック:lang=ja")});
  const CommandResult r =
      RunCommand({"convert", "-size",      "120x40", "xc:black", "-font", font.out,    "-pointsize",
                  "16",      "-density",   "72",     "-fill",    "white", "-annotate", "+0+20",
                  text,      "-threshold", "50%",    "-depth",   "8",     "gray:-"});
  if (r.out.size() != 120 * 40) return {};
  return InkRuns(0, 120, 0, 40, [&](int x, int y) { return r.out[size_t(y) * 120 + x] != 0; });
}

// The click pressed in frame 50 is released in frame 51, which ends the
// message's wait (a click wait waits for the release); one frame passes,
// the window closes by itself and the next statement runs.
TEST(MessagesAndMenus, AMessageLineInksWhereTheFontPutsItAndEndsAtTheClick) {
  if (!::vesqua::test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is missing";
  EngineRun run;
  WriteSystemSounds(run);
  // The text area starts at the window's place plus its margins.
  run.Start(
      "WINDOW MAKE NUMBER=0 POS=[100,50] SIZE=[300,64] MARGIN=[8,8,8,8] RATE=0 SHADOW=0 BOLD=0 "
      "COLOR=[255,255,255]\n"
      "#AあB\n"
      "%@AFTER := MTIME()\n"
      "WAIT 100000 CANCEL=0\n");
  run.Input("frame 50: click at 10,10\n");
  RunOptions options;
  options.frames = 70;
  options.capture_at = {49, 50, 51, 52, 53};
  const CommandResult r = run.Run(options);
  ASSERT_EQ(r.exit_code, 0) << r.err << run.Boxes();
  EXPECT_EQ(run.Dump().at("%@AFTER"), std::to_string(53 * 16)) << "the clock after frame 52";

  const Runs font = FontInk(::vesqua::test::U8(u8"AあB"));
  ASSERT_EQ(font.size(), 3u) << "three characters apart";
  const Runs shown = FrameInk(run.Captured(50), 100, 400, 50, 114);
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The engine draws without antialiasing: edges may move by one.
    EXPECT_NEAR(shown[i].first - 108, font[i].first, 1);
    EXPECT_NEAR(shown[i].second - 108, font[i].second, 1);
  }
  EXPECT_EQ(FrameInk(run.Captured(50), 100, 400, 50, 58), Runs{}) << "nothing above the text area";
  for (int f : {49, 51, 52}) EXPECT_EQ(FrameInk(run.Captured(f), 100, 400, 50, 114), shown) << f;
  EXPECT_EQ(FrameInk(run.Captured(53), 0, 640, 0, 480), Runs{}) << "the window closed itself";
}

// Two items, the mouse moved onto the second and clicked: its number, its
// COMMAND and its label.
TEST(MessagesAndMenus, ATextMenuTakesTheItemTheMouseClicks) {
  EngineRun run;
  WriteSystemSounds(run);
  // Items 32 x 16 and 16 x 16 from the menu's origin (100, 100); the window
  // holds them 8 pixels in.
  run.Start(
      "MAKEMENU POS=[100,100] {\n"
      "  TEXTMENU STR=\"いち\" COMMAND=10 LABEL=ONE\n"
      "  TEXTMENU STR=\"に\" COMMAND=20 LABEL=TWO\n"
      "}\n"
      ":ONE\n"
      "%@WENT := 1\n"
      "EXIT 0\n"
      ":TWO\n"
      "%@WENT := 2\n"
      "EXIT 0\n");
  run.Input("frame 30: move to 112,130\nframe 40: click at 112,130\n");
  RunOptions options;
  options.frames = 100;
  const CommandResult r = run.Run(options);
  ASSERT_EQ(r.exit_code, 0) << r.err << run.Boxes();
  EXPECT_EQ(run.Dump().at("%@MENURESULT"), "1");
  EXPECT_EQ(run.Dump().at("%@MENUCOMMAND"), "20");
  EXPECT_EQ(run.Dump().at("%@WENT"), "2");
}

// A 64 x 64 mask, its top-left quadrant black, over an item that covers the
// same square: a click in the black quadrant goes to the second item.
TEST(MessagesAndMenus, APictureMenusMaskPassesABlackClickToTheNextItem) {
  if (!::vesqua::test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is missing";
  struct Case {
    int x, y;
    const char* result;
  };
  const Case cases[] = {
      {110, 110, "1"},  // black: the item under it
      {150, 110, "0"},  // white: the masked item
      {150, 150, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EngineRun run;
    WriteSystemSounds(run);
    const CommandResult made =
        RunCommand({"convert", "-size", "64x64", "xc:white", "-fill", "black", "-draw",
                    "rectangle 0,0,31,31", "PNG24:" + run.dir().Path("game/script/data/mask.png")});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    run.Start(
        "PIC LOAD BANK=3 FILE=\"mask\"\n"
        "MAKEMENU TYPE=\"PIC\" POS=[100,100] {\n"
        "  PICMENU AREAMAP=[0,0,3] COMMAND=7\n"
        "  PICMENU AREA=[0,0,64,64] COMMAND=8\n"
        "}\n");
    run.Input("frame 30: move to " + std::to_string(c.x) + "," + std::to_string(c.y) +
              "\nframe 40: click at " + std::to_string(c.x) + "," + std::to_string(c.y) + "\n");
    RunOptions options;
    options.frames = 100;
    const CommandResult r = run.Run(options);
    ASSERT_EQ(r.exit_code, 0) << r.err << run.Boxes();
    EXPECT_EQ(run.Dump().at("%@MENURESULT"), c.result);
    EXPECT_EQ(run.Dump().at("%@MENUCOMMAND"), c.result[0] == '1' ? "8" : "7");
  }
}

}  // namespace
}  // namespace vesqua::e2e
