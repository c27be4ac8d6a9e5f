// Test helpers of the scene suite: a strip recorder, a screen with its
// shadow buffer, surfaces with known pixels, and the PNG pair a failed
// picture comparison leaves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/rect.h"
#include "base/ref.h"
#include "graphics/raster/cpu_flags.h"
#include "graphics/surface32.h"
#include "scene/draw_context.h"
#include "scene/group_node.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "scene/screen_root.h"
#include "scene/strip_target.h"

namespace vesqua::scene::test {

// Every strip copied, in order, passed on to an inner target when one is
// given.
class StripRecorder : public StripTarget {
 public:
  struct Strip {
    base::Rect rect;
    ptrdiff_t stride;
    std::vector<uint32_t> top_row;  // the strip's first row as handed over
  };

  explicit StripRecorder(StripTarget* inner = nullptr) : inner_(inner) {}

  void CopyStrip(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* top_row,
                 ptrdiff_t stride) override {
    Strip s{{x, y, x + w, y + h}, stride, {}};
    const uint32_t* row = reinterpret_cast<const uint32_t*>(top_row);
    s.top_row.assign(row, row + w);
    strips.push_back(std::move(s));
    if (inner_) inner_->CopyStrip(x, y, w, h, top_row, stride);
  }
  // The strips' rectangles.
  std::vector<base::Rect> Rects() const {
    std::vector<base::Rect> out;
    for (const Strip& s : strips) out.push_back(s.rect);
    return out;
  }
  // The smallest rectangle holding every strip (all 0 without strips).
  base::Rect Union() const;

  std::vector<Strip> strips;

 private:
  StripTarget* inner_;
};

// A 32-bit surface of w x h filled with one pixel value 0xTTRRGGBB.
base::Ref<graphics::Surface32> MakeSurface(int32_t w, int32_t h, uint32_t pixel);
// A surface whose every pixel differs: (x, y) holds opaque (x * 7 + y * 13
// + seed) in blue, x in green and y in red (each low 8 bits).
base::Ref<graphics::Surface32> MakePattern(int32_t w, int32_t h, uint32_t seed);
uint32_t PixelOf(graphics::Surface& s, int32_t x, int32_t y);
void SetPixel(graphics::Surface& s, int32_t x, int32_t y, uint32_t pixel);

// The value a cleared strip pixel holds: colour 0 with T 255.
inline constexpr uint32_t kCleared = 0xFF000000;

// Every test starts from the start state of the scene, the foundation and
// the blit forms.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene::Context().Reset();
    base::Context().Reset();
    graphics::GetCpuFlags().Reset();
  }
  void TearDown() override {
    EXPECT_EQ(MatrixStackDepth(), 0);
    EXPECT_EQ(scene::Context().current, Matrix4::Identity());
    scene::Context().Reset();
  }
};

// The run's tree: a root group holding a screen root of w x h, the window
// a recorder over a shadow buffer of the screen's size (cleared pixels at
// the start, as the first frame leaves them where nothing is drawn).
class Screen {
 public:
  Screen(int32_t w, int32_t h);
  ~Screen() { root_->Release(); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // One frame as the frame step runs it: update, then draw. Answers the
  // strips this frame copied.
  std::vector<base::Rect> Frame();
  ScreenRoot* root() const { return screen_; }
  GroupNode* top() const { return root_; }
  graphics::Surface32& shadow() const { return *shadow_; }
  StripRecorder& recorder() { return recorder_; }
  DrawContext& context() { return ctx_; }

 private:
  GroupNode* root_;
  ScreenRoot* screen_;
  base::Ref<graphics::Surface32> shadow_;
  SurfaceStripTarget shadow_target_;
  StripRecorder recorder_;
  DrawContext ctx_;
};

// A 640 x 480 screen with one layer under its screen root, for each test.
class LayerTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    screen = std::make_unique<Screen>(640, 480);
    layer = new Layer;
    screen->root()->AddChild(layer);
  }
  void TearDown() override {
    screen.reset();
    SceneTest::TearDown();
  }
  std::unique_ptr<Screen> screen;
  Layer* layer = nullptr;
};

// Compares two surfaces of one size pixel by pixel: each colour channel of
// `got` within `tolerance(x, y)` of `want`, T exact. On a mismatch both
// pictures are written as PNG (through ImageMagick) and named in the
// failure. Answers whether they matched.
bool SamePicture(graphics::Surface& got, graphics::Surface& want, const std::string& what,
                 int (*tolerance)(int32_t x, int32_t y, const void* data) = nullptr,
                 const void* data = nullptr);

}  // namespace vesqua::scene::test
