// Face names resolved to Japanese font files, and the clear failure when the
// host has no Japanese font.
#include "platform/glyphs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "test_support.h"

namespace vesqua::platform {
namespace {

TEST(FindFontFile, JapaneseNamesReachTheFixedPitchIpaFonts) {
  ASSERT_TRUE(InitFonts());
  struct Case {
    const char* face;  // CP932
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
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir dir;
  struct Case {
    const char* font_dirs;
    const char* message;
  };
  const Case cases[] = {
      {"<dir>/usr/share/fonts/truetype/dejavu</dir>", "the matching font has no Japanese glyphs"},
      {"", "no font file matches"},
  };
  for (const Case& c : cases) {
    const std::string config = dir.Write(
        "fonts.conf", std::string("<?xml version=\"1.0\"?>\n<fontconfig>") + c.font_dirs +
                          "<cachedir>" + dir.Path("cache") + "</cachedir></fontconfig>\n");
    EXPECT_EXIT(
        {
          setenv("FONTCONFIG_FILE", config.c_str(), 1);
          std::string error;
          bool found = FindFontFile("ＭＳ ゴシック", &error).has_value();
          fprintf(stderr, "%s\n", error.c_str());
          _exit(found ? 0 : 3);
        },
        testing::ExitedWithCode(3),
        testing::HasSubstr(std::string("font \"ＭＳ ゴシック\": ") + c.message));
  }
}

}  // namespace
}  // namespace vesqua::platform
