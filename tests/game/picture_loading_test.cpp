// Pictures by base name: the order of the extensions, the picture history,
// a missing file with and without noThrow, every supported form against
// ImageMagick's decode of the same file, and entries that do not decode.
#include "game/picture_loading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "game/context.h"
#include "game_test_support.h"
#include "graphics/surface.h"
#include "surface_rgba.h"

namespace vesqua::game {
namespace {

using vesqua::test::HaveProgram;
using vesqua::test::ReadHostFile;
using vesqua::test::RunCommand;
using vesqua::test::SurfaceRgba;

// A w x h picture whose pixels all differ, as a binary PPM.
std::string Pattern(int w, int h) {
  std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      ppm += {static_cast<char>(x * 16 + 3), static_cast<char>(y * 20 + 7),
              static_cast<char>((x * 7 + y * 13) & 0xFF)};
    }
  }
  return ppm;
}

double Psnr(const std::string& a, const std::string& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    sum += d * d;
  }
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * a.size() / sum);
}

class PictureLoadingTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (!HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    dir_.MakeFolder("pics");
    pictures_ = base::OpenArchiveFolder(dir_.Path("pics").c_str());
    dir_.Write("src.ppm", Pattern(16, 12));
  }
  void TearDown() override {
    base::ArchiveRelease(pictures_);
    GameTest::TearDown();
  }
  // ImageMagick writes the pattern as pics/<name> (`format` prefixes it).
  void Convert(const std::string& name, const std::vector<std::string>& options = {},
               const std::string& format = "") {
    std::vector<std::string> argv = {"convert", dir_.Path("src.ppm")};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(format + dir_.Path("pics/" + name));
    ASSERT_EQ(RunCommand(argv).exit_code, 0) << name;
  }
  // ImageMagick's decode; it honours a TGA's stated origin only when asked
  // to orient the rows.
  std::string MagickRgba(const std::string& name) {
    return RunCommand(
               {"convert", dir_.Path("pics/" + name), "-auto-orient", "-depth", "8", "rgba:-"})
        .out;
  }
  // The message of the error loading `base` raises; "" when it loads.
  std::string ErrorOf(const std::string& base, bool no_throw = false) {
    try {
      LoadImageByName(pictures_, base, no_throw, false);
      return "";
    } catch (const base::ExceptionHandle& e) {
      return e.Message;
    }
  }

  base::Archive* pictures_ = nullptr;
};

TEST_F(PictureLoadingTest, EachFormDecodesToImageMagicksPixels) {
  struct Case {
    const char* file;
    const char* base;
    std::vector<std::string> options;
    const char* format;
    double min_psnr;  // 99: exact
  };
  const Case cases[] = {
      {"p.png", "p", {}, "", 99},
      {"b.bmp", "b", {}, "BMP3:", 99},
      {"t.tga", "t", {"-compress", "none"}, "", 99},
      {"r.tga", "r", {"-compress", "RLE"}, "", 99},
      {"f.tif", "f", {"-compress", "none"}, "", 99},
      {"z.tif", "z", {"-compress", "zip"}, "", 99},
      // Made tiled by tiffcp below.
      {"tiled.tif", "tiled", {"-compress", "none"}, "", 99},
      // Lossy: our decode of the file against ImageMagick's, 40 dB or more.
      {"j.jpg", "j", {"-quality", "90"}, "", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Convert(c.file, c.options, c.format);
    if (std::string(c.file) == "tiled.tif") {
      if (!HaveProgram("tiffcp")) continue;
      const std::string path = dir_.Path("pics/tiled.tif");
      std::filesystem::rename(path, path + ".strips");
      ASSERT_EQ(
          RunCommand({"tiffcp", "-t", "-w", "16", "-l", "16", path + ".strips", path}).exit_code,
          0);
    }
    base::Ref<graphics::Surface> s = LoadImageByName(pictures_, c.base, false, false);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->Bounds().right, 16);
    ASSERT_EQ(s->Bounds().bottom, 12);
    const std::string expected = MagickRgba(c.file);
    if (c.min_psnr == 99) {
      EXPECT_EQ(SurfaceRgba(*s), expected);
    } else {
      EXPECT_GE(Psnr(SurfaceRgba(*s), expected), c.min_psnr);
    }
  }
}

TEST_F(PictureLoadingTest, TheExtensionsInTheirOrder) {
  // Different sizes tell the files apart.
  Convert("a.jpg", {"-crop", "4x4+0+0"});
  Convert("a.png", {"-crop", "2x2+0+0"});
  EXPECT_EQ(LoadImageByName(pictures_, "a", false, false)->Bounds().right, 4);
  Convert("b.bmp", {}, "BMP3:");
  EXPECT_EQ(LoadImageByName(pictures_, "b", false, false)->Bounds().right, 16);
  // A BMP stored as ".png" loads by its content.
  dir_.Write("pics/c.png", ReadHostFile(dir_.Path("pics/b.bmp")));
  EXPECT_EQ(SurfaceRgba(*LoadImageByName(pictures_, "c", false, false)), MagickRgba("b.bmp"));
  // Names match ignoring letter case.
  Convert("D.TGA", {"-crop", "3x3+0+0"});
  EXPECT_EQ(LoadImageByName(pictures_, "d", false, false)->Bounds().right, 3);
}

TEST_F(PictureLoadingTest, HistoryAndMissingFiles) {
  dir_.MakeFolder("pics/cg");
  Convert("cg/a.jpg");
  base::ParseSearchPath("cg");
  ASSERT_TRUE(LoadImageByName(pictures_, "a", false, true));
  EXPECT_EQ(options_.Histories().pictures, std::vector<std::string>{"a"});
  // Without the flag, and for a missing file, nothing is added.
  ASSERT_TRUE(LoadImageByName(pictures_, "a", false, false));
  EXPECT_FALSE(LoadImageByName(pictures_, "none", true, true));
  EXPECT_EQ(options_.Histories().pictures, std::vector<std::string>{"a"});
  EXPECT_EQ(ErrorOf("none"), "Script Error: file not found 'none'.");
  // 255 bytes and ".jpg" fit; the message is cut to its 255 bytes.
  EXPECT_EQ(ErrorOf(std::string(255, 'n')).rfind("Script Error: file not found 'nnn", 0), 0u);
  // A formed name over 259 bytes is refused, noThrow or not.
  EXPECT_NE(ErrorOf(std::string(256, 'n'), true), "");
}

TEST_F(PictureLoadingTest, EntriesThatDoNotDecodeFailCleanly) {
  Convert("j.jpg");
  Convert("p.png");
  Convert("b.bmp", {}, "BMP3:");
  Convert("g.tga", {"-compress", "none"});
  Convert("f.tif", {"-compress", "none"});
  struct Case {
    const char* file;
    const char* base;
    const char* message;  // "" any error
  };
  const Case cases[] = {
      {"j.jpg", "j", "Script Error: JPEG decode error 'j'."},
      {"p.png", "p", ""},
      {"b.bmp", "b", "Script Error: file not found 'b.bmp'."},
      {"g.tga", "g", "Script Error: file not found 'g.tga'."},
      {"f.tif", "f", "Script Error: file not found 'f.tif'."},
  };
  for (const Case& c : cases) {
    const std::string whole = ReadHostFile(dir_.Path(std::string("pics/") + c.file));
    // Cut inside the headers (a BMP's are 14 + 40 bytes) and the pixels.
    for (size_t size : {size_t{1}, size_t{13}, size_t{14}, size_t{53}, whole.size() / 2}) {
      SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(size));
      dir_.Write(std::string("pics/") + c.file, whole.substr(0, size));
      const std::string error = ErrorOf(c.base);
      if (*c.message) {
        EXPECT_EQ(error, c.message);
      } else {
        EXPECT_NE(error, "");
      }
    }
  }
}

}  // namespace
}  // namespace vesqua::game
