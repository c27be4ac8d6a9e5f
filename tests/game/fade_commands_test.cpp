// FADE on the harness: the snapshot's levels and their timing, the skip
// keys, CANCEL's kinds and the result, the overlays each sub-command
// leaves, and the hidden frame that never reaches the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/context.h"
#include "game/game_scene.h"
#include "picture_test_support.h"
#include "scene/picture_node.h"
#include "scene/screen_root.h"
#include "scene/surface_picture_node.h"

namespace vesqua::game {
namespace {

using vesqua::test::HarnessInput;

constexpr uint32_t kLeftShift = 0x10000;
constexpr uint32_t kLeftButton = 0x1000;

class FadeTest : public test::PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    Solid("script/a.bmp", width_, height_, 0xC08040);
  }
  // The snapshot's level in each frame the fade runs (-1 without one).
  std::vector<int32_t>& RecordLevels() {
    on_frame = [this](uint64_t) {
      const scene::GroupNode* root = Context().screen_root;
      const scene::SceneNode* last = root->FirstChild();
      while (last && last->NextSibling()) last = last->NextSibling();
      const auto* snapshot = dynamic_cast<const scene::PictureNode*>(last);
      levels_.push_back(snapshot ? snapshot->Params().level : -1);
    };
    levels_.clear();
    return levels_;
  }
  // Holds `held` in every frame from the next one on.
  void Hold(uint32_t held) {
    std::vector<HarnessInput> records(Frame() + 400, HarnessInput{5, 5, 0, held, 0, 0});
    harness_->Replay(records);
  }
  // The value the run left in %@S.
  std::string Result() const {
    const std::string& dump = harness_->Globals();
    const size_t at = dump.find("%@S=");
    return at == std::string::npos ? "" : dump.substr(at + 4, dump.find("\r\n", at) - at - 4);
  }

  std::vector<int32_t> levels_;
};

// Runs of equal values: (value, frames).
std::vector<std::pair<int32_t, int>> Runs(const std::vector<int32_t>& values) {
  std::vector<std::pair<int32_t, int>> runs;
  for (int32_t v : values) {
    if (runs.empty() || runs.back().first != v) runs.emplace_back(v, 0);
    ++runs.back().second;
  }
  return runs;
}

TEST_F(FadeTest, ThirtyThreeStepsOfTheStepTime) {
  struct Case {
    const char* command;
    int32_t from, by;
    int frames_a_step;
  };
  const Case cases[] = {
      // 1000 / 32 = 31 ms: two frames of 16 ms a step.
      {"FADE BLACKOUT TIME=1000", 256, -8, 2}, {"FADE BLACKIN TIME=1000", 0, 8, 2},
      {"FADE WHITEOUT TIME=3200", 256, 8, 7},  // 100 ms
      {"FADE WHITEIN TIME=32", 512, -8, 1},    {"FADE BLACKOUT TIME=1000 CANCEL=0", 256, -8, 2},
  };
  for (const Case& c : cases) {
    std::vector<int32_t>& levels = RecordLevels();
    Run("BG LOAD FILE=\"a\"\nREFRESH\n" + std::string(c.command) + "\nREFRESH\n");
    std::vector<std::pair<int32_t, int>> expected = {{-1, 2}};  // the refresh, the hidden frame
    for (int i = 0; i < 33; ++i) expected.emplace_back(c.from + c.by * i, c.frames_a_step);
    expected.emplace_back(-1, 2);  // the final overlay's frame, the refresh
    EXPECT_EQ(Runs(levels), expected) << c.command;
    EXPECT_EQ(faults_, "") << c.command;
    ExpectSurfacesReleased();
  }
}

TEST_F(FadeTest, EachSubCommandLeavesItsOverlay) {
  struct Case {
    const char* commands;
    bool black_shown, white_shown;
  };
  const Case cases[] = {
      {"FADE BLACKOUT TIME=31", true, false},  // under 32: no animation
      {"FADE WHITEOUT TIME=64", false, true},
      {"FADE BLACKOUT TIME=0\nFADE BLACKIN TIME=64", false, false},
      {"FADE WHITEOUT TIME=64\nFADE BLACKIN TIME=0", false, false},
      {"FADE BLACKOUT TIME=64\nFADE WHITEIN TIME=0", false, false},
      {"FADE WHITEOUT TIME=0\nFADE BLACKOUT TIME=0", true, false},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<bool, bool>> shown;
    on_snap = [&] {
      const GameScene& scene = Context().scene;
      shown.emplace_back(scene.BlackOverlay()->Visible(), scene.WhiteOverlay()->Visible());
      // A hidden overlay keeps the level it had; a shown one is whole.
      for (const auto& [overlay, on] : {std::pair{scene.BlackOverlay(), c.black_shown},
                                        std::pair{scene.WhiteOverlay(), c.white_shown}}) {
        if (!on) continue;
        EXPECT_EQ(overlay->Params().level, 256) << c.commands;
      }
    };
    Run("BG LOAD FILE=\"a\"\n" + std::string(c.commands) + "\nSYSTEM SNAP\n");
    EXPECT_EQ(shown, (std::vector<std::pair<bool, bool>>{{c.black_shown, c.white_shown}}))
        << c.commands;
  }
  // Without animation the command is one frame.
  RecordLevels();
  Run("SYSTEM REPORT\nFADE BLACKOUT TIME=31\nSYSTEM REPORT\n");
  ASSERT_EQ(marks_.size(), 2u);
  EXPECT_EQ(marks_[1] - marks_[0], 1u);
}

TEST_F(FadeTest, TheSkipKeysSpeedItUpAndAreTheResult) {
  struct Case {
    const char* cancel;
    uint32_t held;
    int frames_a_step;  // from the second step on
    const char* result;
  };
  const Case cases[] = {
      {"1", kLeftShift, 1, "1"},  {"1", 0, 2, "0"},          {"1", kLeftButton, 2, "0"},
      {"2", kLeftButton, 1, "1"}, {"0", kLeftShift, 2, "0"},
  };
  for (const Case& c : cases) {
    std::vector<int32_t>& levels = RecordLevels();
    Hold(c.held);
    Run(std::string("BG LOAD FILE=\"a\"\n%@S := [FADE BLACKOUT TIME=1000 CANCEL=") + c.cancel +
        "]\n");
    const auto runs = Runs(levels);
    ASSERT_EQ(runs.size(), 35u) << c.cancel << " " << c.held;
    for (size_t i = 2; i < 34; ++i) {
      EXPECT_EQ(runs[i].second, c.frames_a_step) << c.cancel << " " << c.held << " step " << i;
    }
    EXPECT_EQ(Result(), c.result) << c.cancel << " " << c.held;
  }
  // Any other CANCEL: no waits between the steps.
  RecordLevels();
  Run("BG LOAD FILE=\"a\"\nSYSTEM REPORT\n%@S := [FADE BLACKOUT TIME=1000 CANCEL=3]\n"
      "SYSTEM REPORT\n");
  ASSERT_EQ(marks_.size(), 2u);
  EXPECT_EQ(marks_[1] - marks_[0], 2u);  // the hidden frame and the last one
  EXPECT_EQ(Result(), "0");
}

// The frame composed without overlays never reaches the window: a fade in
// after a fade out starts from the black the player saw, never from the
// scene; after WHITEOUT, BLACKIN still fades in from black.
TEST_F(FadeTest, AFadeInStartsFromBlackAndTheHiddenFrameStaysHidden) {
  for (const char* out : {"FADE BLACKOUT TIME=0", "FADE WHITEOUT TIME=64"}) {
    std::vector<uint32_t> shown;
    bool in_fade = false;
    on_frame = [&](uint64_t) {
      if (in_fade) shown.push_back(Pixel(3, 3));
    };
    on_snap = [&] { in_fade = !in_fade; };
    Run("BG LOAD FILE=\"a\"\n" + std::string(out) +
        "\nREFRESH\nSYSTEM SNAP\nFADE BLACKIN TIME=64\nSYSTEM SNAP\n");
    ASSERT_EQ(shown.size(), 1u + 33 + 1) << out;
    const uint32_t before = shown[0];
    EXPECT_EQ(before, std::string(out).find("WHITE") != std::string::npos ? 0xFFFFFFu : 0u) << out;
    EXPECT_EQ(shown[1], 0u) << out << ": the first step is black";
    for (size_t i = 2; i < shown.size(); ++i) {
      EXPECT_GE(shown[i] >> 16, shown[i - 1] >> 16) << out << " frame " << i;
    }
    EXPECT_EQ(shown.back(), 0xC08040u) << out;
    EXPECT_EQ(faults_, "") << out;
  }
}

}  // namespace
}  // namespace vesqua::game
