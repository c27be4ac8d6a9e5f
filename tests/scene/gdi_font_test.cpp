// The oversampling font: cells, clipping, the scratch it reads, shapes of
// real glyphs, and its agreement with the greyscale fonts.
#include "scene/gdi_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/ref.h"
#include "graphics/font.h"
#include "graphics/surface32.h"

namespace vesqua::scene {
namespace {

constexpr uint32_t kClear = 0xFF000000;
constexpr uint32_t kA = 0x82A0;  // "あ"

uint32_t Pixel(graphics::Surface& s, int x, int y) {
  uint32_t v;
  std::memcpy(&v, s.PixelAt(x, y), 4);
  return v;
}

// A font of one face and size, released at the end of the test.
base::Ref<GdiFont> MakeFont(const char* face, int size) {
  base::Ref<GdiFont> font = base::AdoptRef(new GdiFont);
  font->SetFace(face, size);
  return font;
}

struct Page {
  graphics::Surface32 surface;
  Page(int width, int height) {
    surface.Create(width, height);
    surface.Fill(nullptr, 0, 0);
  }
  bool Untouched() {
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) {
        if (Pixel(surface, x, y) != kClear) return false;
      }
    }
    return true;
  }
};

// Coverage of a cell drawn white on a transparent page: blend mode 0 over
// T 255 gives the colour outright and T = 255 - coverage.
std::vector<int> Coverage(GdiFont& font, uint32_t code, int size) {
  Page page(size, size);
  base::Rect drawn;
  font.PutChar(&page.surface, 0, 0, code, 0xFFFFFF, 1, &drawn);
  std::vector<int> c(size * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x)
      c[y * size + x] = 255 - static_cast<int>(Pixel(page.surface, x, y) >> 24);
  }
  return c;
}

TEST(GdiFont, DescriptionAndReferenceCount) {
  GdiFont* font = new GdiFont;
  EXPECT_EQ(font->Description().height, 16);
  EXPECT_EQ(font->Description().weight, 400);
  EXPECT_EQ(font->Description().pitch_and_family, 1);
  EXPECT_STREQ(font->Description().face_name, "ＭＳ 明朝");
  EXPECT_EQ(font->Scratch(), nullptr);
  EXPECT_EQ(font->AddRef(), 2);
  EXPECT_EQ(font->Release(), 1);
  EXPECT_EQ(font->Release(), 0);  // deleted (the sanitizer build would see a leak otherwise)
}

TEST(GdiFont, CellsAndClipping) {
  base::Ref<GdiFont> font = MakeFont("ＭＳ ゴシック", 24);
  ASSERT_NE(font->Scratch(), nullptr);
  EXPECT_EQ(font->Scratch()->Width(), 96);
  EXPECT_EQ(font->Scratch()->Height(), 96);
  EXPECT_EQ(font->Scratch()->BitCount(), 8u);
  struct Case {
    uint32_t code;
    int x, y;
    base::Rect drawn;
  };
  const Case cases[] = {
      {'A', 0, 0, {0, 0, 12, 24}},
      {kA, 0, 0, {0, 0, 24, 24}},
      {kA, -10, 30, {0, 30, 14, 54}},
      {kA, 630, 0, {630, 0, 640, 24}},
      {kA, 0, 470, {0, 470, 24, 480}},
      {kA, 0, 480, {0, 0, 0, 0}},  // wholly below
      {kA, -24, 0, {0, 0, 0, 0}},  // wholly left
      {kA, INT32_MAX - 5, INT32_MIN, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Page page(640, 480);
    base::Rect drawn{1, 1, 1, 1};
    font->PutChar(&page.surface, c.x, c.y, c.code, 0xFFFFFF, 1, &drawn);
    EXPECT_EQ(drawn, c.drawn) << c.x << "," << c.y;
    if (c.drawn == base::Rect{}) {
      EXPECT_TRUE(page.Untouched());
    }
  }
}

// Drawn at x = -10 the cell starts 10 pixels in, so the blend reads the
// scratch 40 samples in: the visible part equals columns 10.. of the cell.
TEST(GdiFont, ClippedCellReadsTheScratchFurtherIn) {
  base::Ref<GdiFont> font = MakeFont("ＭＳ ゴシック", 24);
  Page whole(64, 32), clipped(64, 32);
  font->PutChar(&whole.surface, 0, 4, kA, 0x00FF8040, 1, nullptr);
  font->PutChar(&clipped.surface, -10, 4, kA, 0x00FF8040, 1, nullptr);
  int inked = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 14; ++x) {
      ASSERT_EQ(Pixel(clipped.surface, x, y), Pixel(whole.surface, x + 10, y)) << x << "," << y;
      inked += Pixel(whole.surface, x + 10, y) != kClear;
    }
    for (int x = 14; x < 64; ++x) ASSERT_EQ(Pixel(clipped.surface, x, y), kClear);
  }
  EXPECT_GT(inked, 20);
}

TEST(GdiFont, SizesThatDrawNothing) {
  for (int size : {0, -24, GdiFont::kMaxSize + 1, INT32_MAX}) {
    base::Ref<GdiFont> font = MakeFont("ＭＳ ゴシック", size);
    EXPECT_EQ(font->Scratch(), nullptr) << size;
    Page page(64, 64);
    base::Rect drawn{1, 1, 1, 1};
    font->PutChar(&page.surface, 0, 0, kA, 0xFFFFFF, 1, &drawn);
    EXPECT_EQ(drawn, base::Rect{});
    EXPECT_TRUE(page.Untouched());
  }
}

TEST(GdiFont, BeginAndEndBalanceTheContexts) {
  base::Ref<GdiFont> font = MakeFont("ＭＳ ゴシック", 16);
  Page page(64, 64);
  for (int mode : {0, 1}) {
    graphics::FontDrawState state;
    font->Begin(&state, &page.surface, mode);
    EXPECT_EQ(state.mode, mode);
    EXPECT_EQ(state.target, &page.surface);
    ASSERT_NE(state.dc, nullptr);
    font->DrawChar(&state, 0, 0, kA, 0xFFFFFF, nullptr);
    font->DrawChar(&state, 16, 0, 'A', 0xFFFFFF, nullptr);
    font->End(&state);
    EXPECT_EQ(page.surface.DcUseCount(), 0u);
    EXPECT_EQ(font->Scratch()->DcUseCount(), 1u);  // held while the scratch lives
  }
  EXPECT_FALSE(page.Untouched());
}

// Facts of the real IPA glyphs that flipped rows, a wrong ascent or a wrong
// cell would break: where each character inks within its 24 x 24 cell.
TEST(GdiFont, ShapesOfRealGlyphs) {
  base::Ref<GdiFont> font = MakeFont("ＭＳ ゴシック", 24);
  constexpr int n = 24;
  auto ink = [](const std::vector<int>& c, int x0, int y0, int x1, int y1) {
    int sum = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) sum += c[y * n + x];
    }
    return sum;
  };
  // "■": the inside is fully covered (16 samples of 15).
  std::vector<int> square = Coverage(*font, 0x81A1, n);
  EXPECT_EQ(square[12 * n + 12], 240);
  EXPECT_EQ(square[8 * n + 8], 240);
  // "　": nothing at all.
  std::vector<int> space = Coverage(*font, 0x8140, n);
  EXPECT_EQ(ink(space, 0, 0, n, n), 0);
  // "。": in the lower left quarter of its cell.
  std::vector<int> stop = Coverage(*font, 0x8142, n);
  EXPECT_GT(ink(stop, 0, n / 2, n / 2, n), 0);
  EXPECT_EQ(ink(stop, 0, 0, n, n / 2) + ink(stop, n / 2, 0, n, n), 0);
  // "「": a bar at the top of the right half and a stem down from it,
  // ending above the last quarter.
  std::vector<int> quote = Coverage(*font, 0x8175, n);
  EXPECT_GT(ink(quote, 0, 0, n, n / 2), ink(quote, 0, n / 2, n, n));
  EXPECT_GT(ink(quote, n * 3 / 4, 0, n, n / 8), 0);
  EXPECT_EQ(ink(quote, 0, 0, n / 2, n) + ink(quote, 0, n * 3 / 4 + 1, n, n), 0);
  // "ー": the middle rows only.
  std::vector<int> bar = Coverage(*font, 0x815B, n);
  EXPECT_EQ(ink(bar, 0, 0, n, n / 3) + ink(bar, 0, 2 * n / 3, n, n), 0);
  EXPECT_GT(ink(bar, 0, n / 3, n, 2 * n / 3), 0);
}

// The 4 x 4 coverage map against the greyscale font of size n (FreeType's
// own antialiased render): best aligned without any shift, and nearly the
// same amount of ink.
TEST(GdiFont, CoverageAgreesWithTheGreyscaleFont) {
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝"}) {
    for (int n : {16, 24, 32}) {
      base::Ref<GdiFont> font = MakeFont(face, n);
      platform::LogFont d;
      d.height = n;
      d.quality = 2;
      d.SetFaceName(face);
      std::unique_ptr<platform::Font> grey = graphics::CreateFontIndirect(d);
      for (uint32_t code : {kA, 0x8ABFu /* "漢" */, 0x81A1u, uint32_t{'A'}, uint32_t{'g'}}) {
        SCOPED_TRACE(testing::Message() << face << " " << n << " " << std::hex << code);
        std::vector<int> ours = Coverage(*font, code, n);
        Page reference(n, n);
        reference.surface.Fill(nullptr, 0, 255);  // opaque black: white text gives the coverage
        graphics::DeviceContext* dc = reference.surface.GetDC();
        dc->SelectFont(grey.get());
        dc->SetBkMode(graphics::DeviceContext::kTransparent);
        dc->SetTextColor(0xFFFFFF);
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
        dc->TextOut(0, 0, code < 256 ? std::string_view(bytes + 1, 1) : std::string_view(bytes, 2));
        reference.surface.ReleaseDC();
        std::vector<int> theirs(n * n);
        for (int i = 0; i < n * n; ++i) theirs[i] = Pixel(reference.surface, i % n, i / n) & 0xFF;
        // Correlation at each shift of up to 2 pixels; (0, 0) must be best.
        auto score = [&](int sx, int sy) {
          int64_t s = 0;
          for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
              const int tx = x + sx, ty = y + sy;
              if (tx >= 0 && ty >= 0 && tx < n && ty < n)
                s += int64_t{ours[y * n + x]} * theirs[ty * n + tx];
            }
          }
          return s;
        };
        const int64_t centre = score(0, 0);
        for (int sy = -2; sy <= 2; ++sy) {
          for (int sx = -2; sx <= 2; ++sx) {
            if (sx || sy) {
              EXPECT_GT(centre, score(sx, sy)) << sx << "," << sy;
            }
          }
        }
        int64_t ours_sum = 0, theirs_sum = 0;
        for (int i = 0; i < n * n; ++i) ours_sum += ours[i] * 255 / 240, theirs_sum += theirs[i];
        EXPECT_NEAR(static_cast<double>(ours_sum), static_cast<double>(theirs_sum),
                    theirs_sum * 0.1);
      }
    }
  }
}

}  // namespace
}  // namespace vesqua::scene
