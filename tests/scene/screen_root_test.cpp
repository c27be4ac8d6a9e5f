// The screen root: what a frame renders and copies, in which strips, the
// frame skip, paint requests, captures and the copy flag.
#include <gtest/gtest.h>

#include <vector>

#include "scene/layer.h"
#include "scene/node_messages.h"
#include "scene/picture_node.h"
#include "scene_test_support.h"

namespace vesqua::scene {
namespace {

using base::Rect;

// Runs a screen root frame by frame and checks which strips reach the window and what the shadow
// buffer holds afterwards. Build hangs one patterned picture in a layer under the root; a test
// then moves, hides or releases it, calls Frame and compares the copied strips with the list
// Strips computes. The root's dirty list and skip counter carry over from one Frame to the next,
// so the order of the calls decides what each one is expected to copy.
class ScreenRootTest : public test::SceneTest {
 protected:
  // A screen with one layer holding one opaque picture of w x h at (x, y).
  void Build(int32_t sw, int32_t sh, int32_t w, int32_t h, int32_t x, int32_t y) {
    screen = std::make_unique<test::Screen>(sw, sh);
    layer = new Layer;
    screen->root()->AddChild(layer);
    pixels = test::MakePattern(w, h, 5);
    picture = new PictureNode(pixels.get(), nullptr, 0);
    picture->SetPos(Point{x, y});
    layer->AddChild(picture);
  }
  void TearDown() override {
    screen.reset();
    test::SceneTest::TearDown();
  }
  // The rectangles of 8-row strips over `area`, cut at 800 columns.
  static std::vector<Rect> Strips(Rect area) {
    // Cuts from the area's own top and left, not from multiples of 8: {40, 40, 56, 56} gives rows
    // 40 to 48 and 48 to 56. A band's columns come before the next band, and the comparisons
    // depend on that order.
    std::vector<Rect> out;
    for (int32_t y = area.top; y < area.bottom; y += 8) {
      for (int32_t x = area.left; x < area.right; x += 800) {
        out.push_back({x, y, std::min(x + 800, area.right), std::min(y + 8, area.bottom)});
      }
    }
    return out;
  }

  std::unique_ptr<test::Screen> screen;
  Layer* layer = nullptr;
  PictureNode* picture = nullptr;
  base::Ref<graphics::Surface32> pixels;
};

TEST_F(ScreenRootTest, StripsOfTheDirtyUnion) {
  Build(1024, 768, 100, 50, 0, 0);
  EXPECT_EQ(screen->Frame(), Strips({0, 0, 100, 50})) << "first frame: the new picture";
  EXPECT_TRUE(screen->Frame().empty()) << "nothing changed: nothing copied";

  picture->SetPos(Point{10, 0});
  const std::vector<Rect> moved = screen->Frame();
  // Old {0, 0, 100, 50} and new {10, 0, 110, 50} join to 110 x 50: six strips of 8 rows and one of
  // 2.
  ASSERT_EQ(moved.size(), 7u);
  for (const Rect& r : moved) EXPECT_EQ(r.right - r.left, 110);
  EXPECT_EQ(moved.back(), (Rect{0, 48, 110, 50})) << "the last strip 2 rows high";
  EXPECT_EQ(moved, Strips({0, 0, 110, 50}));
  EXPECT_EQ(test::PixelOf(screen->shadow(), 5, 3), test::kCleared) << "uncovered: cleared";
  EXPECT_EQ(test::PixelOf(screen->shadow(), 10, 0), test::PixelOf(*pixels, 0, 0));
}

TEST_F(ScreenRootTest, WideAreaInTwoColumnsAndCutToTheScreen) {
  Build(1024, 768, 1000, 8, 0, 0);
  EXPECT_EQ(screen->Frame(), (std::vector<Rect>{{0, 0, 800, 8}, {800, 0, 1000, 8}}));
  picture->SetPos(Point{-20, 764});  // partly off the screen: the union is cut to it
  // Old {0, 0, 1000, 8} and new {-20, 764, 980, 772} join to {-20, 0, 1000, 772}; the cut leaves
  // 96 bands of two strips.
  EXPECT_EQ(screen->Frame(), Strips({0, 0, 1000, 768}));
}

TEST_F(ScreenRootTest, SkipReloadTwoDrawsOneFrameInThree) {
  Build(320, 240, 16, 16, 0, 0);
  screen->root()->SetSkipReload(2);
  std::vector<int> drawn;
  for (int frame = 0; frame < 9; ++frame) {
    // The picture has to move before each frame: an unchanged scene copies nothing and would look
    // like a skipped frame.
    picture->SetPos(Point{frame * 20, 0});
    drawn.push_back(!screen->Frame().empty());
  }
  EXPECT_EQ(drawn, (std::vector<int>{1, 0, 0, 1, 0, 0, 1, 0, 0}));
  // The skipped frames' moves are drawn with the next drawn frame: from the
  // last drawn place (120) to the newest (180).
  picture->SetPos(Point{180, 0});
  // The recorder keeps the strips of earlier frames too, so this reaches from 0 to the last drawn
  // place, 120 + 16 = 136. Clearing it isolates the next frame.
  EXPECT_EQ(screen->recorder().Union(), (Rect{0, 0, 136, 16}));
  screen->recorder().strips.clear();
  screen->Frame();
  EXPECT_EQ(screen->recorder().Union(), (Rect{120, 0, 196, 16}));
}

TEST_F(ScreenRootTest, PaintRequestRepaintsAtOnceOnASkippedFrame) {
  Build(320, 240, 16, 16, 40, 40);
  screen->Frame();
  screen->root()->SetSkipCounter(5);
  screen->recorder().strips.clear();
  const Rect exposed{0, 0, 30, 10};
  screen->root()->OnMessage(kMsgRepaint, reinterpret_cast<intptr_t>(&exposed),
                            reinterpret_cast<intptr_t>(&screen->recorder()));
  EXPECT_EQ(screen->recorder().Rects(), (std::vector<Rect>{{0, 0, 30, 8}, {0, 8, 30, 10}}));
  EXPECT_EQ(screen->root()->DirtyList().Bounds(), exposed) << "the dirty list is kept";
  EXPECT_EQ(screen->root()->SkipCounter(), 5);
}

TEST_F(ScreenRootTest, DestroyingAndHidingRepaintWhatWasUnder) {
  Build(320, 240, 16, 16, 40, 40);
  screen->Frame();
  layer->Hide();
  EXPECT_EQ(screen->Frame(), Strips({40, 40, 56, 56}));
  EXPECT_EQ(test::PixelOf(screen->shadow(), 40, 40), test::kCleared);
  layer->Show();
  EXPECT_EQ(screen->Frame(), Strips({40, 40, 56, 56}));
  // The picture goes while it is still in its layer, so its place has to be marked for repaint on
  // the way out. The member dangles from here on.
  picture->Release();
  EXPECT_EQ(screen->Frame(), Strips({40, 40, 56, 56}));
  EXPECT_EQ(test::PixelOf(screen->shadow(), 41, 41), test::kCleared);
}

TEST_F(ScreenRootTest, CopyFlagOffCommitsWithoutCopying) {
  Build(320, 240, 16, 16, 0, 0);
  screen->context().copy_to_window = false;
  // The flag holds back only the copy: the frame still uses up its dirty area, so the next one
  // finds nothing to do.
  EXPECT_TRUE(screen->Frame().empty());
  screen->context().copy_to_window = true;
  EXPECT_TRUE(screen->Frame().empty()) << "the frame was committed";
  EXPECT_EQ(test::PixelOf(screen->shadow(), 0, 0), test::kCleared) << "the window kept its picture";
}

TEST_F(ScreenRootTest, CaptureRendersTheWholeScreen) {
  Build(64, 32, 16, 16, 8, 4);
  screen->root()->SetSkipCounter(3);  // not drawn yet: a capture still shows the scene
  graphics::Surface* shot = screen->root()->Capture();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Bounds(), (Rect{0, 0, 64, 32}));
  EXPECT_EQ(test::PixelOf(*shot, 8, 4), test::PixelOf(*pixels, 0, 0));
  EXPECT_EQ(test::PixelOf(*shot, 23, 19), test::PixelOf(*pixels, 15, 15));
  EXPECT_EQ(test::PixelOf(*shot, 0, 0), test::kCleared);
  EXPECT_TRUE(screen->recorder().strips.empty()) << "nothing reached the window";
  shot->Release();
  ScreenRoot bare;
  EXPECT_EQ(bare.Capture(), nullptr) << "before Init";
}

TEST_F(ScreenRootTest, StripsArriveTopRowFirst) {
  Build(64, 32, 16, 16, 0, 3);
  screen->Frame();
  ASSERT_EQ(screen->recorder().strips.size(), 2u);
  const test::StripRecorder::Strip& s = screen->recorder().strips[0];
  EXPECT_EQ(s.rect, (Rect{0, 3, 16, 11}));
  // With a negative stride the next row down lies at a lower address; a target reaches it by
  // adding the stride unchanged.
  EXPECT_LT(s.stride, 0) << "the work surface lies bottom-up";
  for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(s.top_row[x], test::PixelOf(*pixels, x, 0)) << x;
  for (int32_t y = 0; y < 16; ++y) {
    EXPECT_EQ(test::PixelOf(screen->shadow(), 7, 3 + y), test::PixelOf(*pixels, 7, y)) << y;
  }
}

TEST_F(ScreenRootTest, DirtyListUnionAndTheSkipCounterSeam) {
  DirtyRectList list;
  EXPECT_EQ(list.Add({5, 5, 5, 9}), 1) << "an empty rectangle adds nothing";
  EXPECT_EQ(list.Bounds(), (Rect{}));
  list.Add({10, 10, 20, 20});
  list.Add({0, 15, 12, 30});
  EXPECT_EQ(list.Bounds(), (Rect{0, 10, 20, 30}));
  list.Reset();
  EXPECT_EQ(list.Count(), 0);

  // The frame step's adaptive skip: countdown and reload set after a drawn
  // frame leave that many frames undrawn.
  Build(64, 32, 8, 8, 0, 0);
  screen->Frame();
  screen->root()->SetSkipCounter(4);
  screen->root()->SetSkipReload(4);
  // Each pass moves the picture one pixel further so that a drawn frame must copy something; the
  // first non-empty result ends the count.
  int undrawn = 0;
  for (;; ++undrawn) {
    picture->SetPos(Point{undrawn + 1, 0});
    if (!screen->Frame().empty()) break;
  }
  EXPECT_EQ(undrawn, 4);
}

}  // namespace
}  // namespace vesqua::scene
