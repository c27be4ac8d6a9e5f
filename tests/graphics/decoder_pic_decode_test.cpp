// vesqua-tool pic decode on every format: the decoder the extension names,
// ".png" by content, and the failures of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder_compare.h"
#include "test_support.h"

namespace vesqua::graphics {
namespace {

using test::MagickRgba;
using vesqua::test::CommandResult;
using vesqua::test::RunCommand;

class PicDecodeFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    VESQUA_NEED_PROGRAM("convert");
    VESQUA_NEED_PROGRAM("djpeg");
    store_ = dir_.MakeFolder("store");
    test::Magick(
        {"-seed", "2", "-size", "11x6", "plasma:fractal", "-depth", "8", dir_.Path("src.png")});
  }

  CommandResult Decode(const std::string& name, const std::string& out) {
    return RunCommand({VESQUA_TOOL, "pic", "decode", store_, name, out});
  }

  // The PNG the tool wrote, as RGBA.
  std::string Written(const std::string& out) { return MagickRgba(out); }

  vesqua::test::TempDir dir_;
  std::string store_;
};

TEST_F(PicDecodeFormats, EachExtensionGoesThroughItsDecoder) {
  const std::string src = dir_.Path("src.png");
  test::Magick({src, "-quality", "90", store_ + "/a.jpg"});
  test::Magick(
      {src, "-type", "truecolor", "-orient", "TopLeft", "-compress", "RLE", store_ + "/a.tga"});
  test::Magick({src, "-type", "truecolor", "-compress", "LZW", store_ + "/a.tif"});
  test::Magick({src, store_ + "/a.png"});
  test::Magick({src, "-type", "truecolor", "BMP3:" + store_ + "/a.bmp"});
  test::Magick({src, "-type", "truecolor", "BMP3:" + store_ + "/bmp.png"});  // a BMP under .png
  test::RunTool({"djpeg", "-pnm", "-outfile", dir_.Path("a.ppm"), store_ + "/a.jpg"});
  const std::string picture = MagickRgba(src);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a.jpg", MagickRgba(dir_.Path("a.ppm"))},
      {"A.TGA", picture},
      {"a.tif", picture},
      {"a.png", picture},
      {"a.bmp", picture},
      {"bmp.png", picture},
  };
  for (const auto& [name, expected] : cases) {
    const std::string out = dir_.Path(name + ".out.png");
    CommandResult r = Decode(name, out);
    ASSERT_EQ(r.exit_code, 0) << name << ": " << r.err;
    EXPECT_EQ(Written(out), expected) << name;  // exact
  }
}

TEST_F(PicDecodeFormats, PicturesThatDoNotDecodeExitOne) {
  // A JPEG under .tga and a PNG under .jpg: the extension decides.
  test::Magick({dir_.Path("src.png"), "JPEG:" + store_ + "/jpeg.tga"});
  test::Magick({dir_.Path("src.png"), "PNG:" + store_ + "/png.jpg"});
  dir_.Write("store/bad.tif", "II*\0garbage");
  dir_.Write("store/bad.png", "not a picture");
  const std::string out = dir_.Path("out.png");
  for (const char* name : {"jpeg.tga", "png.jpg", "bad.tif"}) {
    CommandResult r = Decode(name, out);
    EXPECT_EQ(r.exit_code, 1) << name;
    EXPECT_NE(r.err.find(std::string("cannot decode picture '") + name + "'"), std::string::npos)
        << r.err;
    EXPECT_FALSE(vesqua::test::HostFileExists(out)) << name;
  }
  // ".png" goes through the loader that raises its not-found message.
  CommandResult r = Decode("bad.png", out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("LoadSurfaceArchive_Dx: file not found 'bad.png'."), std::string::npos)
      << r.err;
  // A damaged PNG shows libpng's error box first: on the debug output for now.
  std::string png = vesqua::test::ReadHostFile(dir_.Path("src.png"));
  dir_.Write("store/cut.png", png.substr(0, png.size() / 2));
  r = Decode("cut.png", out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("libpng error"), std::string::npos) << r.err;
  EXPECT_EQ(Decode("none.jpg", out).exit_code, 1);
}

}  // namespace
}  // namespace vesqua::graphics
