// The picture commands in the vesqua program with the plain raster forms
// (-M), the virtual clock and captured frames: a cross-fade's and a rule
// wipe's frames pixel for pixel, a character wipe that never lets the
// background through, FADE's brightness frame by frame, and a bank built
// from the screen and saved.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine_run.h"
#include "graphics/surface32.h"
#include "test_support.h"

namespace vesqua::e2e {
namespace {

using Rgb = std::array<int, 3>;
constexpr int kW = 800, kH = 600;
constexpr int kFrames = 60;

// Integer blend with 256 as full weight: M256(256, x) is x exactly, and fractions are cut off, so
// M256(128, 255) is 127.
int M256(int a, int x) {
  return a * x / 256;
}

class PicturesE2e : public ::testing::Test {
 protected:
  // `name` is a path below game/, and `colour` returns 0xRRGGBB for a pixel.
  void Picture(const std::string& name, int w, int h,
               const std::function<uint32_t(int32_t, int32_t)>& colour) const {
    run_.WriteGameFile(name, ::vesqua::test::BmpBytes(w, h, colour));
  }
  void Solid(const std::string& name, int w, int h, uint32_t colour) const {
    Picture(name, w, h, [colour](int32_t, int32_t) { return colour; });
  }
  // Runs the game with -M, capturing frames 0 to `captures` - 1.
  std::vector<Frame> Play(const std::string& script, int captures = kFrames) {
    run_.Start(script);
    RunOptions options;
    options.args = {"-M", "-S"};  // no sound: no system sounds needed
    // The run goes on for 20 frames after the last default capture, so those captures don't depend
    // on how it ends.
    options.frames = kFrames + 20;
    for (int f = 0; f < captures; ++f) options.capture_at.push_back(f);
    // The checks here are EXPECT because ASSERT can't be used in a function that returns a value.
    const auto r = run_.Run(options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(run_.Boxes(), "");
    std::vector<Frame> frames;
    // A frame that wasn't captured still takes its place as an invalid one, so an index is always
    // a frame number.
    for (int f = 0; f < captures; ++f) frames.push_back(run_.Captured(f));
    return frames;
  }
  // The first frame from which `steps` consecutive frames each pass
  // matches(frame, step); -1 when there is none.
  static int FindRun(const std::vector<Frame>& frames, int steps,
                     const std::function<bool(const Frame&, int)>& matches) {
    // With fewer frames than `steps` the loop never starts and the result is -1.
    for (int start = 0; start + steps <= static_cast<int>(frames.size()); ++start) {
      int k = 0;
      while (k < steps && frames[start + k].Valid() && matches(frames[start + k], k)) ++k;
      if (k == steps) return start;
    }
    return -1;
  }

  // googletest builds a new fixture for each test, so no game files or captures carry over.
  EngineRun run_;
};

TEST_F(PicturesE2e, ACrossFadeShowsEachLevelInConsecutiveFrames) {
  Solid("script/data/red.bmp", kW, kH, 0xFF0000);
  Solid("script/data/blue.bmp", kW, kH, 0x0000FF);
  const auto frames = Play(
      "BG LOAD FILE=\"red\"\nREFRESH\nREFRESH\nBG LOAD FILE=\"blue\" FADE=2 TIME=0\nWAIT 2000\n");
  ASSERT_TRUE(frames[0].Valid());
  ASSERT_EQ(frames[0].width, kW);
  // The 17 steps are levels 0, 16, ... 256. Step 0 is plain red like the frames before it, so only
  // the last red frame can start the run: the next one must already be {239, 0, 15}.
  const int start = FindRun(frames, 17, [](const Frame& f, int k) {
    const int level = 16 * k;
    const Rgb expected{M256(256 - level, 255), 0, M256(level, 255)};
    return f.At(400, 300) == expected && f.At(5, 595) == expected;
  });
  ASSERT_GE(start, 0);
  EXPECT_EQ(frames[start + 8].At(10, 10), (Rgb{127, 0, 127}));
  EXPECT_EQ(frames[start + 17].At(10, 10), (Rgb{0, 0, 255}));
}

TEST_F(PicturesE2e, ARuleWipeShowsTheNewPictureWhereTheRuleAllows) {
  Solid("script/data/red.bmp", kW, kH, 0xFF0000);
  Solid("script/data/green.bmp", kW, kH, 0x00FF00);
  // The rule's value is the column modulo 256, so one row of a frame is enough to check the wipe.
  Picture("script/system/rule1.bmp", kW, kH, [](int32_t x, int32_t) { return uint32_t(x % 256); });
  const auto frames = Play(
      "BG LOAD FILE=\"red\"\nREFRESH\nREFRESH\nBG LOAD FILE=\"green\" FADE=3 TIME=0\nWAIT 2000\n");
  const int start = FindRun(frames, 17, [](const Frame& f, int k) {
    const int level = 16 * k;
    for (int x = 0; x < kW; ++x) {
      // At step 1 the level is 16 and columns 240 to 255 of each 256 are green; at step 0 none
      // are, at step 16 all.
      const Rgb expected = x % 256 >= 256 - level ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
      if (f.At(x, 100) != expected) return false;
    }
    return true;
  });
  ASSERT_GE(start, 0);
}

TEST_F(PicturesE2e, ACharacterWipeNeverShowsTheBackgroundThroughIt) {
  Solid("script/data/green.bmp", kW, kH, 0x00FF00);
  Solid("script/data/c1.bmp", 200, 200, 0xFF0000);
  Solid("script/data/c2.bmp", 200, 200, 0x0000FF);
  Picture("script/system/rule1.bmp", kW, kH, [](int32_t x, int32_t) { return uint32_t(x % 256); });
  const auto frames = Play(
      "BG LOAD FILE=\"green\"\nCHARA LOAD FILE=\"c1\" POS=[300, 200]\nREFRESH\n"
      "CHARA LOAD FILE=\"c2\" POS=[300, 200] FADE=3 TIME=0\nWAIT 2000\n");
  int mixed = 0;
  // The check starts at frame 0, so the very first capture must already show a character over the
  // green.
  for (int f = 0; f < kFrames; ++f) {
    ASSERT_TRUE(frames[f].Valid()) << f;
    bool red = false, blue = false;
    for (int y = 200; y < 400; y += 7) {
      for (int x = 300; x < 500; x += 3) {
        const Rgb p = frames[f].At(x, y);
        ASSERT_NE(p, (Rgb{0, 255, 0})) << "frame " << f << " at " << x << ", " << y;
        red |= p == Rgb{255, 0, 0};
        blue |= p == Rgb{0, 0, 255};
      }
    }
    mixed += red && blue;
  }
  // The square is 200 columns wide while the rule's values repeat after 256, so some steps show
  // one colour only. Hence a lower bound and not an exact count.
  EXPECT_GE(mixed, 10);  // the wipe's steps show both
}

TEST_F(PicturesE2e, ABlackoutDarkensTheScreenFrameByFrame) {
  const Rgb s{200, 100, 50};
  Solid("script/data/scene.bmp", kW, kH, 0xC86432);
  const auto frames =
      Play("BG LOAD FILE=\"scene\"\nREFRESH\nREFRESH\nFADE BLACKOUT TIME=32\nWAIT 2000\n");
  // Level 256 falls by 8 a frame and reaches 0 at step 32, which makes 33 frames with the
  // untouched scene as step 0. Step 1 is level 248: {193, 96, 48}.
  const int start = FindRun(frames, 33, [&s](const Frame& f, int k) {
    const int level = 256 - 8 * k;
    return f.At(400, 300) == Rgb{M256(level, s[0]), M256(level, s[1]), M256(level, s[2])};
  });
  ASSERT_GE(start, 0);
  // The steps come right after the scene, and black stays after them.
  EXPECT_EQ(frames[start - 1].At(400, 300), s);
  EXPECT_EQ(frames[start + 33].At(400, 300), (Rgb{0, 0, 0}));
}

TEST_F(PicturesE2e, ABankBuiltFromTheScreenIsSaved) {
  // Red holds the column and blue the row, so a copied pixel tells where on the screen it came
  // from.
  Picture("script/data/scene.bmp", kW, kH,
          [](int32_t x, int32_t y) { return uint32_t(x % 256) << 16 | uint32_t(y % 256); });
  // No frames are captured, but Play still checks the exit code and the box log.
  Play(
      "BG LOAD FILE=\"scene\"\nPIC CREATE BANK=3 SIZE=[100, 50]\n"
      "PIC FILL BANK=3 AREA=[0, 0, 50, 50] COLOR=[1, 2, 3]\n"
      "PIC COPY BANK=3 SRCBANK=-1 POS=[50, 0] SRCAREA=[10, 20, 50, 50]\n"
      "PIC SAVE BANK=3 FILE=\"shots/bank\"\n",
      0);
  graphics::Surface32 saved;
  ASSERT_TRUE(saved.Load(nullptr, run_.dir().Path("bin/shots/bank.bmp").c_str()));
  ASSERT_EQ(saved.Width(), 100);
  for (int y = 0; y < 50; y += 7) {
    for (int x = 0; x < 100; x += 3) {
      const uint8_t* p = saved.PixelAt(x, y);
      // The surface keeps its bytes as blue, green, red, so they are read in reverse.
      const Rgb got{p[2], p[1], p[0]};
      // The right half is copied from screen position (10, 20): bank pixel (60, 7) comes from (20,
      // 27) and must be {20, 0, 27}.
      const Rgb expected = x < 50 ? Rgb{1, 2, 3} : Rgb{x - 50 + 10, 0, y + 20};
      ASSERT_EQ(got, expected) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace vesqua::e2e
