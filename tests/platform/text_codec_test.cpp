// CP932 literals, conversion at the host edge and character-boundary cuts.
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/debug_out.h"
#include "test_support.h"

namespace vesqua::platform {
namespace {

using test::U8;

TEST(TextCodec, NarrowLiteralsAreCp932Bytes) {
  // "データがありません。" as Windows code page 932 encodes it.
  const std::string expected(
      "\x83\x66\x81\x5B\x83\x5E\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42");
  EXPECT_EQ(std::string("データがありません。"), expected);
  EXPECT_EQ(std::string("表ソ能"), std::string("\x95\x5C\x83\x5C\x94\x5C"));
}

TEST(TextCodec, RoundTripKeepsBackslashTildeAndExtensions) {
  // 0x5C and 0x7E stay ASCII; NEC row 13 and IBM extensions convert.
  const std::string cp932("\\~\x87\x40\xFA\x40\x95\x5C");
  EXPECT_EQ(Cp932ToUtf8(cp932), U8(u8"\\~①ⅰ表"));
  EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(cp932)), cp932);
  // Pure ASCII skips the converter; beside a double-byte character every
  // ASCII byte goes through it, and both must agree.
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  EXPECT_EQ(Cp932ToUtf8(ascii + "表"), Cp932ToUtf8(ascii) + U8(u8"表"));
  EXPECT_EQ(Utf8ToCp932(ascii + U8(u8"表")), Utf8ToCp932(ascii) + "表");
}

TEST(TextCodec, UnconvertibleBecomesOneQuestionMark) {
  // 0x85 0x40 is an unassigned pair: one '?' for both bytes, then "A".
  EXPECT_EQ(Cp932ToUtf8("\x85\x40"
                        "A"),
            "?A");
  // A lead byte at the very end.
  EXPECT_EQ(Cp932ToUtf8("A\x83"), "A?");
  // Characters CP932 lacks, and a malformed UTF-8 byte.
  EXPECT_EQ(Utf8ToCp932(U8(u8"a\xF0\x9F\x98\x80"
                           u8"b")),
            "a?b");
  EXPECT_EQ(Utf8ToCp932("a\xC3"
                        "b"),
            "a?b");
}

TEST(TextCodec, CutNeverSplitsAPair) {
  const std::string text = "ab表c";  // a b 0x95 0x5C c
  EXPECT_EQ(Cp932CutLength(text, 10), 5u);
  EXPECT_EQ(Cp932CutLength(text, 4), 4u);
  EXPECT_EQ(Cp932CutLength(text, 3), 2u);
  EXPECT_EQ(Cp932CutLength(text, 0), 0u);
}

TEST(TextCodec, ExactConversionRefusesWhatWouldBecomeAQuestionMark) {
  std::string utf8 = "kept";
  EXPECT_TRUE(Cp932ToUtf8Exact("a?表", &utf8));
  EXPECT_EQ(utf8, test::U8(u8"a?表"));
  for (const char* bad : {"a\x80", "\xFD", "\x81\x20"}) {
    utf8 = "kept";
    EXPECT_FALSE(Cp932ToUtf8Exact(bad, &utf8)) << bad;
    EXPECT_EQ(utf8, "kept");
  }
}

TEST(DebugOut, CaptureSinkReceivesCp932Text) {
  ScopedDebugCapture capture;
  DebugOut("Initial Start\n");
  DebugOut("表示\n");
  EXPECT_EQ(capture.Text(), "Initial Start\n表示\n");
}

// A sink that fails the test when written after it was taken out.
class GuardedSink : public DebugSink {
 public:
  ~GuardedSink() override { alive_ = false; }
  void Write(std::string_view cp932) override {
    if (!alive_) failures_.fetch_add(1);
    bytes_ += cp932.size();
  }
  static std::atomic<int> failures_;

 private:
  std::atomic<bool> alive_{true};
  size_t bytes_ = 0;
};
std::atomic<int> GuardedSink::failures_{0};

TEST(DebugOut, SinkSwappedWhileTwoThreadsWrite) {
  ScopedDebugCapture quiet;  // what goes out between the swaps
  std::atomic<bool> done{false};
  std::thread writer([&] {
    while (!done) DebugOut("sound thread line\n");
  });
  for (int i = 0; i < 2000; ++i) {
    auto* sink = new GuardedSink;
    DebugSink* previous = SetDebugSink(sink);
    // Once the sink is taken out, no writer may still be inside it.
    SetDebugSink(previous);
    delete sink;
  }
  done = true;
  writer.join();
  EXPECT_EQ(GuardedSink::failures_.load(), 0);
}

}  // namespace
}  // namespace vesqua::platform
