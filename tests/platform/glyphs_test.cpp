// Face names resolved to Japanese font files, the CP932 code table, and
// fonts drawing into pixel rows as the text-out contract says.
#include "platform/glyphs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/context.h"
#include "platform/text_codec.h"
#include "test_support.h"

namespace vesqua::platform {
namespace {

// Each name is looked up by its CP932 bytes. The test stops at once if the font setup or a lookup
// fails, since the later checks read the result.
TEST(FindFontFile, JapaneseNamesReachTheFixedPitchIpaFonts) {
  ASSERT_TRUE(InitFonts());
  struct Case {
    const char* face;  // CP932
    // Null accepts whichever family was found, so that case checks only that a file was chosen and
    // exists on disk.
    const char* family;
  };
  const Case cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},
      {"ＭＳ 明朝", "IPAMincho"},
      // A name fontconfig does not know still lands on a Japanese font.
      {"No Such Face", nullptr},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<FontFile> found = FindFontFile(c.face, &error);
    ASSERT_TRUE(found.has_value()) << c.face << ": " << error;
    EXPECT_TRUE(test::HostFileExists(found->path)) << found->path;
    if (c.family) {
      EXPECT_EQ(found->family, c.family) << found->path;
    }
  }
}

// Each case runs in a fresh process whose fontconfig reads only the given
// configuration, so the tests after it keep the host's fonts.
TEST(FindFontFile, NoJapaneseFontIsAClearError) {
  // The threadsafe style starts the test program again for each death statement, so no font setup
  // from earlier tests is carried into the child. A plain fork would inherit it, and the new
  // configuration might never be read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir dir;
  struct Case {
    const char* font_dirs;
    // The end of the expected message. It must follow the quoted face name, so the two causes of
    // failure stay distinguishable.
    const char* message;
  };
  const Case cases[] = {
      {test::kLatinFontDir, "the matching font has no Japanese glyphs"},
      {"", "no font file matches"},
  };
  for (const Case& c : cases) {
    const std::string config = test::WriteFontConfig(dir, c.font_dirs);
    // The variable is set before the child's first font call. Exit code 3 means that no font was
    // made and 0 that one was; the error text goes to stderr, which is where the matcher looks.
    EXPECT_EXIT(
        {
          setenv("FONTCONFIG_FILE", config.c_str(), 1);
          LogFont description;
          description.height = 16;
          description.SetFaceName("ＭＳ ゴシック");
          std::string error;
          bool made = CreateFont(description, &error) != nullptr;
          fprintf(stderr, "%s\n", error.c_str());
          _exit(made ? 0 : 3);
        },
        testing::ExitedWithCode(3),
        testing::HasSubstr(std::string("font \"ＭＳ ゴシック\": ") + c.message));
  }
}

// Walks all 65536 codes and takes iconv as the reference. A code that is not exactly one character
// is expected to give 0, and so is code 0 itself, which therefore does not count as defined.
TEST(Cp932CodeTable, EqualsIconvForEveryCode) {
  // Naming the byte order keeps iconv from writing a byte order mark, which would take the first
  // output slot.
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int defined = 0;
  for (uint32_t code = 0; code < 0x10000; ++code) {
    char in[2];
    size_t n = 0;
    if (code < 256) {
      in[n++] = static_cast<char>(code);
    } else {
      // The high byte goes first, as in CP932 text: 0x82A0 becomes the bytes 0x82, 0xA0.
      in[n++] = static_cast<char>(code >> 8);
      in[n++] = static_cast<char>(code & 0xFF);
    }
    // Room for two characters, so that a pair which is really two single bytes shows itself:
    // 0x4142 converts to "A" and "B", leaves no output space and is not accepted.
    char32_t out[2] = {};
    char* src = in;
    char* dst = reinterpret_cast<char*>(out);
    size_t src_left = n, dst_left = sizeof(out);
    // Puts the converter back in its initial state, so a rejected code cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool accepted = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1) &&
                          src_left == 0 && dst_left == sizeof(char32_t);
    // A pair is one character only when its first byte is a lead byte.
    const bool one_char = code < 256 ? !IsCp932LeadByte(code) : IsCp932LeadByte(code >> 8);
    const char32_t expected = accepted && one_char ? out[0] : 0;
    ASSERT_EQ(Cp932CodeToUnicode(code), expected) << std::hex << code;
    defined += expected != 0;
  }
  iconv_close(cd);
  // Keeps the loop from passing on a table and a reference that are both nearly empty.
  EXPECT_GT(defined, 7000);
  // CP932 maps this code to the fullwidth tilde, where other Shift_JIS tables have the wave dash
  // U+301C.
  EXPECT_EQ(Cp932CodeToUnicode(0x8160), U'\uFF5E');
  EXPECT_EQ(Cp932CodeToUnicode(0x8740), U'①');
  EXPECT_EQ(Cp932CodeToUnicode(0x5C), U'\\');
  EXPECT_EQ(Cp932CodeToUnicode(0x81), 0u);    // a lone lead byte
  EXPECT_EQ(Cp932CodeToUnicode(0x8540), 0u);  // an unassigned pair
  EXPECT_EQ(Cp932CodeToUnicode(0x10000), 0u);
}

// A 32-bit picture with a guard border: the drawing target is the inner
// part, and the border must never change.
class Picture {
 public:
  // Stray writes up to this many pixels outside the drawing area still land in memory the picture
  // owns, where BorderIs can find them.
  static constexpr int kBorder = 8;
  Picture(int width, int height, uint32_t fill)
      : width_(width),
        height_(height),
        pixels_((width + 2 * kBorder) * (height + 2 * kBorder), fill) {}

  // The target points into this picture's own pixels, so it must not outlive the picture. The
  // stride is in bytes and spans both borders: a width of 64 gives 80 pixels, or 320 bytes.
  PixelTarget Target() {
    PixelTarget t;
    t.origin = reinterpret_cast<uint8_t*>(&pixels_[kBorder * Pitch() + kBorder]);
    t.stride = Pitch() * 4;
    t.width = width_;
    t.height = height_;
    return t;
  }
  // Coordinates count from the inner part and are not checked; -kBorder up to the size plus
  // kBorder - 1 stay in the buffer.
  uint32_t& At(int x, int y) { return pixels_[(y + kBorder) * Pitch() + x + kBorder]; }
  bool BorderIs(uint32_t value) const {
    for (int y = -kBorder; y < height_ + kBorder; ++y) {
      for (int x = -kBorder; x < width_ + kBorder; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
        if (!inside && pixels_[(y + kBorder) * Pitch() + x + kBorder] != value) return false;
      }
    }
    return true;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int Pitch() const { return width_ + 2 * kBorder; }
  int width_, height_;
  std::vector<uint32_t> pixels_;
};

// Quality 0 gives these tests a binary font and 2 an antialiased one. A failure is recorded with
// EXPECT, because ASSERT cannot be used in a function that returns a value; the result is then
// null.
std::unique_ptr<Font> MakeFont(const char* face, int height, int quality) {
  LogFont d;
  d.height = height;
  d.quality = static_cast<uint8_t>(quality);
  d.SetFaceName(face);
  std::string error;
  std::unique_ptr<Font> font = CreateFont(d, &error);
  EXPECT_TRUE(font) << error;
  return font;
}

// A single pass at the zero offset: the glyph is drawn once, exactly at the point passed to
// DrawStamp.
GlyphStamp One(uint32_t color) {
  GlyphStamp s;
  s.Add(color, GlyphStamp::Offset(0, 0));
  return s;
}

TEST(Font, CellsAndBaselineAsTheLayoutAssumes) {
  std::unique_ptr<Font> font = MakeFont("ＭＳ ゴシック", 24, 2);
  const TextMetrics m = font->Metrics();
  EXPECT_EQ(m.height, 24);
  EXPECT_EQ(m.ascent, 21);  // round(1802 x 24 / 2048), where FreeType's ceiled metric says 22
  EXPECT_EQ(m.descent, 3);
  EXPECT_EQ(font->Advance('A'), 12);
  EXPECT_EQ(font->Advance(0x82A0), 24);  // "あ"
  EXPECT_EQ(font->Advance(0x8540), 0);   // undefined
}

TEST(Font, TextOutOnATransparentPageSetsTZeroWhereItInks) {
  for (int quality : {0, 2}) {
    SCOPED_TRACE(quality);
    std::unique_ptr<Font> font = MakeFont("ＭＳ ゴシック", 24, quality);
    Picture page(64, 32, 0xFF000000);                               // transparent black
    font->DrawStamp(page.Target(), 4, 4, 0x8ABF, One(0x00336699));  // "漢"
    int inked = 0;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const uint32_t p = page.At(x, y);
        if (p == 0xFF000000) continue;
        ++inked;
        EXPECT_EQ(p >> 24, 0u) << x << "," << y;
        if (quality == 0) {
          // Text colours hold red in the low byte, pixels hold it in bits 16 to 23, so 0x00336699
          // arrives as 0x00996633.
          EXPECT_EQ(p, 0x00996633u) << x << "," << y;
        }
      }
    }
    EXPECT_GT(inked, 60);
    EXPECT_TRUE(page.BorderIs(0xFF000000));
  }
}

TEST(Font, GreyCoverageBlendsOverTheOldColour) {
  std::unique_ptr<Font> font = MakeFont("ＭＳ ゴシック", 24, 2);
  // White on opaque black gives the coverage itself in every channel.
  Picture coverage(32, 32, 0x00000000);
  font->DrawStamp(coverage.Target(), 0, 0, 0x82A0, One(0xFFFFFF));
  Picture over(32, 32, 0x00204080);
  font->DrawStamp(over.Target(), 0, 0, 0x82A0, One(0x00FF0000));  // blue
  int partial = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint32_t c = coverage.At(x, y) & 0xFF;
      const uint32_t p = over.At(x, y);
      // One truncating division per channel. With c = 128, blue is (128 x 255 + 127 x 128) / 255 =
      // 191, green 127 x 64 / 255 = 31 and red 127 x 32 / 255 = 15.
      const uint32_t b = (c * 255 + (255 - c) * 0x80) / 255;
      const uint32_t g = (255 - c) * 0x40 / 255, r = (255 - c) * 0x20 / 255;
      EXPECT_EQ(p, r << 16 | g << 8 | b) << x << "," << y;
      partial += c > 0 && c < 255;
    }
  }
  EXPECT_GT(partial, 10);  // the glyph is antialiased
}

// The positions of one pass blend their combined coverage: for a binary
// font exactly what drawing each position in turn gives.
TEST(Font, StampPassesEqualDrawingEachPositionInTurn) {
  std::unique_ptr<Font> font = MakeFont("ＭＳ ゴシック", 16, 0);
  const uint32_t ring = GlyphStamp::Offset(-1, -1) | GlyphStamp::Offset(1, 0) |
                        GlyphStamp::Offset(3, 2) | GlyphStamp::Offset(0, 1);
  GlyphStamp stamp;
  stamp.Add(0x0000FF, GlyphStamp::Offset(1, 1) | GlyphStamp::Offset(2, 2));
  stamp.Add(0x00FF00, ring);
  stamp.Add(0xFF0000, GlyphStamp::Offset(0, 0) | GlyphStamp::Offset(1, 0));
  Picture once(40, 40, 0xFF000000), each(40, 40, 0xFF000000);
  font->DrawStamp(once.Target(), 10, 10, 0x82A0, stamp);
  // Passes are replayed in the order they were added, because a later colour covers an earlier
  // one. Within a pass the order is free: all its positions share one colour.
  for (int p = 0; p < stamp.count; ++p) {
    // These two ranges cover the whole grid of 5 x 4 positions; a narrower range would silently
    // skip bits set in the stamp.
    for (int dy = -1; dy <= 2; ++dy) {
      for (int dx = -1; dx <= 3; ++dx) {
        if (stamp.passes[p].offsets & GlyphStamp::Offset(dx, dy))
          font->DrawStamp(each.Target(), 10 + dx, 10 + dy, 0x82A0, One(stamp.passes[p].color));
      }
    }
  }
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(once.At(x, y), each.At(x, y)) << x << "," << y;
  }
}

TEST(Font, DrawingStaysInsideThePicture) {
  std::unique_ptr<Font> font = MakeFont("ＭＳ ゴシック", 24, 2);
  GlyphStamp stamp;
  stamp.Add(0xFFFFFF, 0xFFFFF);  // every position of the grid
  // The points put the glyph across each edge and corner. The last two are so far out that a
  // coordinate times four bytes per pixel no longer fits in 32 bits, so clipping has to come
  // before the address is computed.
  const int32_t points[][2] = {{-20, -20}, {-5, 10}, {10, -5},           {20, 20},          {25, 3},
                               {3, 25},    {-23, 5}, {INT32_MIN / 2, 0}, {0, INT32_MAX / 2}};
  for (const auto& p : points) {
    Picture page(30, 30, 0xFF000000);
    font->DrawStamp(page.Target(), p[0], p[1], 0x8181, stamp);  // "＝"
    font->DrawStamp(page.Target(), p[0], p[1], 0x81A1, stamp);  // "■"
    EXPECT_TRUE(page.BorderIs(0xFF000000)) << p[0] << "," << p[1];
  }
}

TEST(Font, CodesThatDrawNothing) {
  std::unique_ptr<Font> font = MakeFont("ＭＳ ゴシック", 24, 2);
  // Blanks, a control code and codes the table maps to 0. 0x4142 is two single-byte characters, as
  // 0x41 is no lead byte.
  for (uint32_t code : {0x8140u /* "　" */, 0x8540u, 0x81u, 0x20u, 0x0Au, 0x4142u}) {
    Picture page(40, 40, 0xFF000000);
    font->DrawStamp(page.Target(), 4, 4, code, One(0xFFFFFF));
    EXPECT_TRUE(page.BorderIs(0xFF000000));
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) ASSERT_EQ(page.At(x, y), 0xFF000000u) << std::hex << code;
    }
  }
}

TEST(Font, HeightsOutOfRangeDrawNothing) {
  // Creation still succeeds for these heights; the bad value shows only in use, as empty metrics,
  // no drawing and an error from GrayGlyph.
  for (int height : {0, -16, kMaxFontHeight + 1}) {
    std::unique_ptr<Font> font = MakeFont("ＭＳ ゴシック", height, 2);
    ASSERT_TRUE(font);
    Picture page(32, 32, 0xFF000000);
    font->DrawStamp(page.Target(), 0, 0, 0x82A0, One(0xFFFFFF));
    EXPECT_EQ(page.At(10, 10), 0xFF000000u);
    EXPECT_EQ(font->Metrics().height, 0);
    EXPECT_EQ(font->GrayGlyph(0x82A0, nullptr, nullptr, 0), kGlyphError);
  }
}

TEST(Font, GrayGlyphHasSixtyFiveLevelsInPaddedRows) {
  std::unique_ptr<Font> font = MakeFont("ＭＳ ゴシック", 24, 2);
  for (uint32_t code : {0x41u, 0x82A0u, 0x8142u}) {
    GlyphMetrics gm;
    // The first call, with no buffer, returns the size needed and fills in the metrics; the second
    // writes the bits.
    const uint32_t size = font->GrayGlyph(code, &gm, nullptr, 0);
    ASSERT_GT(gm.black_box_y, 0u);
    const uint32_t pitch = size / gm.black_box_y;
    // Together the three checks pin the row length to the box width rounded up to a multiple of 4:
    // a width of 13 must give 16.
    EXPECT_EQ(pitch % 4, 0u);
    EXPECT_GE(pitch, gm.black_box_x);
    EXPECT_LT(pitch, gm.black_box_x + 4);
    // The fill value is above 64, so a byte inside the size that was never written also fails the
    // level check below.
    std::vector<uint8_t> bits(size + 16, 0xEE);
    EXPECT_EQ(font->GrayGlyph(code, &gm, bits.data(), size), size);
    uint8_t top = 0;
    for (uint32_t i = 0; i < size; ++i) top = std::max(top, bits[i]);
    EXPECT_LE(top, 64);
    EXPECT_GE(top, 60);           // 65 levels, not 256
    EXPECT_EQ(bits[size], 0xEE);  // nothing past the size
    EXPECT_EQ(gm.cell_inc_x, code < 256 ? 12 : 24);
    // The box sits on the same baseline as the text-out glyph.
    Picture page(32, 32, 0x00000000);
    font->DrawStamp(page.Target(), 0, 0, code, One(0xFFFFFF));
    int first_row = -1;
    for (int y = 0; y < 32 && first_row < 0; ++y) {
      for (int x = 0; x < 32; ++x) {
        if (page.At(x, y)) {
          first_row = y;
          break;
        }
      }
    }
    // The text was drawn at y = 0, which puts the baseline at row 21, the ascent. A box whose top
    // is 18 above the baseline must therefore first ink row 3.
    EXPECT_EQ(first_row, font->Metrics().ascent - gm.origin_y) << std::hex << code;
  }
}

TEST(Font, GlyphsAreRenderedOnceAndCached) {
  Context().Reset();
  std::unique_ptr<Font> font = MakeFont("ＭＳ ゴシック", 20, 2);
  std::unique_ptr<Font> same = MakeFont("ＭＳ ゴシック", 20, 2);
  Picture page(200, 40, 0xFF000000);
  GlyphStamp stamp;
  stamp.Add(0, 0x3FF);
  stamp.Add(0xFF, GlyphStamp::Offset(0, 0));
  const uint64_t before = GlyphRenders();
  for (int i = 0; i < 10; ++i) {
    font->DrawStamp(page.Target(), i * 20, 0, 0x82A0, stamp);
    same->DrawStamp(page.Target(), i * 20, 20, 0x82A0, One(0xFF));
  }
  // Twenty draws through two equal fonts, with different colours and offsets, share one render, so
  // a cached glyph cannot belong to one font object, colour or position. Taking the difference
  // leaves out renders made by earlier tests.
  EXPECT_EQ(GlyphRenders() - before, 1u);
}

TEST(ScrollPixels, MovesWholePixelsWithinTheClip) {
  struct Case {
    int dx, dy;
    bool clip;
    // Vacated pixels keep their old value, and pixels moved outside the clip or the picture are
    // dropped. Moving down by 1 needs the lower rows copied first; otherwise "fg" would overwrite
    // "jk" before it reached the last row.
    const char* rows;  // the picture after, one letter per pixel
  };
  // A 4 x 4 picture whose rows read "abcd", "efgh", "ijkl", "mnop"; the
  // scroll rectangle is columns 1-2 of rows 1-3, the clip rows 1-3.
  const Case cases[] = {
      {0, -1, true,
       "abcd"
       "ejkh"
       "inol"
       "mnop"},
      {0, 1, true,
       "abcd"
       "efgh"
       "ifgl"
       "mjkp"},
      {0, -1, false,
       "afgd"
       "ejkh"
       "inol"
       "mnop"},
      {1, 0, true,
       "abcd"
       "effg"
       "ijjk"
       "mnno"},
      {0, -5, true,
       "abcd"
       "efgh"
       "ijkl"
       "mnop"},
  };
  for (const Case& c : cases) {
    Picture pic(4, 4, 0);
    // The index fills the upper three bytes and the letter the low one: pixel 5 is 0x05050566,
    // "f". A move that splits a pixel breaks this pattern.
    for (int i = 0; i < 16; ++i) pic.At(i % 4, i / 4) = 0x01010100u * i + 'a' + i;
    const PixelRect scroll{1, 1, 3, 4}, clip{0, 1, 4, 4};
    ScrollPixels(pic.Target(), c.dx, c.dy, &scroll, c.clip ? &clip : nullptr);
    std::string got;
    for (int i = 0; i < 16; ++i) {
      const uint32_t p = pic.At(i % 4, i / 4);
      const int letter = static_cast<int>(p & 0xFF) - 'a';
      EXPECT_EQ(p, 0x01010100u * letter + 'a' + letter);  // all four bytes moved together
      got += static_cast<char>(p & 0xFF);
    }
    EXPECT_EQ(got, c.rows) << c.dx << "," << c.dy;
    EXPECT_TRUE(pic.BorderIs(0));
  }
}

}  // namespace
}  // namespace vesqua::platform
