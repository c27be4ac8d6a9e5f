// The picture commands' suites: a game run on the harness with pictures
// written into its folder, a script thread started on request, a check of
// the scene's shape made at its teardown, and every surface the scene
// showed kept so that its count can be checked after the run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ref.h"
#include "game/command_dispatch.h"
#include "game_harness.h"
#include "graphics/surface.h"

namespace vesqua::game {
class GameScene;
}

namespace vesqua::game::test {

// What is wrong with the scene's shape between commands ("" when nothing
// is): the screen root holds the game root and the overlay layer only, the
// game root is shown, the background layer holds the background node only,
// each character slot's node (and face) lies in the slot's layer and no
// other node is left in a character layer.
std::string SceneFaults(const GameScene& scene);

// Its members are open to the spies the scripts call.
class PictureTest : public ::testing::Test {
 public:
  explicit PictureTest(int32_t width = 64, int32_t height = 48) : width_(width), height_(height) {}
  void SetUp() override;
  void TearDown() override;

  // Writes a picture of the game folder ("script/a.bmp", "system/rule1.bmp").
  void Picture(const std::string& name, int32_t w, int32_t h,
               const std::function<uint32_t(int32_t, int32_t)>& colour) const;
  void Solid(const std::string& name, int32_t w, int32_t h, uint32_t colour) const;

  // Runs `script` as the main script, with a first line that has the
  // scene's shape checked at its teardown (SceneFaults into faults_).
  // Answers the run's result. `on_frame` runs after each frame's draw.
  int Run(const std::string& script);
  // Runs `script` as Run does; "" or "line N: message" for the error that
  // ended it.
  std::string Error(const std::string& script);
  // SYSTEM REPORT in a script notes the frame the harness runs next in
  // marks_; SYSTEM SNAP calls on_snap.
  // The text a script thread runs when the main script says SYSTEM STATUS.
  void ThreadScript(const std::string& text) { thread_text_ = text; }
  // The canvas pixel (x, y) as 0xRRGGBB.
  uint32_t Pixel(int32_t x, int32_t y) const;
  // The frame the harness runs next.
  uint64_t Frame() const { return harness_->Frame(); }
  // Every surface the scene's pictures showed or ruled with in some frame
  // (a background, a character, its mask, a work surface, a snapshot) is
  // back to the one reference this test holds.
  void ExpectSurfacesReleased();

  int32_t width_;
  int32_t height_;
  std::unique_ptr<vesqua::test::GameHarness> harness_;
  std::unique_ptr<CommandDispatch> dispatch_;
  std::function<void(uint64_t)> on_frame;
  std::function<void()> on_snap;
  std::string faults_ = "not checked";
  std::string thread_text_;
  std::vector<uint64_t> marks_;
  std::vector<base::Ref<graphics::Surface>> surfaces_;
};

}  // namespace vesqua::game::test
