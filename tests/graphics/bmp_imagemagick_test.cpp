// BMP files checked against ImageMagick: files it writes load with the
// pixels it reads, it reads our BMP files back exactly, and damaged files
// fail cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "decoder_compare.h"
#include "dib_builder.h"
#include "graphics/packed_dib.h"
#include "graphics/surface32.h"
#include "test_support.h"

namespace vesqua::graphics {
namespace {

using vesqua::test::RunCommand;

uint32_t U32At(const std::string& s, size_t i) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(s[i + k]);
  return v;
}

// Pixels as ImageMagick reads them: 8-bit R, G, B, A per pixel, top row first.
std::string MagickRgba(const std::string& path) {
  vesqua::test::CommandResult r = RunCommand({"convert", path, "-depth", "8", "rgba:-"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

uint8_t Expand5(uint8_t magick) {
  int c = (magick * 31 + 127) / 255;  // the 5-bit value ImageMagick scaled up
  return static_cast<uint8_t>(c * 8 + (c & 7));
}

class BmpMagick : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vesqua::test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    // Odd width (row padding, partial bytes); alpha 8..248, never 0.
    Magick({"-seed", "7", "-size", "13x7", "plasma:fractal", dir_.Path("opaque.png")});
    Magick({dir_.Path("opaque.png"), "-alpha", "set", "-channel", "A", "-fx", "0.03+0.94*i/w",
            "+channel", dir_.Path("alpha.png")});
  }

  void Magick(std::vector<std::string> args) {
    args.insert(args.begin(), "convert");
    vesqua::test::CommandResult r = RunCommand(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }

  std::string Write(const struct Variant& v);

  vesqua::test::TempDir dir_;
};

struct Variant {
  const char* name;
  const char* source;  // "opaque" or "alpha"
  std::vector<std::string> args;
  const char* format;  // output prefix
  uint32_t header_size;
  uint16_t bit_count;
  bool as_bmp3 = false;  // rewritten with a 40-byte uncompressed header
};

const std::vector<Variant>& Variants() {
  static const std::vector<Variant> variants = {
      {"bmp3-24", "opaque", {"-type", "truecolor"}, "BMP3", 40, 24},
      {"bmp3-32", "alpha", {"-define", "bmp3:alpha=true"}, "BMP3", 40, 32},
      {"bmp3-8",
       "opaque",
       {"-colors", "200", "-type", "palette", "-compress", "none"},
       "BMP3",
       40,
       8},
      {"bmp3-4",
       "opaque",
       {"-colors", "12", "-type", "palette", "-compress", "none"},
       "BMP3",
       40,
       4},
      {"bmp3-1", "opaque", {"-monochrome"}, "BMP3", 40, 1},
      // ImageMagick's own 40-byte 16-bit files announce bit fields without
      // storing the masks (it reads them back black), so this one is its
      // 5-5-5 file with the header rewritten.
      {"bmp3-16", "opaque", {"-define", "bmp:subtype=RGB555"}, "BMP", 40, 16, true},
      {"bmp5-24", "opaque", {"-type", "truecolor"}, "BMP", 124, 24},
      {"bmp5-32", "alpha", {}, "BMP", 124, 32},
      {"bmp5-8",
       "opaque",
       {"-colors", "200", "-type", "palette", "-compress", "none"},
       "BMP",
       124,
       8},
      {"bmp5-4",
       "opaque",
       {"-colors", "12", "-type", "palette", "-compress", "none"},
       "BMP",
       124,
       4},
      {"bmp4-1", "opaque", {"-monochrome"}, "BMP", 108, 1},
      {"bmp5-16", "opaque", {"-define", "bmp:subtype=RGB555"}, "BMP", 124, 16},
  };
  return variants;
}

// Rewrites a BMP file with a larger header as one with a 40-byte header
// and no compression, the rows unchanged.
std::string AsBmp3(const std::string& file) {
  std::string info = file.substr(14, 40);
  info[0] = 40;
  for (int k = 16; k < 20; ++k) info[k] = 0;  // compression: none
  std::string rows = file.substr(U32At(file, 10));
  std::string out = "BM";
  test::Append32(out, static_cast<uint32_t>(54 + rows.size()));
  test::Append32(out, 0);
  test::Append32(out, 54);
  return out + info + rows;
}

// Rewrites a bottom-up BMP file as top-down: negative height, rows reversed.
std::string TopDown(const std::string& file) {
  std::string out = file;
  const int32_t width = static_cast<int32_t>(U32At(file, 18));
  const int32_t height = static_cast<int32_t>(U32At(file, 22));
  const uint16_t bits = static_cast<uint16_t>(U32At(file, 28) & 0xFFFF);
  const size_t row = DibRowSize(width, bits), offset = U32At(file, 10);
  uint32_t negative = static_cast<uint32_t>(-height);
  for (int k = 0; k < 4; ++k) out[22 + k] = static_cast<char>(negative >> (8 * k));
  for (int32_t y = 0; y < height; ++y) {
    out.replace(offset + y * row, row, file, offset + (height - 1 - y) * row, row);
  }
  return out;
}

// Keeps a failed comparison's pictures as <what>-actual.png and
// <what>-expected.png in a folder that outlives the test.
void KeepPictures(const std::string& what, int32_t width, int32_t height, const std::string& actual,
                  const std::string& expected) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vesqua-graphics-failures";
  std::filesystem::create_directories(dir);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  for (auto [suffix, rgba] : {std::pair{"-actual", &actual}, std::pair{"-expected", &expected}}) {
    std::string png = (dir / (what + suffix + ".png")).string();
    RunCommand({"convert", "-size", size, "-depth", "8", "rgba:-", png}, *rgba);
    ADD_FAILURE() << "kept " << png;
  }
}

// Exact comparison, except that for 16-bit files ImageMagick's 5-bit
// scaling (c x 255 / 31) is mapped to the engine's (c x 8 + (c & 7)).
void ExpectSamePixels(Surface& ours, const std::string& magick, bool sixteen_bit,
                      const std::string& what) {
  std::string got = test::SurfaceRgba(ours);
  ASSERT_EQ(got.size(), magick.size()) << what;
  std::string want = magick;
  for (size_t i = 0; i < want.size(); ++i) {
    if (sixteen_bit && i % 4 != 3)
      want[i] = static_cast<char>(Expand5(static_cast<uint8_t>(want[i])));
  }
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    ADD_FAILURE() << what << ": pixel " << i / 4 << " channel " << i % 4 << " is "
                  << int{static_cast<uint8_t>(got[i])} << ", expected "
                  << int{static_cast<uint8_t>(want[i])};
    KeepPictures(what, ours.Bounds().right, ours.Bounds().bottom, got, want);
    return;
  }
}

// Writes the variant as <name>.bmp; answers the file's bytes.
std::string BmpMagick::Write(const Variant& v) {
  std::vector<std::string> args = {dir_.Path(std::string(v.source) + ".png")};
  args.insert(args.end(), v.args.begin(), v.args.end());
  std::string path = dir_.Path(std::string(v.name) + ".bmp");
  args.push_back(std::string(v.format) + ":" + path);
  Magick(args);
  std::string file = vesqua::test::ReadHostFile(path);
  if (v.as_bmp3) {
    file = AsBmp3(file);
    dir_.Write(std::string(v.name) + ".bmp", file);
  }
  return file;
}

TEST_F(BmpMagick, FilesItWritesLoadWithItsPixels) {
  for (const Variant& v : Variants()) {
    std::string path = dir_.Path(std::string(v.name) + ".bmp");
    std::string file = Write(v);
    ASSERT_GE(file.size(), 54u) << v.name;
    ASSERT_EQ(U32At(file, 14), v.header_size) << v.name;  // the variant is what it claims
    ASSERT_EQ(U32At(file, 28) & 0xFFFF, v.bit_count) << v.name;

    const bool sixteen = v.bit_count == 16;
    Surface32 surface;
    ASSERT_EQ(surface.LoadBmp(file.data(), file.size()), 1) << v.name;
    ExpectSamePixels(surface, MagickRgba(path), sixteen, v.name);

    std::string top_path = dir_.Path(std::string(v.name) + "-top.bmp");
    std::string top = TopDown(file);
    dir_.Write(std::string(v.name) + "-top.bmp", top);
    ASSERT_EQ(MagickRgba(top_path), MagickRgba(path)) << v.name;  // ImageMagick agrees
    Surface32 top_surface;
    ASSERT_EQ(top_surface.LoadBmp(top.data(), top.size()), 1) << v.name;
    ExpectSamePixels(top_surface, MagickRgba(top_path), sixteen, std::string(v.name) + " top");
  }
}

TEST_F(BmpMagick, FilesTheEngineCannotConvertFail) {
  struct Case {
    const char* name;
    const char* source;
    std::vector<std::string> args;
    const char* format;
    uint32_t compression;
  };
  const Case cases[] = {
      {"rle8", "opaque", {"-colors", "200", "-type", "palette", "-compress", "RLE"}, "BMP", 1},
      {"rgb565", "opaque", {"-define", "bmp:subtype=RGB565"}, "BMP", 3},
      {"argb4444", "alpha", {"-define", "bmp:subtype=ARGB4444"}, "BMP", 3},
      {"no masks", "opaque", {"-define", "bmp:subtype=RGB555"}, "BMP3", 3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {dir_.Path(std::string(c.source) + ".png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string path = dir_.Path(std::string(c.name) + ".bmp");
    args.push_back(std::string(c.format) + ":" + path);
    Magick(args);
    std::string file = vesqua::test::ReadHostFile(path);
    ASSERT_EQ(U32At(file, 30), c.compression) << c.name;
    Surface32 surface;
    EXPECT_EQ(surface.LoadBmp(file.data(), file.size()), 0) << c.name;
    EXPECT_EQ(surface.Width(), 0) << c.name;
  }
  // The 12-byte core header of the oldest format.
  Magick({dir_.Path("opaque.png"), "BMP2:" + dir_.Path("core.bmp")});
  std::string core = vesqua::test::ReadHostFile(dir_.Path("core.bmp"));
  ASSERT_EQ(U32At(core, 14), 12u);
  Surface32 surface;
  EXPECT_EQ(surface.LoadBmp(core.data(), core.size()), 0);
}

TEST_F(BmpMagick, ItReadsOurBmpFilesExactly) {
  Surface32 surface;
  ASSERT_EQ(surface.Create(5, 3), 1);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      uint8_t* p = surface.PixelAt(x, y);
      p[0] = static_cast<uint8_t>(40 * x);
      p[1] = static_cast<uint8_t>(80 * y + 3);
      p[2] = static_cast<uint8_t>(255 - 17 * x * y);
      p[3] = static_cast<uint8_t>(50 * x);  // dropped: the file has no alpha
    }
  }
  std::string path = dir_.Path("ours.bmp");
  ASSERT_EQ(surface.SaveBmp(path.c_str()), 1);
  vesqua::test::CommandResult r = RunCommand({"identify", "-format", "%m %w %h", path});
  EXPECT_EQ(r.out, "BMP3 5 3");  // a 40-byte header
  std::string expect = test::SurfaceRgba(surface);
  for (size_t i = 3; i < expect.size(); i += 4) expect[i] = static_cast<char>(255);
  EXPECT_EQ(MagickRgba(path), expect);
}

TEST_F(BmpMagick, TruncatedAndMutatedFilesFailCleanly) {
  std::vector<std::string> files;
  for (const Variant& v : Variants()) files.push_back(Write(v));
  std::mt19937 random(12345);
  for (const std::string& file : files) {
    const int32_t width = static_cast<int32_t>(U32At(file, 18));
    const uint16_t bits = static_cast<uint16_t>(U32At(file, 28) & 0xFFFF);
    const size_t padding = DibRowSize(width, bits) - (static_cast<size_t>(width) * bits + 7) / 8;
    // Every cut into the pixel rows (or before them) fails.
    for (size_t n = 0; n + padding < file.size(); ++n) {
      Surface32 s;
      ASSERT_EQ(s.LoadBmp(file.data(), n), 0) << n;
      ASSERT_EQ(s.LoadDib(file.data() + 14, n > 14 ? n - 14 : 0, nullptr, 0), 0) << n;
    }
    // Mutants load or fail, but never read or write out of bounds (ASan).
    for (int i = 0; i < 3000; ++i) {
      std::string m = file;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int k = 0; k < flips; ++k) {
        size_t at = random() % 2 ? random() % 64 : random() % m.size();
        if (at < m.size()) m[at] = static_cast<char>(random());
      }
      Surface32 s;
      if (s.LoadBmp(m.data(), m.size())) {
        EXPECT_TRUE(PictureSizeAllowed(s.Bounds().right, s.Bounds().bottom));
      }
      s.LoadDib(m.data() + 14, m.size() - 14, nullptr, 0);
    }
  }
}

}  // namespace
}  // namespace vesqua::graphics
