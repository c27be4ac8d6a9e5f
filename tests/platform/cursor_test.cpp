// The cursor decoder on tiny ".cur" and ".ani" files made here: DIB and PNG
// images with their masks and hotspots, animations with and without rate
// and sequence chunks, and damaged files, which give the arrow.
#include "platform/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/png_file.h"
#include "test_support.h"

namespace vesqua::platform {
namespace {

void Put16(std::string* s, uint32_t v) {
  s->push_back(static_cast<char>(v));
  s->push_back(static_cast<char>(v >> 8));
}
void Put32(std::string* s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A DIB of w x h: 32-bit pixels of colour (B, G, R, A) `pixel(x, y)` or a
// 1-bit picture (white where pixel(x, y) has a non-zero blue, black
// elsewhere), followed by the AND mask `mask(x, y)`.
template <typename Pixel, typename Mask>
std::string Dib(int w, int h, int bits, Pixel pixel, Mask mask) {
  std::string d;
  Put32(&d, 40);
  Put32(&d, w);
  Put32(&d, 2 * h);
  Put16(&d, 1);
  Put16(&d, bits);
  for (int i = 0; i < 6; ++i) Put32(&d, 0);
  if (bits == 1) {
    Put32(&d, 0x000000);  // black
    Put32(&d, 0xFFFFFF);  // white
  }
  const int colour_row = ((w * bits + 31) / 32) * 4, mask_row = ((w + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {  // bottom-up
    std::string row(colour_row, '\0');
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixel(x, y);
      if (bits == 32) {
        for (int k = 0; k < 4; ++k) row[x * 4 + k] = static_cast<char>(p >> (8 * k));
      } else if (p & 0xFF) {
        row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      }
    }
    d += row;
  }
  for (int y = h - 1; y >= 0; --y) {
    std::string row(mask_row, '\0');
    for (int x = 0; x < w; ++x) {
      if (mask(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    d += row;
  }
  return d;
}

// An icon directory of one entry holding `image`.
std::string CurFile(const std::string& image, int w, int h, int hot_x, int hot_y, int type = 2) {
  std::string f;
  Put16(&f, 0);
  Put16(&f, type);
  Put16(&f, 1);
  f.push_back(static_cast<char>(w));
  f.push_back(static_cast<char>(h));
  f.push_back(0);
  f.push_back(0);
  Put16(&f, hot_x);
  Put16(&f, hot_y);
  Put32(&f, static_cast<uint32_t>(image.size()));
  Put32(&f, 22);
  return f + image;
}

std::string Chunk(const std::string& tag, const std::string& body) {
  std::string c = tag;
  Put32(&c, static_cast<uint32_t>(body.size()));
  c += body;
  if (body.size() % 2) c.push_back('\0');
  return c;
}

struct Ani {
  std::vector<std::string> frames;  // ".cur" files
  std::vector<uint32_t> rates;      // empty: no rate chunk
  std::vector<uint32_t> sequence;   // empty: no seq chunk
  uint32_t steps = 0;               // 0: the number of frames
  uint32_t default_rate = 10;

  std::string Bytes() const {
    std::string anih;
    Put32(&anih, 36);
    Put32(&anih, static_cast<uint32_t>(frames.size()));
    Put32(&anih, steps ? steps : static_cast<uint32_t>(frames.size()));
    for (int i = 0; i < 4; ++i) Put32(&anih, 0);
    Put32(&anih, default_rate);
    Put32(&anih, 1 | (sequence.empty() ? 0 : 2));
    std::string body = "ACON" + Chunk("anih", anih);
    auto list = [](const std::vector<uint32_t>& v) {
      std::string s;
      for (uint32_t x : v) Put32(&s, x);
      return s;
    };
    if (!rates.empty()) body += Chunk("rate", list(rates));
    if (!sequence.empty()) body += Chunk("seq ", list(sequence));
    std::string fram = "fram";
    for (const std::string& f : frames) fram += Chunk("icon", f);
    body += Chunk("LIST", fram);
    return Chunk("RIFF", body);
  }
};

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
