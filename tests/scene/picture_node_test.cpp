// Picture nodes: bounds, the partial dirty rule of drawn-into surfaces,
// source areas, shared surfaces, and the frame table of animated pictures
// on a virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "scene/anim_picture_node.h"
#include "scene/layer.h"
#include "scene/node_messages.h"
#include "scene/surface_picture_node.h"
#include "scene_test_support.h"

namespace vesqua::scene {
namespace {

using base::Rect;

using PictureNodeTest = test::LayerTest;

// The rectangle is position minus hot spot, then extended by the display size: left 100 - 10 = 90,
// top 50 - 10 = 40, right 90 + 64 = 154, bottom 40 + 32 = 72.
TEST_F(PictureNodeTest, BoundsFromPositionHotSpotAndDisplaySize) {
  base::Ref<graphics::Surface32> s = test::MakeSurface(64, 32, 0);
  graphics::SourceArea area;
  area.width = 64;
  area.height = 32;
  area.hot_x = 10;
  area.hot_y = 10;
  area.rect = {0, 0, 64, 32};
  PictureNode* p = new PictureNode(s.get(), &area, 0);
  p->SetPos(Point{100, 50});
  layer->AddChild(p);
  screen->Frame();
  EXPECT_EQ(p->NewRect(), (Rect{90, 40, 154, 72}));
  EXPECT_EQ(p->Params().level, 32);

  p->Hide();
  // The first frame painted rows 40 to 72 in strips of eight rows, which makes four. The count is
  // read before the next frame to show that Hide itself paints nothing and leaves that to the
  // frame.
  EXPECT_EQ(screen->recorder().strips.size(), 4u);
  screen->Frame();
  EXPECT_EQ(screen->recorder().Union(), (Rect{90, 40, 154, 72})) << "the old rectangle repainted";
  EXPECT_EQ(p->NewRect(), (Rect{})) << "hidden: nothing new";
}

TEST_F(PictureNodeTest, DrawingIntoASurfacePictureDirtiesOnlyThatPart) {
  SurfacePictureNode* page = new SurfacePictureNode(640, 200);
  page->Params().flags = graphics::kBlitSourceAlpha;
  page->SetPos(Point{0, 100});
  layer->AddChild(page);
  EXPECT_EQ(test::PixelOf(*page->OwnSurface(), 0, 0), test::kCleared) << "transparent black";
  screen->Frame();
  // The recorder gathers strips across frames, so it is emptied here to make the next Union cover
  // the ink alone.
  screen->recorder().strips.clear();

  // A top byte of 0 means opaque, so the ink reaches the window unchanged although the page is
  // blended by source alpha.
  base::Ref<graphics::Surface32> ink = test::MakeSurface(16, 16, 0x00FF0000);
  page->OwnSurface()->Blt(300, 40, ink.get(), nullptr, nullptr, nullptr);
  screen->Frame();
  // The drawn part is offset by the page's position: surface rows 40 to 56 land on window rows 140
  // to 156, because the page stands at y = 100.
  EXPECT_EQ(screen->recorder().Union(), (Rect{300, 140, 316, 156}));
  EXPECT_EQ(test::PixelOf(screen->shadow(), 300, 140), 0x00FF0000u);
  EXPECT_EQ(page->OwnSurface()->DirtyRect(), (Rect{})) << "committed";

  // Drawn into outside the source area: nothing to repaint. Drawn into and
  // moved: the whole picture.
  graphics::SourceArea left_half{320, 200, 0, 0, {0, 0, 320, 200}, 0};
  // Narrowing the area changes the picture by itself. The frame that follows paints that change,
  // so the checks below see only what the new drawing causes.
  page->SetSourceArea(&left_half);
  screen->Frame();
  screen->recorder().strips.clear();
  // Columns 400 to 416 lie to the right of the shown 0 to 320, so the frame must return no strips
  // at all.
  page->OwnSurface()->Blt(400, 0, ink.get(), nullptr, nullptr, nullptr);
  EXPECT_TRUE(screen->Frame().empty());
  page->OwnSurface()->Blt(10, 0, ink.get(), nullptr, nullptr, nullptr);
  // A move needs both places repainted: the old rectangle ends at row 300 and the new one covers
  // rows 101 to 301, which joins to 100 to 301. The small ink rectangle must not narrow this.
  page->SetPos(Point{0, 101});
  screen->Frame();
  EXPECT_EQ(screen->recorder().Union(), (Rect{0, 100, 320, 301}));
}

TEST_F(PictureNodeTest, SourceAreaWithoutSurfaceChangesNothing) {
  PictureNode* empty = new PictureNode(nullptr, nullptr, 0);
  layer->AddChild(empty);
  screen->Frame();
  // A frame has already run, so a zero here means that this call marked nothing. A null area
  // stands for the whole surface, and without a surface there is no size to take it from.
  empty->SetSourceArea(nullptr);
  EXPECT_EQ(empty->ChangeBits(), 0u);
  EXPECT_EQ(empty->SourceArea().rect, (Rect{}));

  base::Ref<graphics::Surface32> s = test::MakeSurface(30, 20, 0);
  empty->SetSurface(s.get());
  EXPECT_EQ(empty->ChangeBits(), uint32_t{kChangeShown});
  // With a surface present the null area resolves to its full size, 30 by 20, for both the source
  // rectangle and the display width.
  empty->SetSourceArea(nullptr);
  EXPECT_EQ(empty->SourceArea().rect, (Rect{0, 0, 30, 20}));
  EXPECT_EQ(empty->SourceArea().width, 30);
}

TEST_F(PictureNodeTest, APictureKeepsTheSurfaceItShows) {
  // release() hands over the raw pointer without lowering the count, so the test holds one
  // reference by hand and has to give it back itself.
  graphics::Surface* s = test::MakeSurface(8, 8, 0x00123456).release();
  PictureNode* p = new PictureNode(s, nullptr, 0);
  layer->AddChild(p);
  ReleaseNodeSurfaces(p);  // the giver's reference
  EXPECT_EQ(p->Surface(), nullptr);

  s = test::MakeSurface(8, 8, 0x00123456).release();
  // SetSurface must take a reference of its own. Otherwise the Release below would free the
  // surface and the frame would read freed memory.
  p->SetSurface(s);
  s->Release();  // the giver lets go first: the picture still shows it
  screen->Frame();
  EXPECT_EQ(test::PixelOf(screen->shadow(), 7, 7), 0x00123456u);
}

TEST_F(PictureNodeTest, SharedSurfacePictureOutlivesItsNode) {
  SurfacePictureNode* page = new SurfacePictureNode(16, 16);
  page->OwnSurface()->Fill(nullptr, 0x00ABCDEF, 255);
  layer->AddChild(page);
  screen->Frame();
  base::Ref<graphics::Surface32> kept = base::ShareRef(page->OwnSurface());
  // Releasing the node unlinks it from the layer and drops its hold on the surface, which leaves
  // the reference in kept as the only one.
  page->Release();
  EXPECT_EQ(layer->FirstChild(), nullptr);
  EXPECT_EQ(kept->RefCount(), 1u) << "the last reference";
  EXPECT_EQ(test::PixelOf(*kept, 3, 3), 0x00ABCDEFu);
  // The rectangle the node leaves behind is still repainted though the node is gone: 16 rows,
  // given as two strips of eight.
  EXPECT_EQ(screen->Frame(), (std::vector<Rect>{{0, 0, 16, 8}, {0, 8, 16, 16}}));
  kept.reset();  // freed here (the sanitizer run checks)
}

// An animation on a virtual clock: which frame shows after each step.
class AnimTest : public PictureNodeTest {
 protected:
  // Frame i shows the 8 by 8 cell at column 8 * i and sits at x = 10 * i, so a test can tell the
  // frame both from its source area and from its screen position. The sheet is 64 wide and has
  // room for eight frames. The table is a fixture member because the message passes only a raw
  // pointer to it.
  AnimPictureNode* Make(std::vector<uint32_t> durations) {
    frames.clear();
    for (size_t i = 0; i < durations.size(); ++i) {
      AnimFrame f;
      f.x = int16_t(10 * i);
      f.area = {8, 8, 0, 0, {int32_t(8 * i), 0, int32_t(8 * i + 8), 8}, 0};
      f.duration = durations[i];
      frames.push_back(f);
    }
    sheet = test::MakePattern(64, 8, 1);
    AnimPictureNode* a = new AnimPictureNode(sheet.get(), nullptr, 0);
    layer->AddChild(a);
    a->OnMessage(kMsgSetFrames, reinterpret_cast<intptr_t>(frames.data()), intptr_t(frames.size()));
    return a;
  }
  // The frame whose area the picture shows (-1 for none).
  int Shown(const AnimPictureNode& a) const {
    for (size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].area.rect == a.SourceArea().rect) return int(i);
    }
    return -1;
  }
  // One step is one clock advance and exactly one frame, however large ms is. The cases that
  // expect no skipped frames depend on this.
  void Step(uint32_t ms) {
    clock->Advance(ms);
    screen->Frame();
  }
  std::unique_ptr<platform::VirtualClock> clock;
  std::vector<AnimFrame> frames;
  base::Ref<graphics::Surface32> sheet;
};

TEST_F(AnimTest, FrameTable) {
  struct Case {
    const char* what;
    uint32_t start_ms;
    std::vector<uint32_t> durations;
    uint32_t mode, speed;
    std::vector<std::pair<uint32_t, int>> steps;  // ms advanced, frame shown after
    uint32_t loop_after;
  };
  // A frame lasts duration * speed / 1000 ms. 100 ms at speed 500 gives 50, so 49 ms still show
  // frame 0 and one more shows frame 1. In the wrap case the clock passes zero and reads 10 after
  // 40 ms, yet the frame changes only after the full 40 + 59 + 1 = 100. In the last case 600000 *
  // 60000 is far beyond 32 bits, and the frame must still last 36000000 ms.
  const Case cases[] = {
      {"speed 500 halves 100 ms; mode 2 wraps",
       0,
       {100, 100, 100},
       2,
       500,
       {{49, 0}, {1, 1}, {50, 2}, {50, 0}, {50, 1}},
       2},
      {"mode 1 stops on the last frame",
       0,
       {100, 100, 100},
       1,
       500,
       {{50, 1}, {50, 2}, {50, 2}, {500, 2}},
       0},
      {"a frame lasts one step at least, none skipped",
       0,
       {10, 10, 10},
       2,
       1000,
       {{1000, 1}, {1000, 2}},
       2},
      {"30 ms before the clock wraps",
       0xFFFFFFFFu - 29,
       {100, 100},
       2,
       1000,
       {{40, 0}, {59, 0}, {1, 1}},
       2},
      {"10 minutes at speed 60000", 0, {600000, 1}, 2, 60000, {{35999999, 0}, {1, 1}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock = std::make_unique<platform::VirtualClock>(c.start_ms);
    Context().clock = clock.get();
    AnimPictureNode* a = Make(c.durations);
    a->OnMessage(kMsgStartAnim, c.mode, c.speed);
    // A frame without any clock advance: starting must show frame 0 at once.
    screen->Frame();
    EXPECT_EQ(Shown(*a), 0);
    for (const auto& [ms, want] : c.steps) {
      Step(ms);
      ASSERT_EQ(Shown(*a), want) << "after +" << ms;
      EXPECT_EQ(a->NewRect().left, 10 * want);
    }
    // Mode 1 falls back to 0 when it reaches its last frame, while mode 2 keeps running and stays
    // 2.
    EXPECT_EQ(a->LoopMode(), c.loop_after);
    a->Release();
  }
  // The context holds a bare pointer to a clock that the fixture destroys, so it is reset before
  // the test ends.
  Context().clock = nullptr;
}

TEST_F(AnimTest, StopKeepsTheFrameAndZeroFramesDoNothing) {
  clock = std::make_unique<platform::VirtualClock>();
  Context().clock = clock.get();
  AnimPictureNode* a = Make({100, 100});
  a->OnMessage(kMsgStartAnim, 2, 1000);
  Step(100);
  ASSERT_EQ(a->FrameIndex(), 1);
  a->OnMessage(kMsgStopAnim, 0, 0);
  Step(1000);
  EXPECT_EQ(a->FrameIndex(), 1);
  EXPECT_EQ(a->NewRect(), (Rect{10, 0, 18, 8})) << "the stopped frame stays on screen";
  // Frame 1 is drawn at x = 10 from the cell that starts at sheet column 8, so these two pixels
  // must match.
  EXPECT_EQ(test::PixelOf(screen->shadow(), 10, 0), test::PixelOf(*sheet, 8, 0));

  AnimPictureNode* none = Make({});
  none->OnMessage(kMsgStartAnim, 2, 70000);
  EXPECT_EQ(none->LoopMode(), 2u);
  // The speed is kept in 16 bits: 70000 becomes 4464.
  EXPECT_EQ(none->Speed(), 70000 & 0xFFFF);
  // The animation is running with an empty table, so the time step must leave the index at 0
  // instead of moving to a frame that does not exist.
  Step(1000);
  EXPECT_EQ(none->FrameIndex(), 0);
  // A null table overrides the count of 5, and the running mode 2 drops to 0 as well.
  none->OnMessage(kMsgSetFrames, 0, 5);  // no table: no frames
  EXPECT_EQ(none->FrameCount(), 0);
  EXPECT_EQ(none->LoopMode(), 0u);
  Context().clock = nullptr;
}

}  // namespace
}  // namespace vesqua::scene
