// The stepped transitions of BG and CHARA on the harness: the frames each
// path takes, the levels it steps through, the player's shortcuts, every
// path (and FADE's) unwound at each of its waits by a reset, load or
// roll-back request or a thread kill, and a transition overtaken by a
// later command of another thread.
#include "game/detail/slot_transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/context.h"
#include "game/game_scene.h"
#include "graphics/ddraw_device.h"
#include "picture_test_support.h"
#include "scene/picture_node.h"
#include "script/context.h"
#include "script/fiber_table.h"

namespace vesqua::game {
namespace {

using vesqua::test::HarnessInput;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kLeftClick = 0x1000;
constexpr uint32_t kLeftShift = 0x10000;

constexpr const char* kBgA = "BG LOAD FILE=\"a\"\n";
constexpr const char* kCharaC = "CHARA LOAD FILE=\"c\"\n";
constexpr const char* kCharaCMasked = "CHARA LOAD FILE=\"c\" ANTIALIAS=1\n";

constexpr const char* kFaceDef =
    "[ANIM\n anim = 1\n anim_tex = { { 0, 0, 8, 4 } { 8, 0, 8, 4 } }\n"
    " eye_anim = { { 0, 4, 4, 0 } { 1, 4, 4, 1 } }\n mouth_anim = { { 1, 4, 20, 0 } }\n]\n";

class TransitionTest : public test::PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    Solid("script/a.bmp", 64, 48, kRed);
    Solid("script/b.bmp", 64, 48, kBlue);
    Solid("script/e.bmp", 64, 48, 0x00FF00);
    Solid("script/tall.bmp", 64, 96, 0x00FF00);
    Solid("script/c.bmp", 32, 32, 0xFFFF00);
    Solid("script/d.bmp", 32, 32, 0x00FFFF);
    Solid("script/cm.bmp", 32, 32, 0xFFFFFF);
    Solid("script/dm.bmp", 32, 32, 0xFFFFFF);
    Solid("script/f.bmp", 32, 32, 0x808080);
    harness_->Write("script/f.def", kFaceDef);
    for (int n = 1; n <= 4; ++n) {
      Picture("system/rule" + std::to_string(n) + ".bmp", 64, 48,
              [](int32_t x, int32_t) { return static_cast<uint32_t>(x * 4); });
    }
  }

  // The frames `command` takes after `setup`.
  uint64_t FramesOf(const std::string& setup, const std::string& command,
                    const std::string& after = "") {
    Run(setup + "SYSTEM REPORT\n" + command + "\nSYSTEM REPORT\n" + after);
    return marks_.size() == 2 ? marks_[1] - marks_[0] : 0;
  }
  // Input records from the frame the harness runs next: `input` in the
  // frames listed (relative to it), nothing in the others.
  void InputAt(const std::vector<uint64_t>& frames, HarnessInput input) {
    std::vector<HarnessInput> records(Frame() + 400);
    for (uint64_t f : frames) records[Frame() + f] = input;
    harness_->Replay(records);
  }
};

TEST_F(TransitionTest, EachPathTakesItsSteps) {
  struct Case {
    const char* setup;
    const char* command;
    uint64_t frames;
  };
  const Case cases[] = {
      // TIME 0: a frame a step.
      {"", "BG LOAD FILE=\"b\" FADE=1", 17},
      {"", "BG LOAD FILE=\"b\" FADE=2", 17},  // nothing to cross-fade from
      {kBgA, "BG LOAD FILE=\"b\" FADE=2", 17 + 2},
      {kBgA, "BG LOAD FILE=\"b\" FADE=6", 17 + 1},
      {kBgA, "BG LOAD FILE=\"b\" FADE=8", 0},
      {kBgA, "BG DELETE FADE=1", 17},
      {kBgA, "BG DELETE FADE=3", 9},
      {kBgA, "BG DELETE FADE=2", 0},
      {"", "BG DELETE FADE=1", 0},  // nothing shown: nothing happens
      // 16 steps of 100 ms, 7 frames of 16 ms each; 8 steps for the rule.
      {"", "BG LOAD FILE=\"b\" FADE=1 TIME=1600", 17 * 7},
      {kBgA, "BG DELETE FADE=3 TIME=800", 9 * 7},
      {"", "CHARA LOAD FILE=\"c\"", 1},
      {"", "CHARA LOAD FILE=\"c\" FADE=1", 17 + 1},
      {"", "CHARA LOAD FILE=\"c\" FADE=7", 1},  // nothing to fade over: a cut
      {kCharaC, "CHARA LOAD FILE=\"d\" FADE=2", 17 + 1},
      {kCharaC, "CHARA LOAD FILE=\"d\" FADE=7", 17 + 1},
      {kCharaCMasked, "CHARA LOAD FILE=\"d\" FADE=3 ANTIALIAS=1", 17 + 2},
      {kCharaC, "CHARA DELETE FADE=1", 17},
      {kCharaCMasked, "CHARA DELETE FADE=4 TIME=160", 17},
      {kCharaC, "CHARA DELETE", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FramesOf(c.setup, c.command), c.frames) << c.setup << c.command;
    EXPECT_EQ(faults_, "") << c.command;
    ExpectSurfacesReleased();
  }
}

TEST_F(TransitionTest, AFadeStepsItsLevelAFrameAtATime) {
  std::vector<uint32_t> shown;
  on_frame = [&](uint64_t) { shown.push_back(Pixel(10, 10)); };
  Run("BG LOAD FILE=\"b\" FADE=1\nREFRESH\n");
  // Blended over the cleared screen: m256(L, 255) = floor(255 L / 256).
  std::vector<uint32_t> expected;
  for (int i = 0; i <= 32; i += 2) expected.push_back(static_cast<uint32_t>(i * 8 * 255 / 256));
  expected.push_back(255);
  EXPECT_EQ(shown, expected);
}

TEST_F(TransitionTest, AClickEndsItInTheStateCancellingGives) {
  struct Case {
    int32_t cancel;
    const char* time;
    uint64_t click;   // frame of the command
    uint64_t frames;  // it took
  };
  const Case cases[] = {
      {1, "0", 5, 6},  {1, "0", 0, 1},          {1, "1600", 23, 24},  // in the fourth step's wait
      {0, "0", 5, 17}, {0, "1600", 23, 17 * 7},
  };
  for (const Case& c : cases) {
    InputAt({c.click}, HarnessInput{10, 10, 0, kLeftClick, kLeftClick, 0});
    std::vector<uint32_t> shown;
    on_frame = [&](uint64_t) { shown.push_back(Pixel(10, 10)); };
    const std::string command = "BG LOAD FILE=\"b\" FADE=1 TIME=" + std::string(c.time) +
                                " CANCEL=" + std::to_string(c.cancel);
    EXPECT_EQ(FramesOf("", command, "REFRESH\n"), c.frames) << command << " " << c.click;
    // The frame after the command shows the end state.
    EXPECT_EQ(shown.back(), kBlue) << command;
    if (c.cancel && c.time[0] == '0') {
      EXPECT_EQ(shown[c.click], c.click * 16 * 255 / 256) << "the click's frame showed its step";
    }
  }
}

TEST_F(TransitionTest, ASkipKeyWaitsTheSkipPauseAfterOneStep) {
  struct Case {
    int32_t skip_pause;
    uint64_t frames;
  };
  // 600 ms is 38 frames; without a skip pause the skip key only makes each
  // step end in its first frame.
  const Case cases[] = {{600, 1 + 38}, {0, 17}};
  for (const Case& c : cases) {
    Options().Values().skip_pause = c.skip_pause;
    std::vector<uint64_t> all(60);
    for (uint64_t f = 0; f < all.size(); ++f) all[f] = f;
    InputAt(all, HarnessInput{10, 10, 0, kLeftShift, 0, 0});
    EXPECT_EQ(FramesOf("", "BG LOAD FILE=\"b\" FADE=1 TIME=1600"), c.frames) << c.skip_pause;
  }
}

// Every path, unwound at each of its waits: the scene keeps its shape (one
// background node, one node per slot, nothing left over, the game root
// shown, the snapshot gone), the copy-to-window flag is on, and every
// surface is back to its count.
TEST_F(TransitionTest, EveryPathUnwoundAtEveryWaitLeavesTheSceneWhole) {
  struct Path {
    const char* setup;
    const char* command;
  };
  const Path paths[] = {
      {kBgA, "BG LOAD FILE=\"b\" FADE=3"},
      {kBgA, "BG LOAD FILE=\"b\" FADE=2"},
      {"", "BG LOAD FILE=\"b\" FADE=1"},
      {"", "BG LOAD FILE=\"tall\" ROLL=1 ROLLSTEP=16 ROLLMODE=0"},
      {kBgA, "BG DELETE FADE=4"},
      {kBgA, "BG DELETE FADE=1"},
      {kBgA, "BG CAPTURE"},
      {kCharaCMasked, "CHARA LOAD FILE=\"d\" FADE=5 ANTIALIAS=1"},
      {kCharaC, "CHARA LOAD FILE=\"d\" FADE=3 LAYER=5"},
      {kCharaCMasked, "CHARA LOAD FILE=\"d\" FADE=2 ANTIALIAS=1 LAYER=4"},
      {kCharaC, "CHARA LOAD FILE=\"d\" FADE=7"},
      {"", "CHARA LOAD FILE=\"d\" FADE=1 LAYER=3 ANTIALIAS=1"},
      {kCharaCMasked, "CHARA DELETE FADE=6"},
      {kCharaC, "CHARA DELETE FADE=1"},
      {"", "CHARA LOAD FILE=\"f\" NUMBER=2"},
      {kBgA, "FADE BLACKOUT TIME=64"},
      {"FADE BLACKOUT TIME=0\n", "FADE BLACKIN TIME=64 CANCEL=2"},
      {kBgA, "FADE WHITEOUT TIME=64 CANCEL=0"},
      {"FADE WHITEOUT TIME=0\n", "FADE WHITEIN TIME=64"},
  };
  enum { kKill = 4 };
  for (const Path& path : paths) {
    const std::string thread = std::string(path.setup) + path.command + "\n";
    // Every frame of the run up to the command's end.
    const uint64_t start = Frame();
    ASSERT_GT(FramesOf(path.setup, path.command), 0u) << path.command;
    const uint64_t waits = marks_[1] - start;
    for (int request : {1, 2, 3, int{kKill}}) {
      for (uint64_t k = 0; k < waits; ++k) {
        const uint64_t base = Frame();
        const std::string what = std::string(path.command) + " request " + std::to_string(request) +
                                 " at " + std::to_string(k);
        on_frame = [&](uint64_t frame) {
          if (frame + 1 != base + k) return;
          if (request != kKill) {
            harness_->Request(request);
          } else if (const script::FiberSlot& slot = script::Context().fibers.Slot(1); slot.fiber) {
            script::FiberSetState(slot.serial, script::FiberTable::kKill);
          }
        };
        int result = 0;
        if (request == kKill) {
          ThreadScript(thread);
          std::string refreshes;
          for (uint64_t i = 0; i < waits + 4; ++i) refreshes += "REFRESH\n";
          result = Run("SYSTEM STATUS\n" + refreshes);
        } else {
          if (k == 0) harness_->Request(request);
          result = Run(thread);
        }
        on_frame = nullptr;  // it holds this iteration's variables
        EXPECT_EQ(result, request == 1 || request == 2 ? request : 0) << what;
        EXPECT_EQ(faults_, "") << what;
        EXPECT_TRUE(harness_->Display().CopyToWindow()) << what;
        ExpectSurfacesReleased();
        if (HasFailure()) return;
      }
    }
  }
}

// A later command of another thread takes the slot over in the middle of
// a transition: the transition ends at once, letting go only of what it
// made, and the later command's picture stays.
TEST_F(TransitionTest, ALaterCommandOfAnotherThreadWins) {
  struct Case {
    const char* setup;
    const char* main;
    const char* thread;  // after three frames
    uint32_t shown;      // at (10, 10) from its end on
  };
  const Case cases[] = {
      {kBgA, "BG LOAD FILE=\"b\" FADE=3", "BG LOAD FILE=\"e\"", 0x00FF00},
      {kBgA, "BG LOAD FILE=\"b\" FADE=2", "BG LOAD FILE=\"e\" FADE=2", 0x00FF00},
      {kBgA, "BG LOAD FILE=\"b\" FADE=1", "BG LOAD FILE=\"e\" FADE=4", 0x00FF00},
      {kBgA, "BG LOAD FILE=\"b\" FADE=5", "BG DELETE", 0},
      {kBgA, "BG DELETE FADE=3", "BG LOAD FILE=\"e\"", 0x00FF00},
      {kCharaCMasked, "CHARA LOAD FILE=\"d\" FADE=3 ANTIALIAS=1", "CHARA LOAD FILE=\"c\"",
       0xFFFF00},
      {kCharaC, "CHARA LOAD FILE=\"d\" FADE=2", "CHARA LOAD FILE=\"c\" FADE=4 ANTIALIAS=1",
       0xFFFF00},
      {kCharaC, "CHARA LOAD FILE=\"d\" FADE=7", "CHARA DELETE FADE=1", 0},
      {kCharaCMasked, "CHARA DELETE FADE=3", "CHARA LOAD FILE=\"d\" FADE=1", 0x00FFFF},
  };
  for (const Case& c : cases) {
    ThreadScript(std::string("REFRESH\nREFRESH\nREFRESH\n") + c.thread + "\nSYSTEM REPORT\n");
    std::string refreshes;
    for (int i = 0; i < 40; ++i) refreshes += "REFRESH\n";
    std::vector<std::pair<uint64_t, uint32_t>> shown;
    on_frame = [&](uint64_t frame) { shown.emplace_back(frame, Pixel(10, 10)); };
    EXPECT_EQ(Run(std::string(c.setup) + "SYSTEM STATUS\n" + c.main + "\n" + refreshes), 0);
    ASSERT_EQ(marks_.size(), 1u);
    for (const auto& [frame, pixel] : shown) {
      if (frame < marks_[0]) continue;
      EXPECT_EQ(pixel, c.shown) << c.main << " / " << c.thread << " " << frame;
    }
    EXPECT_EQ(faults_, "") << c.main << " / " << c.thread;
    ExpectSurfacesReleased();
  }
}

}  // namespace
}  // namespace vesqua::game
