// The feed-mode MP3 decoder against the mpg123 command on the same file.
#include "platform/mp3_decoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_support.h"

namespace vesqua::platform {
namespace {

// Drains the decoder before feeding it again: Read repeats until it asks for more, then the next
// piece goes in. The loop ends on an error, or when more is wanted and the input is used up.
std::vector<int16_t> DecodeInPieces(Mp3Decoder& decoder, const std::string& mp3, size_t piece) {
  std::vector<int16_t> out;
  std::vector<int16_t> chunk(1000);
  size_t fed = 0;
  for (;;) {
    size_t written = 0;
    Mp3Decoder::Result r = decoder.Read(chunk.data(), chunk.size() * 2, &written);
    // Read counts in bytes, so written is halved to get samples. They are kept before the result
    // is looked at, so samples that come along with kNeedMore aren't lost.
    out.insert(out.end(), chunk.begin(), chunk.begin() + written / 2);
    if (r == Mp3Decoder::Result::kError) break;
    if (r == Mp3Decoder::Result::kNeedMore) {
      if (fed >= mp3.size()) break;
      // The last piece is cut to what is left: with 100 bytes remaining, a piece size of 333 feeds
      // 100.
      size_t n = std::min(piece, mp3.size() - fed);
      EXPECT_TRUE(decoder.Feed(mp3.data() + fed, n));
      fed += n;
    }
  }
  return out;
}

TEST(Mp3Decoder, MatchesTheMpg123CommandFedInAnyPieces) {
  for (const char* p : {"sox", "lame", "mpg123", "sh"}) {
    if (!test::HaveProgram(p)) GTEST_SKIP() << p << " missing";
  }
  test::TempDir dir;
  ASSERT_EQ(test::RunCommand({"sox", "-n", "-r", "44100", "-c", "2", dir.Path("a.wav"), "synth",
                              "1.5", "sine", "200", "sine", "700"})
                .exit_code,
            0);
  ASSERT_EQ(test::RunCommand({"lame", "--quiet", "-b", "160", dir.Path("a.wav"), dir.Path("a.mp3")})
                .exit_code,
            0);
  // With -s the command writes raw 16-bit samples to its standard output, which serve as the
  // reference.
  auto ref = test::RunCommand({"mpg123", "-q", "-s", dir.Path("a.mp3")});
  ASSERT_EQ(ref.exit_code, 0);
  std::vector<int16_t> want(ref.out.size() / 2);
  std::memcpy(want.data(), ref.out.data(), want.size() * 2);
  const std::string mp3 = test::ReadHostFile(dir.Path("a.mp3"));

  Mp3Decoder decoder;
  ASSERT_TRUE(decoder.Open(44100, 2));
  // Single bytes split every frame and its header, while the whole file at once tests the opposite
  // extreme. The Reset after each round keeps one run's leftovers out of the next.
  for (size_t piece : {size_t{333}, size_t{1}, mp3.size()}) {
    EXPECT_EQ(DecodeInPieces(decoder, mp3, piece), want) << piece;
    ASSERT_TRUE(decoder.Reset());
  }
  // Forced mono: the two channels mixed into one.
  ASSERT_TRUE(decoder.Open(44100, 1));
  // Mono has one sample where stereo has two, so half the count is expected. The mixed values
  // themselves aren't compared.
  EXPECT_EQ(DecodeInPieces(decoder, mp3, 4096).size(), want.size() / 2);
}

TEST(Mp3Decoder, GarbageGivesNothingAndClosedRefuses) {
  Mp3Decoder decoder;
  std::vector<int16_t> out(100);
  // Starts at 1 so that the zero below proves that Read sets it even when it fails.
  size_t written = 1;
  EXPECT_EQ(decoder.Read(out.data(), 200, &written), Mp3Decoder::Result::kError);
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(decoder.Feed("x", 1));
  EXPECT_FALSE(decoder.Open(44100, 3));
  ASSERT_TRUE(decoder.Open(22050, 1));
  std::string junk(20000, '\x5A');
  EXPECT_TRUE(decoder.Feed(junk.data(), junk.size()));
  Mp3Decoder::Result r = decoder.Read(out.data(), 200, &written);
  // Whether the decoder reports an error or asks for more is left open; it just must not claim
  // success or deliver samples.
  EXPECT_NE(r, Mp3Decoder::Result::kOk);
  EXPECT_EQ(written, 0u);
}

}  // namespace
}  // namespace vesqua::platform
