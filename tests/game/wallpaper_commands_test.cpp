// SYSTEM WALLPAPER on the desktop's own setting, kept in a settings file of
// the test's (gsettings with its key-file back end).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_order.h"
#include "game/context.h"
#include "game_harness.h"
#include "platform/debug_out.h"
#include "platform/text_codec.h"
#include "platform/wallpaper.h"
#include "test_support.h"

namespace vesqua::game {
namespace {

using vesqua::test::GameHarness;
using vesqua::test::RunCommand;

// A 2 x 1 24-bit BMP.
std::string TinyBmp() {
  // 62 bytes are the 14 of the file header, the 40 of the info header and one row of 8: two pixels
  // of 3 bytes, padded to a multiple of four. Fields not set below stay zero, which for the
  // compression field means plain pixels.
  std::string b(62, '\0');
  auto* p = reinterpret_cast<uint8_t*>(b.data());
  p[0] = 'B';
  p[1] = 'M';
  base::StoreLe32(p + 2, 62);
  base::StoreLe32(p + 10, 54);
  base::StoreLe32(p + 14, 40);
  base::StoreLe32(p + 18, 2);
  base::StoreLe32(p + 22, 1);
  base::StoreLe16(p + 26, 1);
  base::StoreLe16(p + 28, 24);
  // Pixels start at 54 in the order blue, green, red, so 56 is the first pixel's red.
  p[56] = 0xFF;  // one red pixel, one black
  return b;
}

// Points gsettings at the test's folder for the test's lifetime.
class WallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip returns before anything is saved, so TearDown then finds an empty list and leaves the
    // environment alone.
    if (!vesqua::test::HaveProgram("gsettings")) GTEST_SKIP() << "no gsettings";
    for (const char* v : {"GSETTINGS_BACKEND", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* old = std::getenv(v);
      // The value is copied because the setenv calls below may invalidate getenv's pointer. An
      // unset variable is kept as nullopt, apart from one set to nothing, so TearDown can unset it
      // again.
      saved_.push_back({v, old ? std::optional<std::string>(old) : std::nullopt});
    }
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    setenv("XDG_CONFIG_HOME", dir_.MakeFolder("config").c_str(), 1);
    setenv("XDG_DATA_HOME", dir_.MakeFolder("data").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
  }
  // The answer is gsettings' printed form, with single quotes and a line end, which the expected
  // strings below therefore carry.
  static std::string Get(const char* key) {
    return RunCommand({"gsettings", "get", "org.gnome.desktop.background", key}).out;
  }

  vesqua::test::TempDir dir_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The steps build on each other: each run starts from the setting the run before left, and the
// last must bring back the two values read here.
TEST_F(WallpaperTest, SetSetRestore) {
  const std::string picture = Get("picture-uri");
  const std::string style = Get("picture-options");
  // Without a real first value the comparison at the end would prove nothing.
  ASSERT_FALSE(picture.empty());
  const std::string disk = dir_.Write("mine.bmp", TinyBmp());
  GameHarness harness;
  harness.Write("script/store_pic.bmp", TinyBmp());
  // Scripts are read as code page 932, so the UTF-8 host path is converted before it goes into
  // one.
  const std::string src = platform::Utf8ToCp932(disk);
  harness.Write("script/_start.txt", "SYSTEM WALLPAPER SRC=\"" + src + "\" MODE=1\n");
  EXPECT_EQ(harness.Run(), 0);
  EXPECT_EQ(Get("picture-uri"), "'file://" + disk + "'\n");
  EXPECT_EQ(Get("picture-options"), "'wallpaper'\n");

  harness.Write("script/_start.txt",
                "SYSTEM WALLPAPER SRC=\"" + src + "\" NAME=\"sub\\\\copy.txt\" MODE=2\n");
  EXPECT_EQ(harness.Run(), 0);
  // Of NAME only the title is used: the folder part goes and .txt becomes .bmp.
  const std::string copy = dir_.Path("data/vesqua/wallpaper/copy.bmp");
  EXPECT_EQ(vesqua::test::ReadHostFile(copy), TinyBmp());
  EXPECT_EQ(Get("picture-uri"), "'file://" + copy + "'\n");
  EXPECT_EQ(Get("picture-options"), "'stretched'\n");

  // A store picture becomes a BMP under its own title.
  harness.Write("script/_start.txt", "SYSTEM WALLPAPER SRC=\"store_pic.png\"\n");
  EXPECT_EQ(harness.Run(), 0);
  const std::string stored = dir_.Path("data/vesqua/wallpaper/store_pic.bmp");
  EXPECT_TRUE(vesqua::test::HostFileExists(stored));
  EXPECT_EQ(Get("picture-options"), "'centered'\n");

  // Giving the command twice in a row must leave the first values standing as well.
  harness.Write("script/_start.txt", "SYSTEM WALLPAPER SRC=\"\"\nSYSTEM WALLPAPER SRC=\"\"\n");
  EXPECT_EQ(harness.Run(), 0);
  EXPECT_EQ(Get("picture-uri"), picture);
  EXPECT_EQ(Get("picture-options"), style);
}

TEST(WallpaperServiceTest, WithoutADesktopNothingChanges) {
  GameHarness harness;
  auto none = platform::MakeWallpaper("null");
  // The context gets a bare pointer, so none has to live through the run.
  Context().wallpaper = none.get();
  platform::ScopedDebugCapture log;
  harness.Write("script/_start.txt", "SYSTEM WALLPAPER SRC=\"\"\nSYSTEM WALLPAPER SRC=\"x.bmp\"\n");
  EXPECT_EQ(harness.Run(), 0);
  EXPECT_NE(log.Text().find("SYSTEM WALLPAPER: not supported"), std::string::npos);
}

}  // namespace
}  // namespace vesqua::game
