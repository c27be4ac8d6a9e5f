// Surfaces: the factory, reference counts, bounds, the dirty rectangle,
// duplication and the rescale.
#include "graphics/surface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/ref.h"
#include "dib_builder.h"
#include "graphics/surface32.h"

namespace vesqua::graphics {
namespace {

using test::PixelValue;

// Counts its destructions.
class TracedSurface : public Surface32 {
 public:
  // The counter belongs to the test and must outlive the surface, because the destructor writes
  // through this pointer.
  explicit TracedSurface(int* destroyed) : destroyed_(destroyed) {}
  ~TracedSurface() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

// Copies the four bytes straight into pixel memory in host byte order. There is no range check
// here, so callers keep x and y inside a surface that already has pixels.
void SetPixel(Surface& s, int x, int y, uint32_t value) {
  std::memcpy(s.PixelAt(x, y), &value, 4);
}

TEST(CreateSurface, OnlyThirtyTwoBits) {
  Surface* s = CreateSurface(32);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->BitsPerPixel(), 32u);
  EXPECT_EQ(s->RefCount(), 1);
  EXPECT_EQ(s->Width(), 0);  // no pixels until Create
  EXPECT_EQ(s->Bounds(), base::Rect{});
  EXPECT_EQ(s->DirtyRect(), base::Rect{});
  EXPECT_EQ(s->OriginX(), 0);
  EXPECT_EQ(s->OriginY(), 0);
  auto* s32 = dynamic_cast<Surface32*>(s);
  ASSERT_NE(s32, nullptr);
  EXPECT_EQ(s32->ScratchSize(), 4096u);
  EXPECT_NE(s32->ScratchBuffer(), nullptr);
  // Release returns the count that remains; at 0 the surface is gone, and s32 points to the same
  // object, so neither pointer may be used below.
  EXPECT_EQ(s->Release(), 0);
  for (uint32_t bits : {0u, 8u, 16u, 24u, 33u}) EXPECT_EQ(CreateSurface(bits), nullptr) << bits;
}

TEST(Surface, ReferenceCount) {
  int destroyed = 0;
  // A new surface already counts its creator as one holder, so one AddRef gives 2 and two Releases
  // are needed to destroy it.
  Surface* s = new TracedSurface(&destroyed);
  EXPECT_EQ(s->AddRef(), 2);
  EXPECT_EQ(s->Release(), 1);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(s->Release(), 0);
  EXPECT_EQ(destroyed, 1);
}

TEST(Surface, SharedByTwoHoldersIsFreedOnce) {
  int destroyed = 0;
  base::Ref<Surface> first = base::AdoptRef<Surface>(new TracedSurface(&destroyed));
  ASSERT_EQ(first->Create(4, 4), 1);
  // Sharing returns the same object with one reference added for the caller. AdoptRef takes that
  // reference over without adding another, so the count is 2 here and 3 after the copy into third.
  base::Ref<Surface> second = base::AdoptRef(first->Duplicate(kDuplicateShare, nullptr));
  EXPECT_EQ(second, first);
  base::Ref<Surface> third = second;  // a copy adds one more
  EXPECT_EQ(first->RefCount(), 3);
  first.reset();
  second.reset();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(third->Width(), 4);  // still alive for its last holder
  third.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST(Surface, CreateSetsBoundsAndFailureLeavesThemEmpty) {
  Surface32 s;
  ASSERT_EQ(s.Create(20, 10), 1);
  EXPECT_EQ(s.Bounds(), (base::Rect{0, 0, 20, 10}));
  // A failed Create does not keep the earlier 20 x 10 picture: the bounds and the width both fall
  // back to empty.
  EXPECT_EQ(s.Create(16385, 10), 0);
  EXPECT_EQ(s.Bounds(), base::Rect{});
  EXPECT_EQ(s.Width(), 0);
  // A conversion goes through the surface's own Create.
  test::DibShape d = test::Shape(3, -2, 24);
  // A 24-bit row of 3 pixels takes 9 bytes, padded to 12, so two rows need 24. The negative height
  // marks a top-down DIB, and the bounds still come out as 2 high.
  d.rows = std::string(24, '\0');
  std::string dib = test::PackedDib(d);
  ASSERT_EQ(s.LoadDib(dib.data(), dib.size(), nullptr, 0), 1);
  EXPECT_EQ(s.Bounds(), (base::Rect{0, 0, 3, 2}));
}

TEST(Surface, AddDirtyRectUnitesThenCuts) {
  struct Case {
    base::Rect start;
    base::Rect add;
    base::Rect expect;
  };
  // On the 20 x 20 surface the second case unites to {0, 0, 40, 40} and is cut to {0, 0, 20, 20};
  // cutting first would leave {0, 0, 5, 5}. In the third the empty start must not count as a point
  // at the origin, or the union would cover the whole surface.
  const Case cases[] = {
      {{0, 0, 0, 0}, {-10, -10, 5, 5}, {0, 0, 5, 5}},
      {{0, 0, 5, 5}, {30, 30, 40, 40}, {0, 0, 20, 20}},  // the union is taken before the cut
      {{0, 0, 0, 0}, {30, 30, 40, 40}, {0, 0, 0, 0}},    // wholly outside: nothing
      {{2, 2, 4, 4}, {9, 9, 9, 12}, {2, 2, 4, 4}},       // an empty rectangle adds nothing
      {{2, 2, 4, 4}, {6, 1, 8, 3}, {2, 1, 8, 4}},
      {{0, 0, 0, 0}, {5, 5, 3, 3}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Surface32 s;
    ASSERT_EQ(s.Create(20, 20), 1);
    s.SetDirtyRect(c.start);
    s.AddDirtyRect(&c.add);
    EXPECT_EQ(s.DirtyRect(), c.expect) << c.add.left << "," << c.add.top;
  }
  Surface32 s;
  ASSERT_EQ(s.Create(20, 10), 1);
  // A null rectangle stands for the whole surface.
  s.AddDirtyRect(nullptr);
  EXPECT_EQ(s.DirtyRect(), (base::Rect{0, 0, 20, 10}));
}

TEST(Surface, DuplicateModes) {
  const base::Ref<Surface> s = base::AdoptRef(CreateSurface(32));
  ASSERT_EQ(s->Create(100, 50), 1);
  // The marked corner lets the blank duplicate show that it has the same size but takes over no
  // pixels.
  SetPixel(*s, 99, 49, 0x80112233);

  {
    // The inner scope gives the shared reference back, which the final count of 1 relies on.
    const base::Ref<Surface> shared = base::AdoptRef(s->Duplicate(kDuplicateShare, nullptr));
    EXPECT_EQ(shared, s);
    EXPECT_EQ(s->RefCount(), 2);
  }

  const base::Ref<Surface> blank = base::AdoptRef(s->Duplicate(kDuplicateBlank, nullptr));
  ASSERT_TRUE(blank);
  EXPECT_NE(blank, s);
  EXPECT_EQ(blank->RefCount(), 1);
  EXPECT_EQ(blank->Bounds(), (base::Rect{0, 0, 100, 50}));
  EXPECT_EQ(PixelValue(*blank, 99, 49), 0u);

  const base::Rect part{10, 5, 42, 21};
  // The copy is as large as the part, 42 - 10 = 32 by 21 - 5 = 16, and its bounds start at the
  // origin again.
  const base::Ref<Surface> copy = base::AdoptRef(s->Duplicate(kDuplicateCopy, &part));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Bounds(), (base::Rect{0, 0, 32, 16}));

  EXPECT_EQ(s->Duplicate(3, nullptr), nullptr);
  EXPECT_EQ(s->Duplicate(-1, nullptr), nullptr);
  const base::Rect inverted{10, 10, 5, 5};
  EXPECT_EQ(s->Duplicate(kDuplicateCopy, &inverted), nullptr);  // no pixels can be made
  Surface32 empty;
  EXPECT_EQ(empty.Duplicate(kDuplicateBlank, nullptr), nullptr);
  // Neither the separate duplicates nor the refused calls leave a reference on the source.
  EXPECT_EQ(s->RefCount(), 1);
}

TEST(Surface, DuplicateCopyHoldsThePlainBlit) {
  const base::Ref<Surface> s = base::AdoptRef(CreateSurface(32));
  ASSERT_EQ(s->Create(100, 50), 1);
  for (int y = 0; y < 50; ++y) {
    // Each pixel gets its own value: y * 1000 + x is at most 49099, so it never reaches the 0x7F
    // in the top byte, and a shifted or swapped pixel shows up.
    for (int x = 0; x < 100; ++x)
      SetPixel(*s, x, y, static_cast<uint32_t>(y * 1000 + x) | 0x7F000000);
  }
  Surface32 probe;
  ASSERT_EQ(probe.Create(1, 1), 1);
  // A result of 0 means nothing was drawn, and the pixel comparison below would then say nothing
  // about Duplicate. The separate probe keeps the source unchanged.
  if (probe.Blt(0, 0, s.get(), nullptr, nullptr, nullptr) == 0) {
    GTEST_SKIP() << "the blit does not draw yet";
  }
  const base::Ref<Surface> copy = base::AdoptRef(s->Duplicate(kDuplicateCopy, nullptr));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Bounds(), (base::Rect{0, 0, 100, 50}));
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 100; ++x) ASSERT_EQ(PixelValue(*copy, x, y), PixelValue(*s, x, y));
  }
  SetPixel(*s, 0, 0, 1);
  EXPECT_NE(PixelValue(*copy, 0, 0), 1u);  // independent
}

// A destination whose Blt copies the whole source pixel by pixel, so the
// rescale can be seen without the raster operations.
class CopyingSurface : public Surface32 {
 public:
  // StretchBlt is expected to hand over an already scaled surface with no rectangles or
  // parameters. Nothing is clipped here, so that surface must fit at (x, y).
  int Blt(int32_t x, int32_t y, Surface* source, const base::Rect* source_rect,
          const base::Rect* clip, const BlitParams* params) override {
    EXPECT_EQ(source_rect, nullptr);
    EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(params, nullptr);
    ++blits;
    for (int32_t sy = 0; sy < source->Bounds().bottom; ++sy) {
      for (int32_t sx = 0; sx < source->Bounds().right; ++sx) {
        std::memcpy(PixelAt(x + sx, y + sy), source->PixelAt(sx, sy), 4);
      }
    }
    return 1;
  }
  int blits = 0;
};

TEST(Surface32StretchBlt, ShrinkAveragesGrowRepeats) {
  Surface32 row;
  ASSERT_EQ(row.Create(4, 1), 1);
  const uint32_t pixels[] = {0x10203040, 0x30405061, 0x000000FF, 0xFF0000FE};
  for (int x = 0; x < 4; ++x) SetPixel(row, x, 0, pixels[x]);

  CopyingSurface dest;
  ASSERT_EQ(dest.Create(10, 10), 1);
  // Horizontally each pair becomes one pixel: the low bytes 0x40 and 0x61 give 0x50, and the high
  // bytes 0x00 and 0xFF give 0x7F. Vertically the single row is repeated in rows 2 and 3.
  dest.StretchBlt({1, 2, 3, 4}, &row, {0, 0, 4, 1});  // 4 x 1 -> 2 x 2
  EXPECT_EQ(dest.blits, 1);
  for (int y : {2, 3}) {
    EXPECT_EQ(PixelValue(dest, 1, y), 0x20304050u);  // per-byte means, rounded down
    EXPECT_EQ(PixelValue(dest, 2, y), 0x7F0000FEu);
  }
  // The columns on either side of the target area must stay untouched.
  EXPECT_EQ(PixelValue(dest, 0, 2), 0u);
  EXPECT_EQ(PixelValue(dest, 3, 2), 0u);

  CopyingSurface wide;
  ASSERT_EQ(wide.Create(8, 1), 1);
  wide.StretchBlt({0, 0, 8, 1}, &row, {0, 0, 4, 1});
  for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelValue(wide, x, 0), pixels[x / 2]) << x;

  // Both axes shrunk, from an area that does not start at the left edge.
  Surface32 block;
  ASSERT_EQ(block.Create(3, 3), 1);
  const uint32_t middle[] = {3, 6, 10}, right[] = {5, 8, 12};
  for (int y = 0; y < 3; ++y) {
    // Column 0 lies outside the source area; its large values would spoil the mean if the scaler
    // read it.
    SetPixel(block, 0, y, 0xFFFFFFFF);
    SetPixel(block, 1, y, middle[y]);
    SetPixel(block, 2, y, right[y]);
  }
  CopyingSurface one;
  ASSERT_EQ(one.Create(1, 1), 1);
  one.StretchBlt({0, 0, 1, 1}, &block, {1, 0, 3, 3});
  EXPECT_EQ(PixelValue(one, 0, 0), 7u);  // columns (4, 7, 11), then (4 + 7 + 11) / 3
}

TEST(Surface32StretchBlt, RefusesAreasOutsideTheSource) {
  Surface32 source;
  ASSERT_EQ(source.Create(4, 4), 1);
  CopyingSurface dest;
  ASSERT_EQ(dest.Create(4, 4), 1);
  // In turn: a left edge below 0, a right edge past the width of 4, a zero width, and a right edge
  // before the left one.
  for (base::Rect r : {base::Rect{-1, 0, 2, 2}, base::Rect{0, 0, 5, 2}, base::Rect{2, 2, 2, 3},
                       base::Rect{3, 0, 1, 2}}) {
    dest.StretchBlt({0, 0, 3, 3}, &source, r);
  }
  // An empty target, a null source and a source without pixels must also return before any blit.
  dest.StretchBlt({0, 0, 0, 3}, &source, {0, 0, 2, 2});
  dest.StretchBlt({0, 0, 3, 3}, nullptr, {0, 0, 2, 2});
  Surface32 empty;
  dest.StretchBlt({0, 0, 3, 3}, &empty, {0, 0, 2, 2});
  // The override counts every call, so 0 shows that each refusal came before drawing.
  EXPECT_EQ(dest.blits, 0);
}

}  // namespace
}  // namespace vesqua::graphics
