// The demo played from its title to its end by a recorded input list, on
// folder stores and on ".saf" archives, with the plain raster forms (-M) and
// the fast ones: no error box, the story's variables on the chosen path, the
// save file written and the loaded slot resumed at the save point, and the
// captured frames showing the demo's own pictures at probe pixels.
#include <gtest/gtest.h>

#include <tuple>

#include "engine_run.h"

namespace vesqua::e2e {
namespace {

using ::vesqua::test::CommandResult;
using ::vesqua::test::ReadHostFile;
using ::vesqua::test::U8;

// A frame of the playthrough and a pixel whose colour is known from the asset
// script (demo/make_assets.sh): a flat area of one of our pictures that
// nothing else covers at that frame.
struct Probe {
  int frame;
  const char* what;
  int x, y;
  std::array<int, 3> rgb;
};

// The frames follow tests/e2e/inputs/demo_playthrough.txt.
const Probe kProbes[] = {
    {55, "the title's gradient, top row", 10, 0, {0x28, 0x40, 0x6a}},
    {340, "the room's wall", 50, 50, {0xc8, 0x96, 0x64}},
    {340, "the room's floor", 20, 500, {0x6e, 0x46, 0x28}},
    {500, "the character's dress, full strength inside her mask", 400, 340, {0x30, 0x50, 0xa0}},
    {800, "the garden's sky", 720, 300, {0x78, 0xb4, 0xe6}},
    {800, "the garden's grass", 20, 500, {0x3c, 0x8c, 0x3c}},
    {1710, "black between the ending and the title", 400, 300, {0, 0, 0}},
    {1860, "the garden's sky after the load", 720, 300, {0x78, 0xb4, 0xe6}},
    {1860, "the garden's grass after the load", 20, 500, {0x3c, 0x8c, 0x3c}},
};

class DemoPlaythrough : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(DemoPlaythrough, PlaysFromTheTitleToTheEnd) {
  const auto [archives, plain] = GetParam();
  EngineRun run;
  run.UseDemo();
  run.Input(
      ReadHostFile(std::string(VESQUA_SOURCE_ROOT) + "/tests/e2e/inputs/demo_playthrough.txt"));
  RunOptions options;
  if (archives) {
    run.PackArchives();
    options.args.push_back("-A");
  }
  if (plain) options.args.push_back("-M");
  options.frames = 4000;  // the game ends itself before
  // The save dialog picks slot 1, its "saved" box is confirmed, the load
  // dialog picks slot 1 again.
  options.answers = "slot:1,ok,slot:1";
  for (const Probe& p : kProbes) options.capture_at.push_back(p.frame);
  const CommandResult r = run.Run(options);
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // The save dialog, its box and the load dialog, none of them an error.
  const std::string boxes = run.Boxes();
  EXPECT_EQ(boxes.find("Exception"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find(U8(u8"セーブしました")), std::string::npos) << boxes;

  // The garden was chosen, the story saved at its save point and loaded
  // there from the title (the slot's variables replace the played ones, so
  // the ending counts once after the load), and the game left from the title.
  const auto& dump = run.Dump();
  const std::pair<const char*, const char*> want[] = {
      {"%@PATH", "1"},       {"%@SAVED", "1"},        {"%@RESUMED", "1"},       {"%@CLEARED", "1"},
      {"%@SCENE", "0"},      {"%@HEARD_THEME", "1"},  {"%@BACKLOG_LINES", "7"}, {"%@MUSIC", "1"},
      {"%@_LOADFLAG_", "1"}, {"%@_LOADNUMBER_", "1"},
  };
  for (const auto& [name, value] : want) {
    ASSERT_TRUE(dump.count(name)) << name;
    EXPECT_EQ(dump.at(name), value) << name;
  }
  EXPECT_GT(std::stoi(dump.at("%@TICKS")), 10) << "the clock thread counted the seconds";
  EXPECT_FALSE(run.ProgramFile("savedata.dat").empty());

  // Both raster forms show our pictures' colours; the fast forms may differ
  // from the plain ones by a few levels in a channel.
  const int tolerance = plain ? 1 : 4;
  for (const Probe& p : kProbes) {
    const std::array<int, 3> got = run.Captured(p.frame).At(p.x, p.y);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(got[i], p.rgb[i], tolerance)
          << p.what << " at frame " << p.frame << " (" << p.x << "," << p.y << "): " << got[0]
          << "," << got[1] << "," << got[2];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(StoresAndForms, DemoPlaythrough,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Archives" : "Folders") +
                                  (std::get<1>(info.param) ? "Plain" : "Fast");
                         });

}  // namespace
}  // namespace vesqua::e2e
