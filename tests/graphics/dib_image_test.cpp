// The in-memory picture: layout, packed-DIB conversion, loading by content,
// the drawing context's use count and BMP writing.
#include "graphics/dib_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "dib_builder.h"
#include "graphics/surface32.h"
#include "test_support.h"

namespace vesqua::graphics {
namespace {

using test::Bytes;
using test::DibShape;
using test::PackedDib;
using test::PixelValue;
using test::Shape;

// Rows are stored bottom-up: pixel (x, y) lies at Bits() + (height - 1 - y) * 12 + x * 4 for this
// width of 3, so (2, 1) is at byte 8. The negative stride is the step from one picture row to the
// row below it.
TEST(DibImageCreate, BottomUpLayoutZeroFilled) {
  DibImage image(32);
  ASSERT_EQ(image.Create(3, 2), 1);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.BitCount(), 32u);
  EXPECT_EQ(image.Stride(), -12);
  EXPECT_EQ(image.PixelAt(0, 0), image.Bits() + 12);  // the top row is last in memory
  EXPECT_EQ(image.PixelAt(2, 1), image.Bits() + 8);
  EXPECT_EQ(image.PixelAt(0, 1) + image.Stride(), image.PixelAt(0, 0) - 24);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(image.Bits()[i], 0) << i;
  EXPECT_TRUE(image.Info()->colors.empty());

  // A negative height asks for top-down rows. Height() keeps the sign and the stride turns
  // positive, so (1, 1) is at 12 + 4 = 16; code that needs the number of rows must take the
  // absolute value.
  DibImage top_down(32);
  ASSERT_EQ(top_down.Create(3, -2), 1);
  EXPECT_EQ(top_down.Height(), -2);
  EXPECT_EQ(top_down.Stride(), 12);
  EXPECT_EQ(top_down.PixelAt(1, 1), top_down.Bits() + 16);
}

// Rows are padded to a multiple of 4 bytes: 5 pixels of 8 bits take 5 bytes, 9 of 4 bits and 33 of
// 1 bit also need 5, and all become 8. The grey ramp climbs in steps of 255 / (entries - 1), which
// gives 1, 17 (0x11) and 255 for entry 1.
TEST(DibImageCreate, PaletteDepthsGetGreyRamps) {
  struct Case {
    uint32_t bits;
    int32_t width;
    int32_t stride;
    size_t entries;
    uint32_t entry1;
  };
  for (Case c : {Case{8, 5, -8, 256, 0x010101}, Case{4, 9, -8, 16, 0x111111},
                 Case{1, 33, -8, 2, 0xFFFFFF}}) {
    DibImage image(c.bits);
    ASSERT_EQ(image.Create(c.width, 3), 1) << c.bits;
    EXPECT_EQ(image.Stride(), c.stride) << c.bits;
    ASSERT_EQ(image.Info()->colors.size(), c.entries) << c.bits;
    EXPECT_EQ(image.Info()->colors[0], 0u);
    EXPECT_EQ(image.Info()->colors[1], c.entry1) << c.bits;
    EXPECT_EQ(image.Info()->colors.back(), 0xFFFFFFu) << c.bits;
  }
  DibImage image(8);
  ASSERT_EQ(image.Create(5, 3), 1);
  // Row 0 of three is last in memory, two strides of 8 bytes in, which gives the 16.
  EXPECT_EQ(image.PixelAt(3, 0), image.Bits() + 16 + 3);
}

// A side may be at most 16384 and the whole picture at most 16384 * 4096 = 67,108,864 pixels. 8193
// x 8193 passes the side check but has 67,125,249 pixels. INT32_MIN needs care because its
// absolute value does not fit in 32 bits.
TEST(DibImageCreate, RefusesSizesPastTheLimits) {
  struct Case {
    int32_t width, height;
  };
  for (Case c : {Case{0, 1}, Case{1, 0}, Case{-1, 1}, Case{16385, 1}, Case{1, 16385},
                 Case{1, -16385}, Case{8193, 8193}, Case{1, INT32_MIN}, Case{INT32_MAX, 1}}) {
    DibImage image(32);
    // A good picture comes first, so the checks below prove that the failed Create dropped it.
    // LoadDib behaves differently: when it fails, the old picture stays.
    ASSERT_EQ(image.Create(4, 4), 1);
    EXPECT_EQ(image.Create(c.width, c.height), 0) << c.width << "x" << c.height;
    // A failed Create leaves nothing to address.
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.Stride(), 0);
    EXPECT_EQ(image.Bits(), nullptr);
    EXPECT_EQ(image.GetDC(), nullptr);
  }
  DibImage largest(8);  // exactly the pixel limit
  EXPECT_EQ(largest.Create(16384, 4096), 1);
  EXPECT_EQ(DibImage(7).Create(1, 1), 0);  // no such depth
}

// Loads a packed DIB into a fresh 32-bit image and answers the result.
int Load(DibImage& image, const std::string& dib) {
  // With a null row pointer the rows are taken from the same block, right behind the header and
  // colour table.
  return image.LoadDib(dib.data(), dib.size(), nullptr, 0);
}

TEST(DibImageLoadDib, RowsAreBottomUpAndTrueColourIsOpaque) {
  DibShape d = Shape(2, 2, 24);
  // Two pixels of 3 bytes make 6, padded to 8 bytes a row. The first row in memory is the bottom
  // one, so 7, 8, 9 becomes the pixel at (0, 0). The top byte of a stored pixel is transparency,
  // and 0 means opaque.
  d.rows = Bytes({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
  DibImage image(32);
  ASSERT_EQ(Load(image, PackedDib(d)), 1);
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(PixelValue(image, 0, 0), 0x00090807u);  // first pixel of the second row in memory
  EXPECT_EQ(PixelValue(image, 1, 0), 0x000C0B0Au);
  EXPECT_EQ(PixelValue(image, 0, 1), 0x00030201u);
  // The last row may lack its padding.
  std::string dib = PackedDib(d);
  // The block is 56 bytes. With 54 the last row still has its six pixel bytes; with 53 the last
  // colour byte is missing and the load must fail.
  EXPECT_EQ(image.LoadDib(dib.data(), dib.size() - 2, nullptr, 0), 1);
  EXPECT_EQ(image.LoadDib(dib.data(), dib.size() - 3, nullptr, 0), 0);
}

// The negative height of the source says that its first row is the top one. The image itself is
// still built bottom-up, so the rows are turned over in memory while the picture looks the same.
TEST(DibImageLoadDib, TopDownRowsKeepTheirOrder) {
  DibShape d = Shape(1, -2, 24);
  d.rows = Bytes({1, 2, 3, 0, 4, 5, 6, 0});
  DibImage image(32);
  ASSERT_EQ(Load(image, PackedDib(d)), 1);
  EXPECT_EQ(image.Height(), 2);  // made bottom-up like every image
  EXPECT_EQ(PixelValue(image, 0, 0), 0x00030201u);
  EXPECT_EQ(PixelValue(image, 0, 1), 0x00060504u);
}

TEST(DibImageLoadDib, FourthByteBecomesTransparency) {
  DibShape d = Shape(3, 1, 32);
  // The stored value is 255 minus the file's fourth byte: 0 becomes 0xFF, 255 becomes 0, and 0x40
  // (64) becomes 191, which is 0xBF.
  d.rows = Bytes({1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 0x40});
  DibImage image(32);
  ASSERT_EQ(Load(image, PackedDib(d)), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0xFF030201u);  // alpha 0: fully transparent
  EXPECT_EQ(PixelValue(image, 1, 0), 0x00060504u);
  EXPECT_EQ(PixelValue(image, 2, 0), 0xBF090807u);
}

TEST(DibImageLoadDib, SixteenBitFiveFiveFive) {
  DibShape d = Shape(5, 1, 16);
  // Pixels are little-endian words: 0x801F, 0x0001, 0x03E0, 0x7C00 and 0x0007, then two bytes of
  // padding. Widening does not repeat the top bits, which would turn 1 into 8 and 7 into 57; the
  // expected results are 9 and 63. The full value 31 gives 248 + 7 = 255.
  d.rows = Bytes({0x1F, 0x80, 0x01, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0x07, 0x00, 0, 0});
  DibImage image(32);
  ASSERT_EQ(Load(image, PackedDib(d)), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0xFF0000FFu);  // bit 15 makes it transparent
  EXPECT_EQ(PixelValue(image, 1, 0), 0x00000009u);  // 1 -> 8 + 1
  EXPECT_EQ(PixelValue(image, 2, 0), 0x0000FF00u);
  EXPECT_EQ(PixelValue(image, 3, 0), 0x00FF0000u);
  EXPECT_EQ(PixelValue(image, 4, 0), 0x0000003Fu);  // 7 -> 56 + 7
}

TEST(DibImageLoadDib, ColourTableLengthFollowsColoursUsed) {
  // Colours used 0: 256 entries, pixels 40 + 1024 bytes in.
  DibShape full = Shape(2, 1, 8);
  full.table.assign(256, 0);
  full.table[3] = 0x112233;
  full.table[255] = 0x445566;
  full.rows = Bytes({3, 255, 0, 0});
  std::string dib = PackedDib(full);
  ASSERT_EQ(dib.size(), 40u + 1024 + 4);
  DibImage image(32);
  ASSERT_EQ(Load(image, dib), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0x00112233u);
  EXPECT_EQ(PixelValue(image, 1, 0), 0x00445566u);

  // Colours used 16: pixels 40 + 64 bytes in; an index past the table is black.
  DibShape short_table = Shape(3, 1, 8, 0, 16);
  // The table is filled with white, so the black expected for indexes 16 and 200 cannot have come
  // from one of its entries.
  short_table.table.assign(16, 0xFFFFFF);
  short_table.table[15] = 0xABCDEF;
  short_table.rows = Bytes({15, 16, 200, 0});
  ASSERT_EQ(PackedDib(short_table).size(), 40u + 64 + 4);
  ASSERT_EQ(Load(image, PackedDib(short_table)), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0x00ABCDEFu);
  EXPECT_EQ(PixelValue(image, 1, 0), 0x00000000u);
  EXPECT_EQ(PixelValue(image, 2, 0), 0x00000000u);
}

TEST(DibImageLoadDib, OneAndFourBitPicturesUseTheirTable) {
  DibShape one = Shape(10, 1, 1);
  one.table = {0x0000FF, 0x00FF00};
  // The highest bit is the leftmost pixel. Ten pixels use two bytes, and the row is padded to
  // four.
  one.rows = Bytes({0b10110000, 0b01000000, 0, 0});  // pixels 1 0 1 1 0 0 0 0 0 1
  DibImage image(32);
  ASSERT_EQ(Load(image, PackedDib(one)), 1);
  const uint32_t expect_one[] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1};
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(PixelValue(image, x, 0), expect_one[x] ? 0x00FF00u : 0x0000FFu) << x;
  }

  DibShape four = Shape(3, 2, 4, 0, 3);
  four.table = {0x101010, 0x202020, 0x303030};
  // The high half of a byte is the left pixel, so 0x21, 0xF0 reads as 2, 1, 15. The three entries
  // make 15 an index past the table, which must give black.
  four.rows = Bytes({0x01, 0x20, 0, 0, 0x21, 0xF0, 0, 0});  // bottom row 0 1 2, top row 2 1 15
  ASSERT_EQ(Load(image, PackedDib(four)), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0x00303030u);
  EXPECT_EQ(PixelValue(image, 1, 0), 0x00202020u);
  EXPECT_EQ(PixelValue(image, 2, 0), 0x00000000u);  // 15 is past the table
  EXPECT_EQ(PixelValue(image, 0, 1), 0x00101010u);
  EXPECT_EQ(PixelValue(image, 2, 1), 0x00303030u);
}

TEST(DibImageLoadDib, RowsMayLieApart) {
  DibShape d = Shape(1, 1, 8, 0, 2);
  d.table = {0, 0x123456};
  std::string header = PackedDib(d);
  std::string rows = Bytes({1, 0, 0, 0});
  DibImage image(32);
  // Here the first block ends with the colour table and the rows come through their own pointer
  // and size.
  ASSERT_EQ(image.LoadDib(header.data(), header.size(), rows.data(), rows.size()), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0x00123456u);
  // A row pointer that is not null but has size 0 counts as rows that are too short, so the load
  // fails.
  EXPECT_EQ(image.LoadDib(header.data(), header.size(), rows.data(), 0), 0);
}

// The start of the colour table is found from the header's stated size, not from a fixed 40.
// Bit-field masks lie at offset 40 in both forms: behind a 40-byte header they push the rows 12
// bytes further, in a larger header they are part of it.
TEST(DibImageLoadDib, LargerHeadersAndBitFields) {
  // A 124-byte header: the colour table follows the header's own size.
  DibShape v5 = Shape(1, 1, 8, 0, 1, 124);
  v5.table = {0x0A0B0C};
  v5.rows = Bytes({0, 0, 0, 0});
  DibImage image(32);
  ASSERT_EQ(Load(image, PackedDib(v5)), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0x000A0B0Cu);

  // Bit fields after a 40-byte header, and inside a larger one.
  DibShape f555 = Shape(1, 1, 16, 3);
  f555.masks = {0x7C00, 0x03E0, 0x001F};
  f555.rows = Bytes({0x1F, 0x00, 0, 0});
  ASSERT_EQ(Load(image, PackedDib(f555)), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0x000000FFu);
  DibShape f888 = Shape(1, 1, 32, 3, 0, 108);
  f888.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  // The fourth byte is alpha here too, and 255 gives a transparency of 0.
  f888.rows = Bytes({1, 2, 3, 255});
  ASSERT_EQ(Load(image, PackedDib(f888)), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0x00030201u);
}

// The conversion must check everything before it touches the image, because a refused picture has
// to leave the old one as it was. Most rows start from a valid 2 x 2 picture and change just what
// the name says.
TEST(DibImageLoadDib, RefusesWhatItCannotConvertAndKeepsTheImage) {
  auto base = [] {
    DibShape d = Shape(2, 2, 24);
    d.rows = std::string(16, '\x11');
    return d;
  };
  struct Case {
    const char* what;
    DibShape shape;
    // The block is 56 bytes long. Dropping 3 removes one pixel byte besides the two of padding
    // that may be missing; dropping 17 leaves 39, one short of the header. With the 100-byte
    // header the same cut leaves 99, again one short.
    int cut;  // bytes dropped from the end
  };
  std::vector<Case> cases;
  cases.push_back({"rows cut", base(), 3});
  cases.push_back({"header cut", base(), 16 + 1});
  DibShape long_header = base();
  long_header.header_size = 100;
  cases.push_back({"header past data", long_header, 16 + 1});
  auto add = [&](const char* what, auto change) {
    DibShape d = base();
    change(d);
    cases.push_back({what, d, 0});
  };
  add("small header", [](DibShape& d) { d.header_size = 12; });
  add("2 bits", [](DibShape& d) { d.bit_count = 2; });
  add("0 bits", [](DibShape& d) { d.bit_count = 0; });
  add("64 bits", [](DibShape& d) { d.bit_count = 64; });
  // The depth, colour count and table are made to fit each other, so that the compression is the
  // reason for refusing; the 4-bit case does the same.
  add("RLE8",
      [](DibShape& d) { d.bit_count = 8, d.compression = 1, d.colors_used = 1, d.table = {0}; });
  add("RLE4",
      [](DibShape& d) { d.bit_count = 4, d.compression = 2, d.colors_used = 1, d.table = {0}; });
  add("JPEG", [](DibShape& d) { d.compression = 4; });
  add("24-bit bit fields", [](DibShape& d) {
    d.compression = 3, d.masks = {0xFF0000, 0xFF00, 0xFF};
  });
  // The only 16-bit layout taken is five bits per colour, so masks with six bits of green are
  // refused and not converted with wrong colours.
  add("565 bit fields", [](DibShape& d) {
    d.bit_count = 16, d.compression = 3, d.masks = {0xF800, 0x07E0, 0x001F};
  });
  // Four bytes follow the header where the three masks need twelve, so the masks must not be read.
  add("bit fields without masks",
      [](DibShape& d) { d.bit_count = 16, d.compression = 3, d.rows = std::string(4, '\0'); });
  add("32-bit swapped masks", [](DibShape& d) {
    d.bit_count = 32, d.compression = 3, d.masks = {0xFF, 0xFF00, 0xFF0000};
  });
  add("width 0", [](DibShape& d) { d.width = 0; });
  add("negative width", [](DibShape& d) { d.width = -2; });
  add("height 0", [](DibShape& d) { d.height = 0; });
  add("too wide", [](DibShape& d) { d.width = 16385; });
  add("too many pixels", [](DibShape& d) { d.width = 16384, d.height = 4097; });
  add("most negative height", [](DibShape& d) { d.height = INT32_MIN; });
  // At four bytes an entry this count overflows a 32-bit size, so the check against the data must
  // not be fooled by a product that wrapped round.
  add("table past data", [](DibShape& d) { d.bit_count = 8, d.colors_used = 0xFFFFFFFF; });
  // With colours used 0 an 8-bit picture needs 256 entries, 1024 bytes, and 255 entries give only
  // 1020.
  add("table cut", [](DibShape& d) { d.bit_count = 8, d.table.assign(255, 0), d.rows.clear(); });
  for (const Case& c : cases) {
    DibImage image(32);
    ASSERT_EQ(image.Create(1, 1), 1);
    // Marks the old picture; the pixel must still read 0x5A after the refused load.
    image.PixelAt(0, 0)[0] = 0x5A;
    std::string dib = PackedDib(c.shape);
    dib.resize(dib.size() - c.cut);
    EXPECT_EQ(image.LoadDib(dib.data(), dib.size(), nullptr, 0), 0) << c.what;
    EXPECT_EQ(image.Width(), 1) << c.what;
    EXPECT_EQ(PixelValue(image, 0, 0), 0x5Au) << c.what;
  }
  DibImage image(32);
  EXPECT_EQ(image.LoadDib(nullptr, 0, nullptr, 0), 0);
}

TEST(DibImageLoadDib, OnlyThirtyTwoBitImagesConvert) {
  DibShape d = Shape(1, 1, 24);
  d.rows = Bytes({1, 2, 3, 0});
  // An 8-bit image is refused as a target, and since it was never created its width stays 0.
  DibImage canvas(8);
  EXPECT_EQ(Load(canvas, PackedDib(d)), 0);
  EXPECT_EQ(canvas.Width(), 0);
}

// A BMP file around a packed DIB whose rows follow `gap` spare bytes.
std::string BmpWithGap(const DibShape& shape, size_t gap) {
  // Building the DIB without rows gives the length of header and colour table, from which the
  // pixel offset follows: with a 40-byte header, no table and a gap of 10 it is 14 + 40 + 10 = 64.
  // The gap holds 0x77 so that rows read too early give wrong pixels.
  DibShape head = shape;
  head.rows.clear();
  std::string front = PackedDib(head);
  std::string file = test::BmpFile(front + std::string(gap, '\x77') + shape.rows,
                                   static_cast<uint32_t>(14 + front.size() + gap));
  return file;
}

TEST(DibImageLoadBmp, PixelOffsetPlacesRowsAndBoundsTheTable) {
  DibShape d = Shape(2, 1, 24);
  d.rows = Bytes({1, 2, 3, 4, 5, 6, 0, 0});
  DibImage image(32);
  std::string gap = BmpWithGap(d, 10);
  ASSERT_EQ(image.LoadBmp(gap.data(), gap.size()), 1);
  EXPECT_EQ(PixelValue(image, 1, 0), 0x00060504u);
  std::string no_offset = test::BmpFile(PackedDib(d), 0);  // 0: rows right after the header
  ASSERT_EQ(image.LoadBmp(no_offset.data(), no_offset.size()), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0x00030201u);
  // The rows cannot begin before byte 54, where the 14-byte file header and the 40-byte info
  // header end. An offset past the end of the file, as below, is refused as well.
  std::string bad = test::BmpFile(PackedDib(d), 20);  // inside the info header
  EXPECT_EQ(image.LoadBmp(bad.data(), bad.size()), 0);
  std::string past = test::BmpFile(PackedDib(d), 1000);
  EXPECT_EQ(image.LoadBmp(past.data(), past.size()), 0);

  // An 8-bit file storing only two of its 256 entries before its rows.
  DibShape few = Shape(3, 1, 8);
  few.table = {0x010203, 0x040506};
  few.rows = Bytes({1, 0, 5, 0});
  // The offset of 62 leaves 8 bytes between header and rows, so the table has two entries although
  // colours used 0 would mean 256. Index 5 is then past the table and gives black, not bytes taken
  // from the rows.
  std::string file = test::BmpFile(PackedDib(few), 14 + 40 + 8);
  ASSERT_EQ(image.LoadBmp(file.data(), file.size()), 1);
  EXPECT_EQ(PixelValue(image, 0, 0), 0x00040506u);
  EXPECT_EQ(PixelValue(image, 1, 0), 0x00010203u);
  EXPECT_EQ(PixelValue(image, 2, 0), 0x00000000u);

  // Bit fields on a 40-byte header whose pixel offset leaves no room for the masks.
  DibShape f = Shape(2, 1, 16, 3);
  f.rows = Bytes({0x00, 0x7C, 0xE0, 0x03});
  // The offset of 54 puts the rows right behind the header, where the masks would have to be;
  // pixel bytes must not be taken for masks.
  std::string no_masks = test::BmpFile(PackedDib(f), 54);
  EXPECT_EQ(image.LoadBmp(no_masks.data(), no_masks.size()), 0);

  for (const char* junk : {"", "B", "BM", "BMxxxxxxxxxxxx", "MB\x36\0\0\0\0\0\0\0\x36\0\0\0"}) {
    EXPECT_EQ(image.LoadBmp(junk, std::strlen(junk)), 0) << junk;
  }
}

// A temporary folder opened as an archive store. SetUp opens it before a test writes its files, so
// entries have to be found at the time of the load. TearDown releases the store while the folder
// still exists, because dir_ is destroyed later.
class DibImageLoad : public ::testing::Test {
 protected:
  void SetUp() override { store_ = base::OpenArchiveFolder(dir_.path().c_str()); }
  void TearDown() override { base::ArchiveRelease(store_); }

  std::string Bmp() {
    DibShape d = Shape(1, 1, 24);
    d.rows = Bytes({1, 2, 3, 0});
    return test::BmpFile(PackedDib(d), 54);
  }

  vesqua::test::TempDir dir_;
  base::Archive* store_ = nullptr;
};

TEST_F(DibImageLoad, DecidesByContentNotName) {
  dir_.Write("pic.png", Bmp());
  dir_.Write("a.bmp", Bmp());
  // A valid BMP begins three bytes in; the signature counts only at the very start, so this is
  // refused.
  dir_.Write("hbm.bmp", "HBM" + Bmp());
  dir_.Write("text.bmp", "not a picture");
  dir_.Write("png.bmp", "\x89PNG\r\n\x1a\n");
  Surface32 surface;
  ASSERT_EQ(surface.Load(store_, "pic.png"), 1);  // a BMP under a ".png" name
  EXPECT_EQ(PixelValue(surface, 0, 0), 0x00030201u);
  EXPECT_EQ(surface.Bounds(), (base::Rect{0, 0, 1, 1}));
  // The file was written as a.bmp, so the store finds entries without regard to case.
  EXPECT_EQ(surface.Load(store_, "A.BMP"), 1);
  for (const char* name : {"hbm.bmp", "text.bmp", "png.bmp"}) {
    EXPECT_EQ(surface.Load(store_, name), 0) << name;
    EXPECT_EQ(PixelValue(surface, 0, 0), 0x00030201u) << name;  // unchanged
  }
  DibImage canvas(8);
  EXPECT_EQ(canvas.Load(store_, "a.bmp"), 0);
}

// The two sources report a missing file differently: an archive entry raises ExceptionHandle with
// the name in its message, while a null archive means a path on the disk and answers 0. Callers
// that load from an archive must be ready for the exception.
TEST_F(DibImageLoad, MissingEntryRaisesMissingDiskFileAnswersZero) {
  Surface32 surface;
  try {
    surface.Load(store_, "none.bmp");
    FAIL() << "no error raised";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "File not found 'none.bmp'.");
  }
  std::string disk = dir_.Write("disk.bmp", Bmp());
  EXPECT_EQ(surface.Load(nullptr, disk.c_str()), 1);
  EXPECT_EQ(surface.Load(nullptr, dir_.Path("missing.bmp").c_str()), 0);
  std::string empty = dir_.Write("empty.bmp", "");
  // An empty file exists but holds no picture, and it answers 0 just like a missing one.
  EXPECT_EQ(surface.Load(nullptr, empty.c_str()), 0);
}

// GetDC hands out one context and counts its uses; ReleaseDC answers the uses that remain. The
// image stays selected until the last use is given back, so nested callers must pair their calls.
// Without a picture there is no context.
TEST(DibImageDc, NestedUsesShareOneContext) {
  DibImage empty(32);
  EXPECT_EQ(empty.GetDC(), nullptr);
  EXPECT_EQ(empty.ReleaseDC(), 0u);

  DibImage image(32);
  ASSERT_EQ(image.Create(2, 2), 1);
  DeviceContext* dc = image.GetDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->Bitmap(), &image);
  EXPECT_EQ(image.GetDC(), dc);
  EXPECT_EQ(image.DcUseCount(), 2u);
  EXPECT_EQ(image.ReleaseDC(), 1u);
  EXPECT_EQ(dc->Bitmap(), &image);  // still selected
  EXPECT_EQ(image.ReleaseDC(), 0u);
  // One release too many stays at 0; the count is unsigned and must not wrap round.
  EXPECT_EQ(image.ReleaseDC(), 0u);
  DeviceContext* again = image.GetDC();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Bitmap(), &image);
  EXPECT_EQ(image.DcUseCount(), 1u);
  // Destroying the image with the context out deletes it (ASan checks).
}

uint32_t U32At(const std::string& s, size_t i) {
  // The bytes go through uint8_t first, because char may be signed and values from 0x80 up would
  // fill the upper bits. The highest byte is widened to 32 unsigned bits before the shift, since
  // it could reach the sign bit of an int.
  return static_cast<uint8_t>(s[i]) | static_cast<uint8_t>(s[i + 1]) << 8 |
         static_cast<uint8_t>(s[i + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[i + 3])) << 24;
}

TEST(DibImageSaveBmp, TwentyFourBitRowsBottomFirst) {
  vesqua::test::TempDir dir;
  DibImage image(32);
  ASSERT_EQ(image.Create(3, 2), 1);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      uint8_t* p = image.PixelAt(x, y);
      // The blue byte differs for each pixel, so the file shows the order of both rows and
      // columns; the bottom row holds 10, 11 and 12.
      p[0] = static_cast<uint8_t>(10 * y + x);
      p[1] = 0x80;
      p[2] = 0x90;
      p[3] = 0xEE;  // dropped
    }
  }
  std::string path = dir.Path("out.bmp");
  ASSERT_EQ(image.SaveBmp(path.c_str()), 1);
  std::string file = vesqua::test::ReadHostFile(path);
  // 14 + 40 bytes of headers and two rows of 12 make 78. Three pixels take 9 bytes, padded to 12.
  ASSERT_EQ(file.size(), 78u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(U32At(file, 2), 78u);
  EXPECT_EQ(U32At(file, 6), 0u);
  EXPECT_EQ(U32At(file, 10), 54u);
  BitmapInfoHeader h = BitmapInfoHeader::Read(reinterpret_cast<const uint8_t*>(file.data() + 14));
  EXPECT_EQ(h.size, 40u);
  EXPECT_EQ(h.width, 3);
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.planes, 1);
  EXPECT_EQ(h.bit_count, 24);
  // The four fields joined by OR are 0 only if each of them is 0.
  EXPECT_EQ(h.compression | h.image_size | h.colors_used | h.colors_important, 0u);
  EXPECT_EQ(file.substr(54, 12),
            Bytes({10, 0x80, 0x90, 11, 0x80, 0x90, 12, 0x80, 0x90, 0, 0, 0}));  // bottom row
  EXPECT_EQ(file.substr(66, 12), Bytes({0, 0x80, 0x90, 1, 0x80, 0x90, 2, 0x80, 0x90, 0, 0, 0}));

  DibImage canvas(8);  // other depths write the headers only
  ASSERT_EQ(canvas.Create(3, 2), 1);
  // Saving over the earlier 78-byte file must replace it whole, since the length checked next is
  // that of the two headers alone.
  ASSERT_EQ(canvas.SaveBmp(path.c_str()), 1);
  EXPECT_EQ(vesqua::test::ReadHostFile(path).size(), 54u);

  EXPECT_EQ(image.SaveBmp(dir.Path("no/such/folder.bmp").c_str()), 0);
}

// A picture of 100 x 100 needs 54 + 100 * 300 = 30,054 bytes, far over the limit of 100, so the
// write breaks off partway. The old file must survive this, so the new content may take its place
// only once it is complete.
TEST(DibImageSaveBmp, ShortWriteFailsAndKeepsTheOldFile) {
  vesqua::test::TempDir dir;
  std::string path = dir.Write("keep.bmp", "old");
  int result = vesqua::test::RunWithFileSizeLimit(100, [&] {
    DibImage image(32);
    // The 2 keeps a failed Create apart from the 0 that SaveBmp is expected to answer.
    if (!image.Create(100, 100)) return 2;
    return image.SaveBmp(path.c_str());
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(vesqua::test::ReadHostFile(path), "old");
  size_t files = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
}

}  // namespace
}  // namespace vesqua::graphics
