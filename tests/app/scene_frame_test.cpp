// The frame step over the real screen root: the adaptive skip leaves the
// frames after a late one undrawn, and nothing reaches the window then.
#include "app/scene_frame.h"

#include <gtest/gtest.h>

#include "app/frame.h"
#include "app_test_support.h"
#include "base/ref.h"
#include "graphics/surface32.h"
#include "scene/layer.h"
#include "scene/picture_node.h"
#include "scene/scene_context.h"

namespace vesqua::app::test {
namespace {

// Counts the strips copied to the window.
class StripCounter : public scene::StripTarget {
 public:
  void CopyStrip(int32_t, int32_t, int32_t, int32_t, const uint8_t*, ptrdiff_t) override {
    ++strips;
  }
  int strips = 0;
};

TEST_F(AppTest, ALateFrameSkipsTheNextFramesOfTheScreenRoot) {
  scene::Context().Reset();
  auto* root = new scene::GroupNode;
  auto* screen = new scene::ScreenRoot;
  screen->Init(320, 240);
  root->AddChild(screen);
  auto* layer = new scene::Layer;
  screen->AddChild(layer);
  base::Ref<graphics::Surface32> pixels = base::AdoptRef(new graphics::Surface32);
  ASSERT_TRUE(pixels->Create(16, 16));
  auto* picture = new scene::PictureNode(pixels.get(), nullptr, 0);
  layer->AddChild(picture);
  StripCounter window;
  SceneFrame frame_scene(root, screen, &window);
  Context().scene = &frame_scene;
  Context().settings.skip_frame = 0;
  screen->SetSkipCounter(0);
  screen->SetSkipReload(0);

  std::vector<bool> drawn;
  for (int frame = 0; frame < 8; ++frame) {
    picture->SetPos(scene::Point{frame * 20, 0});  // something to draw every frame
    if (frame == 1) clock_.Advance(40);            // frame 1 takes 40 ms
    const int before = window.strips;
    RunFrame();
    drawn.push_back(window.strips > before);
  }
  EXPECT_EQ(drawn, (std::vector<bool>{true, true, false, false, false, false, true, true}));
  Context().scene = nullptr;
  root->Release();
  scene::Context().Reset();
}

}  // namespace
}  // namespace vesqua::app::test
