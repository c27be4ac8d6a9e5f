// The retained window picture: strip placement and clipping, the dirty
// union, and its PNG against ImageMagick's reading of it.
#include "platform/window_canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "test_support.h"

namespace vesqua::platform {
namespace {

// Draws strips whose pixels encode their own coordinates, so a misplaced, flipped or badly clipped
// copy shows up as a wrong byte value. The tests follow a picture through the canvas: copied or
// filled in, gathered into one dirty rectangle, then handed to a presenter or saved as PNG. The
// presenter here only records the rectangles it is given.
struct CountingPresenter : CanvasPresenter {
  std::vector<IntRect> presented;
  void PresentCanvas(const WindowCanvas&, const IntRect& dirty) override {
    presented.push_back(dirty);
  }
};

// A strip whose pixel (x, y) is {x, y, 7, 99}.
std::vector<uint8_t> Strip(int w, int h) {
  std::vector<uint8_t> s(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &s[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 7, p[3] = 99;
    }
  }
  return s;
}

TEST(WindowCanvas, StripsLandWhereToldClippedInEitherRowOrder) {
  struct Case {
    int32_t x, y, w, h;
    bool bottom_up;
    IntRect dirty;
  };
  const Case cases[] = {
      {2, 3, 4, 2, false, {2, 3, 6, 5}},
      {2, 3, 4, 2, true, {2, 3, 6, 5}},
      {-2, -1, 5, 3, false, {0, 0, 3, 2}},   // off the top left
      {14, 8, 5, 5, true, {14, 8, 16, 10}},  // off the bottom right
      {16, 0, 3, 3, false, {}},              // wholly outside
      {0x7FFFFFF0, 0, 0x20, 1, false, {}},   // far away: no overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.bottom_up ? " bottom-up" : ""));
    WindowCanvas canvas(16, 10);
    std::vector<uint8_t> strip = Strip(c.w, c.h);
    const ptrdiff_t row = ptrdiff_t{c.w} * 4;
    const uint8_t* top = strip.data();
    if (c.bottom_up) {
      // The same picture stored last row first.
      std::vector<uint8_t> flipped(strip.size());
      for (int r = 0; r < c.h; ++r) {
        std::memcpy(&flipped[(c.h - 1 - r) * row], &strip[r * row], row);
      }
      strip = flipped;
      // Taken after the assignment, which may move the buffer. The picture's top row is now stored
      // last, so a negative pitch walks back through memory: with w 4 and h 2, top is at byte 16
      // and the pitch is -16.
      top = strip.data() + (c.h - 1) * row;
    }
    canvas.CopyStrip(c.x, c.y, c.w, c.h, top, c.bottom_up ? -row : row);
    EXPECT_EQ(canvas.Dirty(), c.dirty);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool inside =
            x >= c.dirty.left && x < c.dirty.right && y >= c.dirty.top && y < c.dirty.bottom;
        const uint8_t* p = canvas.PixelAt(x, y);
        if (inside) {
          // Clipping must skip source pixels, not shift them: with c.x at -2, canvas column 0
          // shows strip column 2.
          EXPECT_EQ(p[0], x - c.x);
          EXPECT_EQ(p[1], y - c.y);
          EXPECT_EQ(p[2], 7);
        } else {
          EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
        }
      }
    }
  }
}

TEST(WindowCanvas, PresentHandsOverTheUnionOfChangesOnce) {
  WindowCanvas canvas(32, 24);
  CountingPresenter presenter;
  canvas.SetPresenter(&presenter);
  const std::vector<uint8_t> strip = Strip(4, 4);
  canvas.CopyStrip(1, 2, 4, 4, strip.data(), 16);
  // Reaches below the 24-row canvas, so its bottom is clipped from 30 to 24.
  canvas.Fill({20, 10, 25, 30}, 0x102030);
  canvas.Present();
  canvas.Present();
  canvas.Invalidate();
  canvas.Present();
  // The strip's {1, 2, 5, 6} and the clipped fill's {20, 10, 25, 24} join into the first
  // rectangle. The second Present has no changes left but still calls the presenter, with an empty
  // one. Invalidate then marks the whole canvas.
  EXPECT_EQ(presenter.presented, (std::vector<IntRect>{{1, 2, 25, 24}, {}, {0, 0, 32, 24}}));
  const uint8_t* filled = canvas.PixelAt(22, 23);
  EXPECT_EQ(filled[0], 0x30);
  EXPECT_EQ(filled[1], 0x20);
  EXPECT_EQ(filled[2], 0x10);
}

TEST(WindowCanvas, SavedPngReadsBackThroughImageMagick) {
  if (!test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is missing";
  test::TempDir dir;
  WindowCanvas canvas(7, 5);
  const std::vector<uint8_t> strip = Strip(7, 5);
  canvas.CopyStrip(0, 0, 7, 5, strip.data(), 28);
  ASSERT_TRUE(canvas.SavePng(dir.Path("c.png")));
  const test::CommandResult r = test::RunCommand({"convert", dir.Path("c.png"), "rgb:-"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string want;
  // The canvas keeps blue first, while the converter writes red first, so each pixel's bytes come
  // out reversed as 7, y, x.
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x)
      want += {static_cast<char>(7), static_cast<char>(y), static_cast<char>(x)};
  }
  EXPECT_EQ(r.out, want);
  EXPECT_FALSE(canvas.SavePng(dir.Path("missing/c.png")));
}

}  // namespace
}  // namespace vesqua::platform
