// vesqua-tool pic decode: a store's picture entry written as an RGBA PNG.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace vesqua::graphics {
namespace {

using vesqua::test::CommandResult;
using vesqua::test::RunCommand;
using vesqua::test::U8;

// Runs the tool's picture decoding as a child process and judges it from outside, by exit code,
// error text and the PNG left behind. SetUp makes the store folder, Magick fills it with BMP
// entries, and Decode runs the tool on one entry by name. Rgba has ImageMagick turn a picture into
// raw bytes, so that input and output can be compared pixel by pixel.
class PicDecode : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vesqua::test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    store_ = dir_.MakeFolder("store");
  }

  // The ASSERT leaves just this helper: a failed convert marks the test failed, but its caller
  // goes on.
  void Magick(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"convert"};
    argv.insert(argv.end(), args.begin(), args.end());
    CommandResult r = RunCommand(argv);
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }

  // Four bytes a pixel. EXPECT is used because an ASSERT can't stand in a function that returns a
  // value.
  std::string Rgba(const std::string& path) {
    CommandResult r = RunCommand({"convert", path, "-depth", "8", "rgba:-"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }

  CommandResult Decode(const std::string& name, const std::string& out) {
    return RunCommand({VESQUA_TOOL, "pic", "decode", store_, name, out});
  }

  vesqua::test::TempDir dir_;
  std::string store_;
};

TEST_F(PicDecode, WritesEightBitRgbaWithAlphaFromTransparency) {
  // Alpha 8..247 across the picture; the BMP's fourth byte is its alpha.
  Magick({"-seed", "3", "-size", "9x4", "plasma:fractal", "-alpha", "set", "-channel", "A", "-fx",
          "0.03+0.94*i/w", "+channel", "-define", "bmp3:alpha=true",
          "BMP3:" + store_ + "/" + U8(u8"絵.bmp")});
  // A BMP without alpha: its pixels must come out opaque, 3 x 2 x 4 = 24 bytes.
  Magick({"-size", "3x2", "xc:#102030", "-type", "truecolor", "BMP3:" + store_ + "/plain.bmp"});
  std::string out = dir_.Path("out.png");

  CommandResult r = Decode(U8(u8"絵.bmp"), out);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  CommandResult id = RunCommand({"identify", "-format", "%m %w %h %z %[channels]", out});
  EXPECT_EQ(id.out, "PNG 9 4 8 srgba");
  EXPECT_EQ(Rgba(out), Rgba(store_ + "/" + U8(u8"絵.bmp")));

  r = Decode("PLAIN.BMP", out);  // entry names ignore letter case
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string pixels = Rgba(out);
  ASSERT_EQ(pixels.size(), 24u);
  for (size_t i = 0; i < 24; i += 4) EXPECT_EQ(pixels.substr(i, 4), "\x10\x20\x30\xFF") << i;
}

TEST_F(PicDecode, FailuresExitOneWithTheReason) {
  // The entry exists, so the failure comes from decoding and not from the lookup.
  dir_.Write("store/text.bmp", "not a picture");
  Magick({"-size", "2x2", "xc:red", "BMP3:" + store_ + "/red.bmp"});
  std::string out = dir_.Path("out.png");

  CommandResult missing = Decode("nope.bmp", out);
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("File not found 'nope.bmp'."), std::string::npos) << missing.err;

  CommandResult bad = Decode("text.bmp", out);
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("cannot decode picture 'text.bmp'"), std::string::npos) << bad.err;
  // Neither failed run so far may leave an output file.
  EXPECT_FALSE(vesqua::test::HostFileExists(out));

  // The entry itself is a good picture; just the output folder is absent.
  CommandResult unwritable = Decode("red.bmp", dir_.Path("no/such/out.png"));
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;

  CommandResult no_store = RunCommand({VESQUA_TOOL, "pic", "decode", dir_.Path("none"), "a", out});
  EXPECT_EQ(no_store.exit_code, 1);
}

}  // namespace
}  // namespace vesqua::graphics
