// BG LOAD's scroll of a picture larger than the screen on the harness: the
// automatic ticks of each kind, a click that stops it, the player's keys
// and edge zones afterwards, and the cases below the step's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/context.h"
#include "game/game_scene.h"
#include "picture_test_support.h"
#include "scene/picture_node.h"

namespace vesqua::game {
namespace {

using vesqua::test::HarnessInput;

constexpr int32_t kW = 100, kH = 600;
constexpr uint32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
constexpr uint32_t kLeftButton = 0x1000;

struct Pos {
  int32_t x, y;
  bool operator==(const Pos&) const = default;
};

class BgScrollTest : public test::PictureTest {
 protected:
  BgScrollTest() : PictureTest(kW, kH) {}
  void SetUp() override {
    PictureTest::SetUp();
    Solid("script/tall.bmp", kW, 1200, 0x808080);
    Solid("script/wide.bmp", 300, 700, 0x808080);
  }
  // The background's place in each frame of the command, repeats folded.
  std::vector<Pos> Scroll(const std::string& command) {
    std::vector<Pos> seen;
    bool on = false;
    on_frame = [&](uint64_t) {
      const scene::PictureNode* bg = Context().scene.Background();
      const Pos p{static_cast<int32_t>(bg->X()), static_cast<int32_t>(bg->Y())};
      if (on && (seen.empty() || !(seen.back() == p))) seen.push_back(p);
    };
    on_snap = [&] { on = !on; };
    Run("SYSTEM SNAP\n" + command + "\nSYSTEM SNAP\n");
    on_frame = nullptr;
    return seen;
  }
  // From the next frame: `first` for `split` frames, then `second`, and a
  // left click in frame `click`.
  void Input(HarnessInput first, uint64_t split, HarnessInput second, uint64_t click) {
    std::vector<HarnessInput> records(Frame() + click + 1, first);
    for (uint64_t f = Frame() + split; f < records.size(); ++f) records[f] = second;
    records.back().pressed = kLeftButton;
    harness_->Replay(records);
  }
};

TEST_F(BgScrollTest, EachKindTicksFromItsCornerToItsEnd) {
  struct Case {
    const char* command;
    Pos from, to;
    size_t ticks;
  };
  const Case cases[] = {
      // 1200 high on 600: -600 to 0 by 8, 75 ticks.
      {"BG LOAD FILE=\"tall\" ROLL=1 ROLLMODE=0", {0, -600}, {0, 0}, 75},
      {"BG LOAD FILE=\"tall\" ROLL=2 ROLLSTEP=20 ROLLMODE=0", {0, 0}, {0, -600}, 30},
      // 200 over in x, 100 in y: x by 8, y by 100 / (200 / 8) = 4.
      {"BG LOAD FILE=\"wide\" ROLL=6 ROLLMODE=0", {-200, -100}, {0, 0}, 25},
      {"BG LOAD FILE=\"wide\" ROLL=7 ROLLMODE=0", {-200, 0}, {0, -100}, 25},
      {"BG LOAD FILE=\"wide\" ROLL=7 ROLLSTEP=30 ROLLMODE=0", {-200, 0}, {0, -100}, 7},
  };
  for (const Case& c : cases) {
    const std::vector<Pos> seen = Scroll(c.command);
    ASSERT_EQ(seen.size(), c.ticks + 1) << c.command;
    EXPECT_EQ(seen.front(), c.from) << c.command;
    EXPECT_EQ(seen.back(), c.to) << c.command;
    EXPECT_EQ(faults_, "") << c.command;
  }
  // A tick is a wait of 33 ms: three frames of 16.
  Run("SYSTEM REPORT\nBG LOAD FILE=\"tall\" ROLL=1 ROLLSTEP=300 ROLLMODE=0\nSYSTEM REPORT\n");
  ASSERT_EQ(marks_.size(), 2u);
  EXPECT_EQ(marks_[1] - marks_[0], 3u * 3);
}

TEST_F(BgScrollTest, AClickStopsTheScrollWithNoManualPhase) {
  const uint64_t start = Frame();
  Input(HarnessInput{50, 300}, 0, HarnessInput{50, 300}, 30);
  const std::vector<Pos> seen = Scroll("BG LOAD FILE=\"tall\" ROLL=1 ROLLSTEP=8");
  // Ten ticks of three frames; the click's tick moves nothing more, and
  // the command ends in the click's frame.
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen.back(), (Pos{0, -600 + 8 * 10}));
  EXPECT_EQ(Frame(), start + 31);
}

TEST_F(BgScrollTest, AfterTheScrollTheKeysAndEdgesMoveIt) {
  struct Case {
    const char* command;
    HarnessInput first, second;
    Pos end;
  };
  const HarnessInput middle{50, 300};
  // The scroll itself ends within a few frames; 100 frames carry the
  // picture across its whole overhang, 8 a frame.
  const Case cases[] = {
      {"ROLL=1", {50, 300, 0, kDown}, {50, 32}, {0, -600}},  // row 32 is outside ROLL 1's top zone
      {"ROLL=1", {50, 300, 0, kDown}, {50, 31}, {0, 0}},
      {"ROLL=2", middle, {50, 32}, {0, 0}},
      {"ROLL=2", middle, {50, 33}, {0, -600}},
      {"ROLL=2", middle, {50, kH - 32, 0, kUp}, {0, -600}},  // both: up first, then down
      {"ROLL=1", {99, 300, 0, kRight}, middle, {0, 0}},      // never sideways
      {"ROLL=6", {50, 300, 0, kDown | kRight}, {32, 300}, {0, -100}},
      {"ROLL=7", {kW - 32, 300, 0, kUp}, middle, {-200, 0}},
      {"ROLL=7", {kW - 33, 300, 0, kLeft}, middle, {0, -100}},
  };
  for (const Case& c : cases) {
    Input(c.first, 110, c.second, 260);
    const std::string file = c.command[5] == '6' || c.command[5] == '7' ? "wide" : "tall";
    const std::vector<Pos> seen =
        Scroll("BG LOAD FILE=\"" + file + "\" ROLLSTEP=1000 " + std::string(c.command));
    ASSERT_FALSE(seen.empty()) << c.command;
    EXPECT_EQ(seen.back(), c.end) << c.command << " " << c.second.x << "," << c.second.y;
    for (size_t i = 2; i < seen.size(); ++i) {
      EXPECT_LE(std::abs(seen[i].y - seen[i - 1].y), 8) << c.command;
      EXPECT_LE(std::abs(seen[i].x - seen[i - 1].x), 8) << c.command;
    }
  }
}

// A step below 1 counts as 1, a divisor of 0 as 1; a picture no larger
// than the screen has arrived at once.
TEST_F(BgScrollTest, CasesBelowTheLimitsEnd) {
  Solid("script/screen.bmp", kW, kH, 0x808080);
  Solid("script/small.bmp", 50, 300, 0x808080);
  Solid("script/slight.bmp", kW + 5, 700, 0x808080);
  Solid("script/low.bmp", kW, 610, 0x808080);
  struct Case {
    const char* command;
    Pos end;
    size_t ticks;
  };
  const Case cases[] = {
      {"FILE=\"screen\" ROLL=6", {0, 0}, 0},
      {"FILE=\"small\" ROLL=7", {50, 0}, 0},
      {"FILE=\"small\" ROLL=1", {0, 300}, 0},
      {"FILE=\"low\" ROLL=1 ROLLSTEP=0", {0, 0}, 10},
      {"FILE=\"low\" ROLL=2 ROLLSTEP=-5", {0, -10}, 10},
      // 5 over in x, 100 in y: y by 8, x by 5 / 12 = 0, counted as 1.
      {"FILE=\"slight\" ROLL=6", {0, 0}, 13},
  };
  for (const Case& c : cases) {
    const std::vector<Pos> seen = Scroll("BG LOAD ROLLMODE=0 " + std::string(c.command));
    ASSERT_EQ(seen.size(), c.ticks + 1) << c.command;
    EXPECT_EQ(seen.back(), c.end) << c.command;
  }
}

}  // namespace
}  // namespace vesqua::game
