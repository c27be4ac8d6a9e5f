// The scene through the real program's frame step, headless on the virtual
// clock: an animated sprite's captured frames follow its frame table, and
// two runs capture the same pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "graphics/surface32.h"
#include "program_runner.h"
#include "test_support.h"

namespace vesqua::app::test {
namespace {

using ::vesqua::test::CommandResult;
using ::vesqua::test::ReadHostFile;

constexpr int kFrames = 150;

// Three 16 x 16 frames, red, green and blue, each placing the sprite at
// (100, 100), shown for 160, 320 and 480 ms:
// 10, 20 and 30 frames of 16 ms.
const char kAnimated[] =
    "PIC CREATE BANK=1 SIZE=[48, 16]\n"
    "PIC FILL BANK=1 AREA=[0, 0, 16, 16] COLOR=[255, 0, 0]\n"
    "PIC FILL BANK=1 AREA=[16, 0, 16, 16] COLOR=[0, 255, 0]\n"
    "PIC FILL BANK=1 AREA=[32, 0, 16, 16] COLOR=[0, 0, 255]\n"
    "SPRITE MAKE NUMBER=0 BANK=1 ANIM=1 MODE=0 MASK=0 POS=[100, 100] AREA=[0, 0, 16, 16]\n"
    "SPRITE ADDANIM NUMBER=0 POS=[100, 100] AREA=[0, 0, 16, 16] TIME=160\n"
    "SPRITE ADDANIM NUMBER=0 POS=[100, 100] AREA=[16, 0, 16, 16] TIME=320\n"
    "SPRITE ADDANIM NUMBER=0 POS=[100, 100] AREA=[32, 0, 16, 16] TIME=480\n"
    "SPRITE STARTANIM NUMBER=0\n"
    "WAIT 100000\n";

class ProgramScene : public ::testing::Test {
 protected:
  // The sprite's colour in each captured frame ('r', 'g', 'b', '.' for
  // none of them, '?' without the capture) of one run.
  std::string Run(const std::string& cap) {
    std::string at;
    for (int k = 0; k < kFrames; ++k) at += (k ? "," : "") + std::to_string(k);
    CommandResult r =
        runner_.Run({"-W"}, {"VESQUA_CLOCK=virtual", "VESQUA_FRAMES=" + std::to_string(kFrames),
                             "VESQUA_CAPTURE=" + cap, "VESQUA_CAPTURE_AT=" + at});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(runner_.Boxes().empty()) << runner_.Boxes();
    std::string colours;
    for (int k = 0; k < kFrames; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "/%06d.png", k);
      graphics::Surface32 picture;
      if (!picture.Load(nullptr, (cap + name).c_str())) {
        colours += '?';
        continue;
      }
      const uint8_t* p = picture.PixelAt(108, 108);  // B, G, R
      colours += p[2] == 255 && !p[1] && !p[0]   ? 'r'
                 : p[1] == 255 && !p[2] && !p[0] ? 'g'
                 : p[0] == 255 && !p[2] && !p[1] ? 'b'
                                                 : '.';
    }
    return colours;
  }

  ProgramRunner runner_;
};

// The colour runs of `colours`, in order.
std::vector<std::pair<char, int>> Runs(const std::string& colours) {
  std::vector<std::pair<char, int>> runs;
  for (char c : colours) {
    if (runs.empty() || runs.back().first != c) runs.push_back({c, 0});
    ++runs.back().second;
  }
  return runs;
}

TEST_F(ProgramScene, AnAnimatedSpritesCapturesFollowItsFrameTable) {
  runner_.Start(kAnimated);
  const std::string colours = Run(runner_.dir().MakeFolder("cap0"));
  std::vector<std::pair<char, int>> runs = Runs(colours);
  // Before the script's first frame nothing is drawn; then the table from
  // its first frame on: red 10, green 20, blue 30, and round again.
  ASSERT_GE(runs.size(), 5u) << colours;
  size_t first = 0;
  while (first < runs.size() && runs[first].first != 'r') ++first;
  ASSERT_LT(first, runs.size()) << colours;
  for (size_t i = first; i < runs.size(); ++i) {
    EXPECT_NE(runs[i].first, '?') << colours;
    EXPECT_NE(runs[i].first, '.') << "a frame without the sprite after it showed: " << colours;
  }
  const char order[] = {'r', 'g', 'b'};
  const int length[] = {10, 20, 30};
  for (size_t i = first; i + 1 < runs.size(); ++i) {  // the last run is cut by the end
    const size_t step = (i - first) % 3;
    EXPECT_EQ(runs[i].first, order[step]) << colours;
    EXPECT_EQ(runs[i].second, length[step]) << "run " << i - first << ": " << colours;
  }
  EXPECT_EQ(colours, Run(runner_.dir().MakeFolder("cap1"))) << "a second run differs";
}

}  // namespace
}  // namespace vesqua::app::test
