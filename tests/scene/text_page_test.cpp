// A cleared text page over a half-blended opaque frame, composed by the
// real screen root: between glyphs the frame shows as without the page, and
// inside a glyph the screen holds what the raster formulas give.
#include <gtest/gtest.h>

#include <string>

#include "graphics/raster/cpu_flags.h"
#include "scene/layer.h"
#include "scene/surface_picture_node.h"
#include "scene/surface_text_renderer.h"
#include "scene_test_support.h"

namespace vesqua::scene {
namespace {

constexpr int32_t kW = 64, kH = 24;
constexpr uint32_t kFrameColour = 0x3080C0;  // fill colour 0xRRGGBB, opaque

uint32_t M255(uint32_t a, uint32_t x) {
  return a * x / 255;
}

// One channel of BLIT_COPY with source alpha: blend(alpha, s, d).
uint32_t CopyWithAlpha(uint32_t alpha, uint32_t s, uint32_t d) {
  return M255(alpha, s) + M255(255 - alpha, d);
}

uint32_t Channel(uint32_t pixel, int i) {
  return pixel >> (8 * i) & 0xFF;
}

class TextPageTest : public test::SceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TextPageTest, PageOverAFrame) {
  const bool antialiased = GetParam();
  graphics::EnableFastBlit(false);
  test::Screen screen(kW, kH);
  auto* window = new Layer;
  auto* frame = new SurfacePictureNode(kW, kH, 2);  // BLEND
  frame->Params().level = 128;
  frame->OwnSurface()->Fill(nullptr, kFrameColour, 255);
  window->AddChild(frame);
  SurfaceTextRenderer* renderer = SurfaceTextRenderer::Create(kW, kH);
  window->AddChild(renderer->Page());
  screen.root()->AddChild(window);
  if (antialiased) renderer->SetFont(16, 0, nullptr);
  renderer->SetFlags(antialiased ? 0x8000 : 0);
  renderer->Clear(0);
  renderer->Print(nullptr, 0xFFFFFF, 0, "■　■");
  screen.Frame();

  // BLEND at 128 over the cleared screen (colour 0): m256(128, f).
  uint32_t frame_only = 0;
  for (int i = 0; i < 3; ++i) frame_only |= (Channel(kFrameColour, i) * 128 / 256) << (8 * i);
  graphics::Surface32& page = *renderer->PageSurface();
  int inside = 0;
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      const uint32_t p = test::PixelOf(page, x, y);
      const uint32_t got = test::PixelOf(screen.shadow(), x, y) & 0xFFFFFF;
      const uint32_t alpha = 255 - (p >> 24);
      uint32_t want = 0;
      for (int i = 0; i < 3; ++i) {
        want |= CopyWithAlpha(alpha, Channel(p, i), Channel(frame_only, i)) << (8 * i);
      }
      ASSERT_EQ(got, want) << x << "," << y;
      const bool between = (x >= 17 && x < 31) || x >= 49;
      if (between) {
        ASSERT_EQ(got, frame_only) << "between glyphs " << x << "," << y;
      }
      // Full coverage: text-out writes the colour opaque; the oversampled
      // blend over a transparent pixel takes the colour with T = 255 - 240.
      if (p == (antialiased ? 0x0FFFFFFFu : 0x00FFFFFFu)) {
        ++inside;
        uint32_t full = 0xFFFFFF;
        if (antialiased) {
          full = 0;
          for (int i = 0; i < 3; ++i) full |= (240 + 15 * Channel(frame_only, i) / 255) << (8 * i);
        }
        ASSERT_EQ(got, full) << x << "," << y;
      }
    }
  }
  EXPECT_GT(inside, 2 * 8 * 8) << "the two squares' insides";
  screen.root()->RemoveChild(window);
  window->Release();
}

INSTANTIATE_TEST_SUITE_P(Forms, TextPageTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Antialiased" : "TextOut"; });

}  // namespace
}  // namespace vesqua::scene
