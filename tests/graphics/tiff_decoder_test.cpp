// The TIFF decoder against ImageMagick: files made by ImageMagick and
// tiffcp (none, LZW, PackBits; strips; colour maps; grey; alpha); colour
// maps and grey ramps, strip counts, refusals and damaged files; surfaces
// loaded straight from the files.
#include "graphics/decoders/tiff_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ref.h"
#include "decoder_compare.h"
#include "graphics/decoders/surface_loader.h"
#include "graphics/surface32.h"
#include "platform/debug_out.h"
#include "test_support.h"
#include "tiff_builder.h"

namespace vesqua::graphics {
namespace {

using test::MagickRgba;
using test::RunTool;
using vesqua::test::ReadHostFile;

DibBlock Decode(const std::string& file) {
  return LoadTiffMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

// The surface the loader makes straight from the file holds the bytes the
// DIB's conversion gives, T included.
void ExpectSameSurface(const std::string& file, Surface& from_dib, const std::string& name) {
  const base::Ref<Surface> direct =
      base::AdoptRef(LoadTiffSurface(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  ASSERT_TRUE(direct) << name;
  EXPECT_EQ(vesqua::test::SurfaceRgba(*direct), vesqua::test::SurfaceRgba(from_dib)) << name;
}

class TiffDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    VESQUA_NEED_PROGRAM("convert");
    VESQUA_NEED_PROGRAM("tiffcp");
    test::Magick(
        {"-seed", "9", "-size", "13x11", "plasma:fractal", "-depth", "8", dir_.Path("src.png")});
  }

  std::string Path(const std::string& name) const { return dir_.Path(name + ".tif"); }

  // tiffcp with `options` from the picture `from` to `to` (names in dir_).
  void Tiffcp(const std::vector<std::string>& options, const std::string& from,
              const std::string& to) const {
    std::vector<std::string> argv = {"tiffcp"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(Path(from));
    argv.push_back(Path(to));
    RunTool(argv);
  }

  vesqua::test::TempDir dir_;
  platform::ScopedDebugCapture quiet_;
};

TEST_F(TiffDecoder, FilesOfImageMagickAndTiffcpDecodeToImageMagicksPixels) {
  const std::string src = dir_.Path("src.png");
  struct Made {
    const char* name;
    std::vector<std::string> magick;  // options after the source
    uint16_t dib_bits;
  };
  const std::vector<std::string> alpha = {"-alpha",   "set",     "-channel",
                                          "A",        "-fx",     "0.03+0.94*i/w",
                                          "+channel", "-define", "tiff:alpha=unassociated"};
  auto with = [](std::vector<std::string> a, std::vector<std::string> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Made> made = {
      {"rgb-none", {"-type", "truecolor", "-compress", "none"}, 24},
      {"rgb-lzw-strips",
       {"-type", "truecolor", "-compress", "LZW", "-define", "tiff:rows-per-strip=3"},
       24},
      {"rgb-packbits",
       {"-type", "truecolor", "-compress", "RLE", "-define", "tiff:rows-per-strip=4"},
       24},
      {"rgba-lzw", with(alpha, {"-compress", "LZW"}), 32},
      {"rgba-none-strips", with(alpha, {"-compress", "none", "-define", "tiff:rows-per-strip=2"}),
       32},
      {"palette-none", {"-colors", "100", "-type", "palette", "-compress", "none"}, 8},
      {"palette-lzw", {"-colors", "200", "-type", "palette", "-compress", "LZW"}, 8},
      {"grey-packbits", {"-colorspace", "gray", "-compress", "RLE"}, 8},
      {"grey-min-is-white",
       {"-colorspace", "gray", "-compress", "none", "-define", "tiff:photometric=min-is-white"},
       8},
  };
  for (const Made& m : made) {
    std::vector<std::string> args = {src, "-depth", "8"};
    args.insert(args.end(), m.magick.begin(), m.magick.end());
    args.push_back(Path(m.name));
    test::Magick(args);
  }
  // tiffcp re-encodes some of them: other strip sizes and compressions.
  struct Copied {
    const char* name;
    const char* from;
    std::vector<std::string> options;
    uint16_t dib_bits;
  };
  const std::vector<Copied> copied = {
      {"tiffcp-lzw-rows1", "rgb-none", {"-c", "lzw", "-r", "1"}, 24},
      {"tiffcp-packbits-rows5", "rgba-lzw", {"-c", "packbits", "-r", "5"}, 32},
      {"tiffcp-none-palette", "palette-lzw", {"-c", "none", "-r", "3"}, 8},
      {"tiffcp-lzw-grey", "grey-packbits", {"-c", "lzw:2", "-r", "2"}, 8},
  };
  for (const Copied& c : copied) Tiffcp(c.options, c.from, c.name);
  std::vector<std::pair<std::string, uint16_t>> all;
  for (const Made& m : made) all.push_back({m.name, m.dib_bits});
  for (const Copied& c : copied) all.push_back({c.name, c.dib_bits});
  for (const auto& [name, bits] : all) {
    DibBlock dib = Decode(ReadHostFile(Path(name)));
    ASSERT_TRUE(dib) << name;
    const BitmapInfoHeader h = test::HeaderOf(dib);
    EXPECT_EQ(h.bit_count, bits) << name;
    EXPECT_EQ(h.image_size, bits * 13u * 11u / 8) << name;
    EXPECT_EQ(h.x_pels_per_meter, 2834) << name;
    EXPECT_EQ(h.y_pels_per_meter, 2834) << name;
    EXPECT_EQ(h.colors_used, 0u) << name;
    Surface32 surface;
    ASSERT_EQ(surface.LoadDib(dib.data(), dib.size(), nullptr, 0), 1) << name;
    test::ExpectPixelsNear(surface, MagickRgba(Path(name)), 0, name);
    ExpectSameSurface(ReadHostFile(Path(name)), surface, name);
  }
}

// YCbCr samples (ImageMagick's uncompressed ones, tiffcp's JPEG ones),
// tiles and separate planes go through libtiff's RGBA interface and come
// out in ImageMagick's colours; tiles with an unassociated alpha, which
// that interface would premultiply, are refused.
TEST_F(TiffDecoder, YCbCrTilesAndPlanesDecodeToImageMagicksColours) {
  const std::string src = dir_.Path("src.png");
  test::Magick({src, "-depth", "8", "-type", "truecolor", "-compress", "none", Path("rgb")});
  test::Magick({src, "-depth", "8", "-colorspace", "YCbCr", "-compress", "none", "-define",
                "tiff:photometric=ycbcr", Path("magick-ycbcr")});
  test::Magick({src, "-depth", "8", "-colors", "40", "-type", "palette", "-compress", "none",
                Path("palette")});
  struct Copied {
    const char* name;
    const char* from;
    std::vector<std::string> options;
    int tolerance;  // where the two converters round apart
  };
  const std::vector<Copied> copied = {
      {"tiffcp-jpeg-ycbcr", "rgb", {"-c", "jpeg"}, 2},
      {"tiled", "rgb", {"-t", "-w", "16", "-l", "16"}, 0},
      {"tiled-lzw", "rgb", {"-c", "lzw", "-t", "-w", "16", "-l", "16"}, 0},
      {"planes", "rgb", {"-p", "separate"}, 0},
      {"planes-lzw-rows3", "rgb", {"-p", "separate", "-c", "lzw", "-r", "3"}, 0},
      // libtiff scales the 16-bit colour map by a shift, ImageMagick by 255 / 65535.
      {"tiled-palette", "palette", {"-t", "-w", "16", "-l", "16"}, 1},
  };
  for (const Copied& c : copied) Tiffcp(c.options, c.from, c.name);
  std::vector<std::pair<std::string, int>> all = {{"magick-ycbcr", 2}};
  for (const Copied& c : copied) all.push_back({c.name, c.tolerance});
  for (const auto& [name, tolerance] : all) {
    DibBlock dib = Decode(ReadHostFile(Path(name)));
    ASSERT_TRUE(dib) << name << ": " << quiet_.Text();
    EXPECT_EQ(test::HeaderOf(dib).bit_count, 24) << name;
    Surface32 surface;
    ASSERT_EQ(surface.LoadDib(dib.data(), dib.size(), nullptr, 0), 1) << name;
    test::ExpectPixelsNear(surface, MagickRgba(Path(name)), tolerance, name);
    ExpectSameSurface(ReadHostFile(Path(name)), surface, name);
  }
  test::Magick({src, "-depth", "8", "-alpha", "set", "-define", "tiff:alpha=unassociated",
                "-compress", "none", Path("rgba")});
  Tiffcp({"-t", "-w", "16", "-l", "16"}, "rgba", "tiled-rgba");
  quiet_.Clear();
  EXPECT_FALSE(Decode(ReadHostFile(Path("tiled-rgba"))));
  EXPECT_NE(quiet_.Text().find("unassociated alpha"), std::string::npos) << quiet_.Text();
}

// An uncompressed picture whose directory promises more pixels than the
// file holds is refused before anything is allocated for it.
TEST_F(TiffDecoder, UncompressedPicturesLargerThanTheFileAreRefused) {
  test::TiffShape lying;
  lying.width = 16384;
  lying.height = 4096;
  lying.samples = 3;
  lying.photometric = 2;
  lying.rows_per_strip = lying.height;  // one strip
  lying.pixels = "abc";
  const std::string file = test::TiffFile(lying);
  EXPECT_FALSE(Decode(file));
  EXPECT_NE(quiet_.Text().find("promises more pixels"), std::string::npos) << quiet_.Text();
  const int grown = vesqua::test::HeapGrowthMiB([&] { Decode(file); });
  if (grown == -2) GTEST_SKIP() << "the sanitizer's allocator keeps no heap count";
  EXPECT_LT(grown, 4) << "MiB allocated for a picture the file cannot hold";
}

// A 4 x 2 palette picture whose map entries i are (i, 2i, 255 - i) times
// `scale`, entry 255 raised to `top` red.
test::TiffShape PaletteSpec(uint32_t scale, uint16_t top) {
  test::TiffShape s;
  s.width = 4;
  s.height = 2;
  s.photometric = 3;
  s.rows_per_strip = 2;
  s.color_map.resize(768);
  for (uint32_t i = 0; i < 256; ++i) {
    s.color_map[i] = static_cast<uint16_t>(i * scale);
    s.color_map[256 + i] = static_cast<uint16_t>((2 * i & 255) * scale);
    s.color_map[512 + i] = static_cast<uint16_t>((255 - i) * scale);
  }
  s.color_map[255] = top;
  s.pixels = std::string("\x00\x01\x02\xFF\x10\x20\x30\x40", 8);
  return s;
}

TEST_F(TiffDecoder, ColourMapsOfEightAndSixteenBits) {
  struct Case {
    const char* name;
    test::TiffShape shape;
    uint8_t red_of_1;  // table entry 1's red
    uint8_t red_of_255;
  };
  const Case cases[] = {
      {"largest value 255: 8-bit", PaletteSpec(1, 255), 1, 255},
      {"a value of 256: 16-bit", PaletteSpec(1, 256), 0, 0},  // 256 x 255 / 65535 = 0
      {"16-bit map", PaletteSpec(257, 65535), 1, 255},
  };
  for (const Case& c : cases) {
    DibBlock dib = Decode(test::TiffFile(c.shape));
    ASSERT_TRUE(dib) << c.name;
    const uint8_t* table = dib.data() + 40;
    EXPECT_EQ(table[4 * 1 + 2], c.red_of_1) << c.name;
    EXPECT_EQ(table[4 * 255 + 2], c.red_of_255) << c.name;
    EXPECT_EQ(table[4 * 1 + 3], 0) << c.name;
    // Picture row 0 is the last row in memory; indexes are copied.
    const uint8_t* rows = table + 1024;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows), 8),
              std::string("\x10\x20\x30\x40\x00\x01\x02\xFF", 8))
        << c.name;
  }
  // The 8-bit map's entry 2: blue 253, green 4, red 2.
  DibBlock dib = Decode(test::TiffFile(PaletteSpec(1, 255)));
  EXPECT_EQ(dib.data()[40 + 8], 253);
  EXPECT_EQ(dib.data()[40 + 9], 4);
  EXPECT_EQ(dib.data()[40 + 10], 2);
}

TEST_F(TiffDecoder, GreyRampsFollowThePhotometricInterpretation) {
  for (uint16_t photometric : {0, 1}) {
    test::TiffShape s;
    s.width = 3;
    s.photometric = photometric;
    s.pixels = std::string("\x00\x80\xFF", 3);
    DibBlock dib = Decode(test::TiffFile(s));
    ASSERT_TRUE(dib) << photometric;
    Surface32 surface;
    ASSERT_EQ(surface.LoadDib(dib.data(), dib.size(), nullptr, 0), 1);
    const std::string rgba = test::SurfaceRgba(surface);
    const uint8_t first = photometric == 0 ? 255 : 0;
    EXPECT_EQ(static_cast<uint8_t>(rgba[0]), first) << photometric;
    EXPECT_EQ(static_cast<uint8_t>(rgba[4]), photometric == 0 ? 127 : 128) << photometric;
    EXPECT_EQ(static_cast<uint8_t>(rgba[8]), 255 - first) << photometric;
  }
}

TEST_F(TiffDecoder, RowsPerStripOfZeroOrPastTheHeightIsTheHeight) {
  for (uint32_t rows : {0u, 3u, 1000u, 0xFFFFFFFFu}) {
    test::TiffShape s;
    s.width = 2;
    s.height = 3;
    s.samples = 3;
    s.photometric = 2;
    s.rows_per_strip = rows;
    s.pixels = "abcdefghijklmnopqr";  // 3 rows of 6 bytes
    DibBlock dib = Decode(test::TiffFile(s));
    if (rows == 0 && !dib) {
      // libtiff 4 refuses such a directory itself, cleanly.
      EXPECT_NE(quiet_.Text().find("RowsPerStrip"), std::string::npos) << quiet_.Text();
      continue;
    }
    ASSERT_TRUE(dib) << rows << quiet_.Text();
    // 24-bit rows of 8 bytes, bottom row first, red and blue swapped.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dib.data() + 40), 24),
              std::string("onmrqp\0\0ihglkj\0\0cbafed\0\0", 24))
        << rows;
  }
}

TEST_F(TiffDecoder, OtherLayoutsAndDamagedFilesFailCleanly) {
  test::TiffShape two;  // grey with alpha: two samples
  two.samples = 2;
  two.pixels = "ab";
  test::TiffShape sixteen;
  sixteen.bits = 16;
  sixteen.pixels = "ab";
  test::TiffShape past_end;  // the strip lies past the data's end
  past_end.width = 8;
  past_end.pixels = "abc";
  for (const test::TiffShape* s : {&two, &sixteen, &past_end})
    EXPECT_FALSE(Decode(test::TiffFile(*s)));
  EXPECT_FALSE(Decode(""));
  EXPECT_FALSE(Decode("II*\0"));
  EXPECT_FALSE(LoadTiffMemory(nullptr, 0));
  // libtiff's errors reach the debug output, its warnings do not.
  EXPECT_NE(quiet_.Text().find("libtiff: "), std::string::npos);

  const std::string src = dir_.Path("src.png");
  test::Magick(
      {src, "-depth", "8", "-compress", "LZW", "-define", "tiff:rows-per-strip=2", Path("lzw")});
  test::Magick({src, "-depth", "8", "-colors", "50", "-type", "palette", "-compress", "RLE",
                Path("packbits")});
  for (const char* name : {"lzw", "packbits"}) {
    std::string file = ReadHostFile(Path(name));
    ASSERT_TRUE(Decode(file)) << name;
    test::ExpectDamageHandled(file, LoadTiffMemory, 1500, 3, 0);
  }
  // Cuts of our own file, whose directory comes first: every cut into the
  // strips fails.
  test::TiffShape s;
  s.width = 5;
  s.height = 4;
  s.pixels = std::string(20, 'x');
  std::string file = test::TiffFile(s);
  test::ExpectDamageHandled(file, LoadTiffMemory, 0, 0, file.size());
}

}  // namespace
}  // namespace vesqua::graphics
