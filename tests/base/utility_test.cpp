// The shared helpers.
#include "base/utility.h"

#include <gtest/gtest.h>

#include "base/context.h"
#include "platform/debug_out.h"
#include "test_support.h"

namespace vesqua::base {
namespace {

// Pins down the results callers get from the small shared helpers, edge cases first: range ends,
// empty or negative counts, null arguments and buffers that fit exactly. The expectations are
// literal values, so a changed helper shows up as a changed number or string. The tests do not
// build on one another; the random state lives in the shared context, so this test resets it
// before drawing.
TEST(Random, SequenceAfterSeedOne) {
  Context().Reset();
  EXPECT_EQ(Random(), 41);  // the initial state is 1 as well
  SeedRandom(1);
  EXPECT_EQ(Random(), 41);
  EXPECT_EQ(Random(), 18467);
  EXPECT_EQ(Random(), 6334);
  SeedRandom(0xFFFFFFFFu);  // wraps modulo 2^32
  int v = Random();
  EXPECT_GE(v, 0);
  EXPECT_LE(v, 32767);
}

TEST(IsSjisLeadByte, Ranges) {
  for (int c : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(IsSjisLeadByte(c)) << c;
  for (int c : {0x00, 0x5C, 0x80, 0xA0, 0xDF, 0xFD, 0xFF}) EXPECT_FALSE(IsSjisLeadByte(c)) << c;
  // Where char is signed, 0x95 arrives as -107, so the helper has to reduce its argument to a byte
  // before comparing ranges.
  EXPECT_TRUE(IsSjisLeadByte(static_cast<char>(0x95)));  // signed char input
}

TEST(FindRectAt, EdgesAndCounts) {
  // The four numbers are left, top, right, bottom. Left and top belong to the rectangle, right and
  // bottom do not: (10, 5) misses the first but lies in the second, as 5 <= 10 < 20.
  const Rect rects[] = {{0, 0, 10, 10}, {5, 5, 20, 20}};
  EXPECT_EQ(FindRectAt(rects, 2, 0, 0), 0);
  EXPECT_EQ(FindRectAt(rects, 2, 9, 9), 0);     // first match wins
  EXPECT_EQ(FindRectAt(rects, 2, 10, 5), 1);    // right edge of the first is outside
  EXPECT_EQ(FindRectAt(rects, 2, 20, 19), -1);  // right edge
  EXPECT_EQ(FindRectAt(rects, 2, 19, 20), -1);  // bottom edge
  EXPECT_EQ(FindRectAt(rects, 0, 1, 1), -1);
  EXPECT_EQ(FindRectAt(rects, -1, 1, 1), -1);
}

TEST(FindSubstringNoCase, Cases) {
  const char* text = "abc.png and ABC.PNG";
  // The match is a pointer into the text itself. An exact-case search would give text + 14
  // instead.
  EXPECT_EQ(FindSubstringNoCase(text, "C.PNG"), text + 2);
  EXPECT_EQ(FindSubstringNoCase(text, ""), text);
  EXPECT_EQ(FindSubstringNoCase(text, "xyz"), nullptr);
  EXPECT_EQ(FindSubstringNoCase("ab", "abc"), nullptr);
  const char* short_text = "ab";
  EXPECT_EQ(FindSubstringNoCase(short_text, "AB"), short_text);
}

// For each part, null keeps what the path has, "" removes it and other text replaces it. A missing
// dot before the extension or separator after the folder is added.
struct PathCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
  const char* expect;
};

TEST(ReplacePathParts, Table) {
  const PathCase cases[] = {
      {"/opt/game/vesqua", nullptr, nullptr, nullptr, ".ini", "/opt/game/vesqua.ini"},
      {"/opt/game/vesqua.exe", nullptr, nullptr, nullptr, ".ini", "/opt/game/vesqua.ini"},
      {"C:\\Game\\vesqua.exe", nullptr, nullptr, nullptr, "ini", "C:\\Game\\vesqua.ini"},
      {"/opt/game/vesqua", nullptr, nullptr, "", "", "/opt/game/"},
      {"C:\\Game\\vesqua.exe", nullptr, nullptr, "", "", "C:\\Game\\"},
      {"/opt/game/bg01.png", "", "", nullptr, "", "bg01"},
      {"/opt/game/a.tar.gz", nullptr, nullptr, nullptr, nullptr, "/opt/game/a.tar.gz"},
      // The trail byte of 表 is 0x5C: not a separator.
      {"data\\表.txt", nullptr, nullptr, "x", nullptr, "data\\x.txt"},
      {"表", nullptr, "dir", nullptr, ".png", "dir/表.png"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ReplacePathParts(c.path, c.drive, c.dir, c.name, c.ext), c.expect);
  }
}

TEST(SwapMemory, WordsThenBytes) {
  // Seven bytes are no multiple of a 2, 4 or 8 byte word, so a tail remains to swap bytewise. The
  // terminators are outside the count and stay put.
  char a[] = "0123456", b[] = "abcdefg";
  SwapMemory(a, b, 7);
  EXPECT_STREQ(a, "abcdefg");
  EXPECT_STREQ(b, "0123456");
  SwapMemory(a, b, 0);
  EXPECT_STREQ(a, "abcdefg");
}

TEST(LoadWholeFile, MissingFitsAndTooSmall) {
  // 77 is a marker: a failed load must leave the caller's size untouched.
  size_t size = 77;
  char buffer[8];
  EXPECT_FALSE(LoadWholeFile("/nonexistent/file.bin"));
  EXPECT_FALSE(LoadWholeFile("/nonexistent/file.bin", buffer, sizeof buffer, &size));
  EXPECT_EQ(size, 77u);
  test::TempDir dir;
  dir.Write("f.bin", "hello");
  dir.Write("empty.bin", "");
  std::string name = dir.Path("F.BIN");
  Block data = LoadWholeFile(name.c_str());
  ASSERT_TRUE(data);
  EXPECT_EQ(data.view(), "hello");
  Block empty = LoadWholeFile(dir.Path("empty.bin").c_str());
  EXPECT_TRUE(empty);  // loaded, of size 0
  EXPECT_EQ(empty.size(), 0u);
  char small[4];
  EXPECT_FALSE(LoadWholeFile(name.c_str(), small, sizeof small, &size));
  EXPECT_EQ(size, 77u);
  // Exactly five bytes for five, with no terminator added, hence the explicit length below.
  char fits[5];
  EXPECT_TRUE(LoadWholeFile(name.c_str(), fits, sizeof fits, &size));
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::string(fits, 5), "hello");
  // A folder is not a file.
  EXPECT_FALSE(LoadWholeFile(dir.path().c_str()));
}

TEST(DebugPrintf, CutsAt127BytesOnACharacterBoundary) {
  platform::ScopedDebugCapture capture;
  DebugPrintf("DirectX=%X\n", 0x700);
  EXPECT_EQ(capture.Text(), "DirectX=700\n");
  capture.Clear();
  std::string text = "x";
  // Two bytes per character: 1 + 70 * 2 = 141 bytes, well past the cut.
  for (int i = 0; i < 70; ++i) text += "能";
  DebugPrintf("%s", text.c_str());
  EXPECT_EQ(capture.Text(), text.substr(0, 127));  // "x" + 63 characters
  // A cut line keeps its line end within the 127 bytes: "x" + 62 characters
  // leave room for either end.
  for (const std::string end : {"\n", "\r\n"}) {
    capture.Clear();
    DebugPrintf("%s%s", text.c_str(), end.c_str());
    EXPECT_EQ(capture.Text(), text.substr(0, 125) + end);
  }
  capture.Clear();
  DebugPrintf("%s\n", std::string(126, 'a').c_str());  // 127 bytes: not cut
  EXPECT_EQ(capture.Text(), std::string(126, 'a') + "\n");
}

struct Counted {
  // Starting at 2 keeps a single release (1) distinct from a double one (0).
  int refs = 2;
  void Release() { --refs; }
};

TEST(Holders, ReleaseAndAssign) {
  Counted a, b;
  Counted* held = &a;
  AssignReleasing(held, &a);  // the same object is not released
  EXPECT_EQ(a.refs, 2);
  // The old object is released, while the new one's count stays at 2: the holder takes over a
  // reference and adds none.
  AssignReleasing(held, &b);
  EXPECT_EQ(a.refs, 1);
  EXPECT_EQ(held, &b);
  ReleaseAndNull(held);
  EXPECT_EQ(b.refs, 1);
  EXPECT_EQ(held, nullptr);
  ReleaseAndNull(held);  // null is fine
  int* p = new int(3);
  DeleteAndNull(p);
  EXPECT_EQ(p, nullptr);
}

}  // namespace
}  // namespace vesqua::base
