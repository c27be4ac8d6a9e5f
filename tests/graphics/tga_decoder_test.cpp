// The TGA decoder against ImageMagick: raw and run-length files of every
// type it writes, both origins; run packets across row ends, colour maps,
// grey ramps, undecoded depths and damaged files.
#include "graphics/decoders/tga_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder_compare.h"
#include "graphics/surface32.h"
#include "test_support.h"

namespace vesqua::graphics {
namespace {

using test::MagickRgba;
using vesqua::test::ReadHostFile;

DibBlock Decode(const std::string& file) {
  return LoadTgaMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

// The 18-byte header of the fields the decoder reads.
std::string Header(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
                   uint16_t map_length = 0, uint8_t map_bits = 0, uint8_t id_length = 0) {
  std::string h(18, '\0');
  h[0] = static_cast<char>(id_length);
  h[1] = map_length ? 1 : 0;
  h[2] = static_cast<char>(type);
  h[5] = static_cast<char>(map_length & 0xFF);
  h[6] = static_cast<char>(map_length >> 8);
  h[7] = static_cast<char>(map_bits);
  h[12] = static_cast<char>(width & 0xFF);
  h[13] = static_cast<char>(width >> 8);
  h[14] = static_cast<char>(height & 0xFF);
  h[15] = static_cast<char>(height >> 8);
  h[16] = static_cast<char>(depth);
  h[17] = static_cast<char>(descriptor);
  return h;
}

std::string Rows(const DibBlock& dib, size_t table_bytes) {
  const size_t start = 40 + table_bytes;
  return std::string(reinterpret_cast<const char*>(dib.data()) + start, dib.size() - start);
}

class TgaDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    VESQUA_NEED_PROGRAM("convert");
    test::Magick(
        {"-seed", "11", "-size", "13x7", "plasma:fractal", "-depth", "8", dir_.Path("src.png")});
  }

  vesqua::test::TempDir dir_;
};

TEST_F(TgaDecoder, FilesOfImageMagickDecodeToItsPixels) {
  struct Kind {
    const char* name;
    std::vector<std::string> options;
    uint8_t raw_type;
    uint8_t depth;
  };
  const std::vector<Kind> kinds = {
      {"truecolor", {"-type", "truecolor"}, 2, 24},
      {"alpha", {"-alpha", "set", "-channel", "A", "-fx", "0.03+0.94*i/w", "+channel"}, 2, 32},
      {"palette", {"-colors", "100", "-type", "palette"}, 1, 8},
      {"grey", {"-colorspace", "gray", "-type", "grayscale"}, 3, 8},
  };
  for (const Kind& k : kinds) {
    for (bool rle : {false, true}) {
      for (bool top : {false, true}) {
        const std::string name =
            std::string(k.name) + (rle ? "-rle" : "-raw") + (top ? "-top" : "-bottom");
        // ImageMagick writes its rows top first whatever the origin it
        // states; a flipped source makes a true bottom-up file of the same
        // picture.
        std::vector<std::string> args = {dir_.Path("src.png")};
        if (!top) args.push_back("-flip");
        args.insert(args.end(), k.options.begin(), k.options.end());
        if (rle) args.insert(args.end(), {"-compress", "RLE"});
        if (top) args.insert(args.end(), {"-orient", "TopLeft"});
        args.push_back(dir_.Path(name + ".tga"));
        test::Magick(args);
        std::string file = ReadHostFile(dir_.Path(name + ".tga"));
        ASSERT_GE(file.size(), 18u);
        // The fixture is what it claims.
        EXPECT_EQ(static_cast<uint8_t>(file[2]), k.raw_type + (rle ? 8 : 0)) << name;
        EXPECT_EQ(static_cast<uint8_t>(file[16]), k.depth) << name;
        EXPECT_EQ((file[17] & 0x20) != 0, top) << name;

        DibBlock dib = Decode(file);
        ASSERT_TRUE(dib) << name;
        EXPECT_EQ(test::HeaderOf(dib).bit_count, k.depth) << name;
        EXPECT_EQ(test::HeaderOf(dib).colors_used, 0u) << name;
        Surface32 surface;
        ASSERT_EQ(surface.LoadDib(dib.data(), dib.size(), nullptr, 0), 1) << name;
        // Its decode honours the origin only when asked to orient the rows.
        const std::string reference = test::RunTool(
            {"convert", dir_.Path(name + ".tga"), "-auto-orient", "-depth", "8", "rgba:-"});
        test::ExpectPixelsNear(surface, reference, 0, name);
        if (k.depth == 24) {  // lossless: the source picture itself
          test::ExpectPixelsNear(surface, MagickRgba(dir_.Path("src.png")), 0, name + " source");
        }
      }
    }
  }
}

TEST_F(TgaDecoder, BothOriginsGiveTheSameDib) {
  const std::string top_row = "\x01\x02\x03\x04\x05\x06", bottom_row = "\x11\x12\x13\x14\x15\x16";
  DibBlock top = Decode(Header(2, 2, 2, 24, 0x20) + top_row + bottom_row);
  DibBlock bottom = Decode(Header(2, 2, 2, 24, 0) + bottom_row + top_row);
  ASSERT_TRUE(top && bottom);
  ASSERT_EQ(top.size(), 40u + 16u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(top.data()), top.size()),
            std::string(reinterpret_cast<char*>(bottom.data()), bottom.size()));
  // Bottom-up: the bottom row first, 8-byte rows.
  EXPECT_EQ(Rows(top, 0), bottom_row + std::string(2, '\0') + top_row + std::string(2, '\0'));
  EXPECT_EQ(test::HeaderOf(top).height, 2);
}

TEST_F(TgaDecoder, RunPacketsCrossingARowEndLoseTheirLastPixels) {
  // 3 x 2, 24-bit, top row first: a run of 5 fills row 0 and drops 2; the
  // literal packet of 3 is row 1.
  const std::string file = Header(10, 3, 2, 24, 0x20) + "\x84" + "ABC" + "\x02" + "DEFGHIJKL";
  DibBlock dib = Decode(file);
  ASSERT_TRUE(dib);
  EXPECT_EQ(Rows(dib, 0), std::string("DEFGHIJKL\0\0\0ABCABCABC\0\0\0", 24));
  // A grey run-length picture (type 11) takes the grey ramp, like type 3.
  DibBlock grey = Decode(Header(11, 2, 1, 8, 0) + "\x81\x40");
  ASSERT_TRUE(grey);
  Surface32 s;
  ASSERT_EQ(s.LoadDib(grey.data(), grey.size(), nullptr, 0), 1);
  EXPECT_EQ(test::SurfaceRgba(s), std::string("\x40\x40\x40\xFF\x40\x40\x40\xFF"));
}

TEST_F(TgaDecoder, ColourMapsAndUndecodedDepths) {
  // Three 24-bit entries; index 5 lies past them and gives black.
  const std::string map =
      "\x10\x20\x30"
      "\x11\x21\x31"
      "\x12\x22\x32";
  DibBlock dib =
      Decode(Header(1, 3, 1, 8, 0, 3, 24, 2) + "id" + map + std::string("\x02\x00\x05", 3));
  ASSERT_TRUE(dib);
  EXPECT_EQ(test::HeaderOf(dib).colors_used, 0u);
  ASSERT_EQ(dib.size(), 40u + 1024u + 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dib.data()) + 40, 12),
            std::string("\x10\x20\x30\0\x11\x21\x31\0\x12\x22\x32\0", 12));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dib.data()) + 40 + 12, 1012),
            std::string(1012, '\0'));
  Surface32 s;
  ASSERT_EQ(s.LoadDib(dib.data(), dib.size(), nullptr, 0), 1);
  EXPECT_EQ(test::SurfaceRgba(s), std::string("\x32\x22\x12\xFF\x30\x20\x10\xFF\0\0\0\xFF", 12));
  // A map in a 24-bit picture is skipped.
  DibBlock skipped = Decode(Header(2, 1, 1, 24, 0, 3, 24) + map + "xyz");
  ASSERT_TRUE(skipped);
  EXPECT_EQ(Rows(skipped, 0), std::string("xyz\0", 4));
  // Maps of other entry sizes are refused.
  EXPECT_FALSE(Decode(Header(1, 1, 1, 8, 0, 1, 16) + "abc"));
  EXPECT_FALSE(Decode(Header(1, 1, 1, 8, 0, 1, 32) + "abcde"));
  // 15 and 16 bits: the pixels are not decoded, the picture stays black.
  for (uint8_t depth : {15, 16}) {
    DibBlock black = Decode(Header(2, 2, 1, depth, 0) + "\xFF\x7F\xFF\x7F");
    ASSERT_TRUE(black) << int{depth};
    Surface32 surface;
    ASSERT_EQ(surface.LoadDib(black.data(), black.size(), nullptr, 0), 1);
    EXPECT_EQ(test::SurfaceRgba(surface), std::string("\0\0\0\xFF\0\0\0\xFF", 8));
  }
  // Other depths are refused, as are empty pictures.
  EXPECT_FALSE(Decode(Header(2, 1, 1, 7, 0) + "a"));
  EXPECT_FALSE(Decode(Header(2, 0, 1, 24, 0)));
}

// A header that promises more pixels than the data can hold is refused
// before the picture is allocated: raw rows need every byte, run-length
// packets at least one header byte and one pixel per 128 pixels.
TEST_F(TgaDecoder, HeadersPromisingMoreThanTheDataHoldAreRefused) {
  const struct {
    uint8_t type, depth;
    uint16_t width, height;
    size_t data;  // bytes after the header
    bool decodes;
  } cases[] = {
      {2, 24, 16384, 4096, 0, false},  // the 18-byte file
      {2, 32, 3, 2, 23, false},       {2, 32, 3, 2, 24, true},
      {3, 8, 5, 1, 4, false},         {3, 8, 5, 1, 5, true},
      {2, 16, 4, 1, 7, false},        {2, 16, 4, 1, 8, true},     // undecoded, still checked
      {10, 24, 256, 1, 7, false},     {10, 24, 256, 1, 8, true},  // two runs of 128
      {11, 8, 129, 1, 3, false},      {11, 8, 129, 1, 4, true},
  };
  for (const auto& c : cases) {
    std::string data;
    if (c.type >= 9) {
      // Runs of 128 pixels: a header byte 0xFF and one pixel each.
      const uint32_t bytes = c.depth / 8;
      while (data.size() + 1 + bytes <= c.data) data += "\xFF" + std::string(bytes, '\x40');
      data.resize(c.data, '\0');
    } else {
      data.assign(c.data, '\x40');
    }
    const std::string file = Header(c.type, c.width, c.height, c.depth, 0) + data;
    EXPECT_EQ(static_cast<bool>(Decode(file)), c.decodes)
        << "type " << int{c.type} << " " << c.width << "x" << c.height << " with " << c.data;
  }
  const std::string lying = Header(2, 16384, 4096, 32, 0);
  const int grown = vesqua::test::HeapGrowthMiB([&] { Decode(lying); });
  if (grown == -2) GTEST_SKIP() << "the sanitizer's allocator keeps no heap count";
  EXPECT_LT(grown, 4) << "MiB allocated for a picture the file cannot hold";
}

TEST_F(TgaDecoder, TruncatedAndMutatedFilesFailCleanly) {
  // Every cut fails: the header, the identification, the map, the rows or
  // the packets end early.
  const std::string map = "\x10\x20\x30\x11\x21\x31";
  const std::vector<std::string> own = {
      Header(1, 3, 2, 8, 0, 2, 24, 3) + "abc" + map + std::string("\x00\x01\x00\x01\x00\x01", 6),
      Header(10, 3, 2, 32, 0x20) + "\x84" + "ABCD" + "\x02" + "DEFGHIJKLMNO",
      Header(9, 4, 2, 8, 0) + "\x83\x07" + "\x01\x01\x02" + "\x81\x03",
  };
  for (const std::string& file : own) {
    ASSERT_TRUE(Decode(file));
    test::ExpectDamageHandled(file, LoadTgaMemory, 0, 0, file.size());
  }
  for (const char* options : {"-compress RLE", "-compress None"}) {
    std::vector<std::string> args = {dir_.Path("src.png"), "-alpha", "set"};
    args.push_back(std::string(options).substr(0, 9));
    args.push_back(std::string(options).substr(10));
    args.push_back(dir_.Path("m.tga"));
    test::Magick(args);
    std::string file = ReadHostFile(dir_.Path("m.tga"));
    test::ExpectDamageHandled(file, LoadTgaMemory, 2000, 5, file.size());
  }
}

}  // namespace
}  // namespace vesqua::graphics
