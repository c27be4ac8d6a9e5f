// Frame corners cut from a skin sheet of known transparency, composed over
// a coloured background by the real screen root.
#include "scene/window_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/raster/cpu_flags.h"
#include "scene/message_window.h"
#include "scene/picture_node.h"
#include "scene/scene_context.h"
#include "scene_test_support.h"

namespace vesqua::scene {
namespace {

constexpr int32_t kW = 64, kH = 48, kX = 100, kY = 50;
constexpr uint32_t kBase = 0xC08040;        // the frame's fill, 0xRRGGBB
constexpr uint32_t kBackground = 0x336699;  // opaque
constexpr uint32_t kSkinColour = 0xABCDEF;  // must not reach the frame

// Transparency of pixel (i, j) of piece p (0 to 7 from x = 128): the outer
// corner fully transparent, the rest of every value.
uint32_t PieceT(int p, int32_t i, int32_t j) {
  if (i + j < 4) return 255;
  return (i * 17 + j * 5 + p * 31) & 0xFF;
}

base::Ref<graphics::Surface32> MakeSkin() {
  base::Ref<graphics::Surface32> skin = test::MakeSurface(256, 32, kSkinColour);
  for (int p = 0; p < 8; ++p) {
    for (int32_t j = 0; j < 16; ++j) {
      for (int32_t i = 0; i < 16; ++i) {
        test::SetPixel(*skin, 128 + p * 16 + i, j, PieceT(p, i, j) << 24 | kSkinColour);
      }
    }
  }
  return skin;
}

// The frame pixel's transparency when the style's pieces cut it: corners
// top-left, top-right, bottom-left, bottom-right.
uint32_t FrameT(int first_piece, int32_t x, int32_t y) {
  if (first_piece < 0) return 0;
  const bool right = x >= kW - 16, bottom = y >= kH - 16;
  if (!(x < 16 || right) || !(y < 16 || bottom)) return 0;
  const int corner = (bottom ? 2 : 0) + (right ? 1 : 0);
  return PieceT(first_piece + corner, x - (right ? kW - 16 : 0), y - (bottom ? kH - 16 : 0));
}

// BLEND at level 128 weighted by the frame's opacity, over the background.
uint32_t Expected(uint32_t t) {
  const uint32_t w = 128 * (255 - t) / 256;
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const uint32_t f = kBase >> (8 * i) & 0xFF, d = kBackground >> (8 * i) & 0xFF;
    out |= (w * f / 255 + (255 - w) * d / 255) << (8 * i);
  }
  return out;
}

using WindowFrameTest = test::LayerTest;

TEST_F(WindowFrameTest, CornersLetTheBackgroundShowWhereThePiecesAreTransparent) {
  graphics::EnableFastBlit(false);
  base::Ref<graphics::Surface32> background = test::MakeSurface(640, 480, kBackground);
  layer->AddChild(new PictureNode(background.get(), nullptr, 0));
  struct Case {
    int32_t style;
    bool skin;
    int first_piece;  // -1: nothing cut
  };
  const Case cases[] = {{1, true, 0},    {2, true, 4},   {0, true, -1}, {3, true, -1},
                        {255, true, -1}, {-1, true, -1}, {1, false, -1}};
  for (const Case& c : cases) {
    Context().skin = c.skin ? base::Ref<graphics::Surface>(MakeSkin()) : nullptr;
    auto* window = new MessageWindow(kW, kH, 8, 8, 8, 8, false);
    window->SetPos(static_cast<float>(kX), static_cast<float>(kY));
    window->PaintFrame(c.style, kBase);
    layer->AddChild(window);
    screen->Frame();
    const std::string what = "style " + std::to_string(c.style) + (c.skin ? "" : " without skin");
    int background_shows = 0;
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        const uint32_t t = FrameT(c.first_piece, x, y);
        const uint32_t got = test::PixelOf(screen->shadow(), kX + x, kY + y) & 0xFFFFFF;
        ASSERT_EQ(got, Expected(t)) << what << " at " << x << "," << y;
        if (t == 255) {
          ASSERT_EQ(got, kBackground) << what;
          ++background_shows;
        }
      }
    }
    // Each corner's outer triangle at least.
    EXPECT_GE(background_shows, c.first_piece < 0 ? 0 : 4 * 10) << what;
    window->Release();
  }
}

TEST_F(WindowFrameTest, StylesAndTheirPieces) {
  EXPECT_EQ(FrameStyleX(1), 128);
  EXPECT_EQ(FrameStyleX(2), 192);
  for (int32_t style : {0, -5, 3, 255, 0x7FFFFFFF}) EXPECT_EQ(FrameStyleX(style), -1);
  // A sheet too narrow for the style's pieces: what lies outside is not read.
  Context().skin = base::Ref<graphics::Surface>(test::MakeSurface(200, 16, 0xFF000000));
  base::Ref<graphics::Surface32> frame = test::MakeSurface(40, 40, 0x00112233);
  CutFrameCorners(frame.get(), 2);
  EXPECT_EQ(test::PixelOf(*frame, 0, 0), 0xFF112233u) << "the part of the piece inside";
  EXPECT_EQ(test::PixelOf(*frame, 39, 0), 0x00112233u) << "the top-right piece lies outside";
}

}  // namespace
}  // namespace vesqua::scene
