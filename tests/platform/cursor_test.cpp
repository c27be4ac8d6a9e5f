// The cursor decoder on tiny ".cur" and ".ani" files made here: DIB and PNG
// images with their masks and hotspots, animations with and without rate
// and sequence chunks, and damaged files, which give the arrow.
#include "platform/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cursor_files.h"
#include "platform/png_file.h"
#include "test_support.h"

namespace vesqua::platform {
namespace {

using test::Ani;
using test::CurFile;
using test::Dib;

Cursor Decode(const std::string& bytes) {
  return Cursor::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

const uint8_t* Rgba(const CursorImage& image, int x, int y) {
  return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
}

// A 4 x 3 frame whose pixels carry their frame number in red.
std::string Frame(int n) {
  return CurFile(Dib(
                     4, 3, 32, [n](int, int) { return 0xFF000000u | (uint32_t(n) << 16); },
                     [](int, int) { return false; }),
                 4, 3, 1, 2);
}

TEST(CursorDecoder, StillCursorsFromDibsWithTheirMasksAndHotspot) {
  // 32 bits with alpha: the alpha channel decides; the mask is ignored.
  const Cursor alpha = Decode(CurFile(
      Dib(
          5, 4, 32, [](int x, int y) { return uint32_t(x * 40) << 24 | uint32_t(y) << 16 | 0x30; },
          [](int, int) { return true; }),
      5, 4, 3, 1));
  ASSERT_FALSE(alpha.IsArrow());
  const CursorImage& a = alpha.Images()[0];
  EXPECT_EQ(a.width, 5);
  EXPECT_EQ(a.height, 4);
  EXPECT_EQ(a.hot_x, 3);
  EXPECT_EQ(a.hot_y, 1);
  const uint8_t* p = Rgba(a, 2, 3);  // top row first
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0x30);
  EXPECT_EQ(p[3], 80);

  // 32 bits, all alpha 0: the AND mask decides.
  const Cursor masked = Decode(CurFile(
      Dib(
          3, 2, 32, [](int, int) { return 0x00FF0000u; }, [](int x, int) { return x == 1; }),
      3, 2, 0, 0));
  ASSERT_FALSE(masked.IsArrow());
  EXPECT_EQ(Rgba(masked.Images()[0], 0, 0)[3], 255);
  EXPECT_EQ(Rgba(masked.Images()[0], 1, 0)[3], 0);

  // 1 bit: black under the mask is transparent, white under it stays.
  const Cursor mono = Decode(CurFile(
      Dib(
          8, 2, 1, [](int x, int) { return x % 2 ? 0xFFu : 0u; }, [](int x, int) { return x < 4; }),
      8, 2, 9, 9));
  ASSERT_FALSE(mono.IsArrow());
  const CursorImage& m = mono.Images()[0];
  EXPECT_EQ(Rgba(m, 0, 0)[3], 0);    // black, masked
  EXPECT_EQ(Rgba(m, 1, 0)[3], 255);  // white, masked: shown
  EXPECT_EQ(Rgba(m, 4, 1)[3], 255);  // black, unmasked
  EXPECT_EQ(Rgba(m, 5, 1)[0], 255);
  EXPECT_EQ(m.hot_x, 7);  // a hotspot past the image is kept inside it
  EXPECT_EQ(m.hot_y, 1);
}

TEST(CursorDecoder, PngImagesInsideTheDirectory) {
  test::TempDir dir;
  std::vector<uint8_t> rgba(6 * 4 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 3);
  ASSERT_TRUE(WritePngFile(dir.Path("c.png"), 6, 4, PngPixels::kRgba, rgba.data(), 24));
  const Cursor cursor = Decode(CurFile(test::ReadHostFile(dir.Path("c.png")), 6, 4, 5, 3));
  ASSERT_FALSE(cursor.IsArrow());
  const CursorImage& image = cursor.Images()[0];
  EXPECT_EQ(image.width, 6);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(image.rgba, rgba);
  EXPECT_EQ(image.hot_x, 5);
  EXPECT_EQ(image.hot_y, 3);
}

TEST(CursorDecoder, AnimationsFollowTheirRateAndSequence) {
  struct Case {
    const char* name;
    Ani ani;
    std::vector<std::pair<uint32_t, size_t>> image_at;  // ms -> image
  };
  Ani one;
  one.frames = {Frame(0)};
  Ani plain;  // 3 frames at the default rate of 10 jiffies (1/6 s) each
  plain.frames = {Frame(0), Frame(1), Frame(2)};
  Ani timed = plain;  // rates per step, a sequence going back and forth
  timed.steps = 4;
  timed.sequence = {0, 1, 2, 1};
  timed.rates = {6, 12, 6, 30};
  const std::vector<Case> cases = {
      {"one frame", one, {{0, 0}, {5000, 0}}},
      {"default rate", plain, {{0, 0}, {166, 0}, {167, 1}, {334, 2}, {500, 0}}},
      {"rate and seq",
       timed,
       {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 2}, {400, 1}, {899, 1}, {900, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Cursor cursor = Decode(c.ani.Bytes());
    ASSERT_FALSE(cursor.IsArrow());
    EXPECT_EQ(cursor.Images().size(), c.ani.frames.size());
    EXPECT_EQ(cursor.Animated(), c.ani.frames.size() > 1);
    for (size_t i = 0; i < cursor.Images().size(); ++i) {
      EXPECT_EQ(Rgba(cursor.Images()[i], 0, 0)[0], i);  // each frame's own picture
    }
    for (const auto& [ms, image] : c.image_at) EXPECT_EQ(cursor.ImageAt(ms), image) << ms;
  }
}

TEST(CursorDecoder, DamagedFilesGiveTheArrow) {
  Ani ani;
  ani.frames = {Frame(0), Frame(1), Frame(2)};
  const std::string good = ani.Bytes();
  Ani bad_sequence = ani;
  bad_sequence.sequence = {0, 3, 1};
  const std::string cur = Frame(0);
  std::string huge_offset = cur;
  huge_offset[18] = '\x7F';  // the image offset points far past the end
  std::string wide = cur;
  wide[22 + 5] = 0x10;  // the DIB claims a width of 4 + 4096
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"half a directory", cur.substr(0, 10)},
      {"truncated image", cur.substr(0, cur.size() - 3)},
      {"image past the end", huge_offset},
      {"too wide", wide},
      {"truncated animation", good.substr(0, good.size() - 20)},
      {"truncated header chunk", good.substr(0, 30)},
      {"sequence past the frames", bad_sequence.Bytes()},
      {"not a cursor", "RIFFxxxxWAVEfmt "},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_TRUE(Decode(bytes).IsArrow()) << name;
  }
  EXPECT_FALSE(Decode(good).IsArrow());
  EXPECT_TRUE(Cursor::FromBytes(nullptr, 10).IsArrow());
}

}  // namespace
}  // namespace vesqua::platform
