// Folder stores, whole-entry loading, extraction and the data-file search.
#include "base/archive/store.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/context.h"
#include "base/exception_handle.h"
#include "platform/text_codec.h"
#include "test_support.h"

namespace vesqua::base {
namespace {

using test::TempDir;
using test::U8;

// The folder is made as "Script" and opened as "script", so these tests also rely on lookup that
// ignores case. The context holds the search path, which outlives a single test, so it is reset
// before and after.
class FolderStore : public testing::Test {
 protected:
  void SetUp() override {
    Context().Reset();
    dir_.Write("Script/_start.txt", "ten bytes!");
    dir_.Write("Script/bg/A.png", "png-bytes");
    dir_.Write(U8(u8"Script/表.png"), "hyou");
    // In CP932 the trail byte of this name is 0x5A, 'Z', and that of 越 is 0x7A, 'z'. Lowering the
    // case byte by byte would make the two names equal, so SelectReadAndSizes asks for both.
    dir_.Write(U8(u8"Script/瓜.txt"), "uri");
    dir_.Write("Script/empty.txt", "");
    store_ = OpenArchiveFolder(Engine("script").c_str());
  }
  void TearDown() override {
    ArchiveRelease(store_);
    Context().Reset();
  }
  std::string Engine(const std::string& rest) const {
    // The rest is added after the conversion because callers pass it in the engine's code page
    // already.
    return platform::Utf8ToCp932(dir_.path()) + "/" + rest;
  }

  TempDir dir_;
  Archive* store_ = nullptr;
};

TEST_F(FolderStore, SelectReadAndSizes) {
  EXPECT_EQ(ArchiveFolderPath(store_), Engine("script"));
  EXPECT_EQ(ArchiveHasEntry(store_, "BG\\a.PNG"), 1);
  EXPECT_EQ(ArchiveHasEntry(store_, "bg"), 0);  // a folder is not an entry
  EXPECT_EQ(ArchiveHasEntry(store_, "越.txt"), 0);
  EXPECT_EQ(ArchiveHasEntry(store_, "瓜.TXT"), 1);
  EXPECT_EQ(ArchiveEntrySize(store_, "bg/a.png"), 9u);
  // Nothing selects an entry by itself here: the calls above leave bg/a.png current, and the reads
  // below start at its first byte.
  EXPECT_EQ(store_->GetUnpackedSize(), 0u);
  char buf[9];
  EXPECT_EQ(store_->Read(buf, 4), 1);
  EXPECT_EQ(store_->Tell(), 4u);
  EXPECT_EQ(store_->Read(buf, 9), 0);  // only 5 bytes are left
  ArchiveEndEntry(store_);
  EXPECT_EQ(store_->GetPackedSize(), 0u);
  // A folder store has no directory table, so a table search misses even a name that exists, and
  // the count below is set to 0.
  EXPECT_EQ(store_->FindEntry(nullptr, 0, "bg/a.png"), -1);
  int count = 7;
  EXPECT_EQ(ArchiveGetTable(store_, &count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(FolderStore, LoadEntryAndText) {
  Block data = LoadArchiveEntry(store_, "_START.TXT");
  EXPECT_EQ(data.view(), "ten bytes!");
  Block text = LoadArchiveText(store_, "_start.txt");
  EXPECT_EQ(text.size(), 11u);
  EXPECT_EQ(text.chars()[10], '\0');
  EXPECT_STREQ(text.chars(), "ten bytes!");
  // The text form needs room for its NUL: 11 bytes are enough for ten characters and 10 bytes
  // throw. The raw form further down adds no NUL, so there 10 bytes are enough.
  char fits[11];
  EXPECT_EQ(LoadArchiveText(store_, "_start.txt", fits, sizeof fits), 11u);
  EXPECT_STREQ(fits, "ten bytes!");
  char small[10];
  EXPECT_THROW(LoadArchiveText(store_, "_start.txt", small, sizeof small), ExceptionHandle);
  char entry[10];
  EXPECT_EQ(LoadArchiveEntry(store_, "_start.txt", entry, sizeof entry), 10u);
  EXPECT_EQ(std::string(entry, 10), "ten bytes!");
}

TEST_F(FolderStore, MissingAndEmptyEntriesRaiseFileNotFound) {
  // An empty file and a folder raise the same error as a name that does not exist.
  for (const char* name : {"nothing.txt", "empty.txt", "bg"}) {
    SCOPED_TRACE(name);
    try {
      LoadArchiveEntry(store_, name);
      ADD_FAILURE() << "no error";
    } catch (const ExceptionHandle& e) {
      EXPECT_EQ(std::string(e.Message), std::string("File not found '") + name + "'.");
      EXPECT_EQ(e.Type, 0);
    }
  }
}

TEST_F(FolderStore, LongPathsHaveNoFixedLimit) {
  std::string deep;
  // The names add up to 10 * 9 + 20 * 10 = 290 characters, past the 260 of the Windows MAX_PATH.
  for (int i = 0; i < 30; ++i) deep += "folder_" + std::to_string(i) + "/";
  dir_.Write("Script/" + deep + "deep.txt", "deep");
  EXPECT_STREQ(LoadArchiveText(store_, (deep + "DEEP.txt").c_str()).chars(), "deep");
  // The folder already ends in '/', so no separator is added and the found name is the plain
  // joined text.
  ParseSearchPath(deep.c_str());
  std::string found;
  EXPECT_EQ(FindDataFile(store_, "deep.txt", &found), 1);
  EXPECT_EQ(found, deep + "deep.txt");
}

TEST_F(FolderStore, ExtractCodes) {
  std::string dest = Engine("out/a.png");
  test::TempDir().MakeFolder("x");
  // Extraction does not make folders, as the nofolder case below shows, so this one has to exist
  // first.
  dir_.MakeFolder("out");
  EXPECT_EQ(ArchiveExtract(store_, "bg/a.png", dest.c_str()), kExtractDone);
  EXPECT_EQ(test::ReadHostFile(dir_.Path("out/a.png")), "png-bytes");
  EXPECT_EQ(ArchiveExtract(store_, "bg/none.png", Engine("out/none.png").c_str()),
            kExtractNotFound);
  EXPECT_FALSE(test::HostFileExists(dir_.Path("out/none.png")));
  EXPECT_EQ(ArchiveExtract(store_, "bg/a.png", Engine("nofolder/a.png").c_str()),
            kExtractNoDestination);
  // A write that fails part way leaves no destination.
  std::string big = std::string(100000, 'b');
  dir_.Write("Script/big.bin", big);
  std::string full = Engine("out/big.bin");
  int code = test::RunWithFileSizeLimit(
      4096, [&] { return ArchiveExtract(store_, "big.bin", full.c_str()); });
  EXPECT_EQ(code, kExtractNoDestination);
  EXPECT_FALSE(test::HostFileExists(dir_.Path("out/big.bin")));
}

TEST(SearchPath, ParseDropsBlanksSkipsEmptiesAndAppendsSeparators) {
  Context().Reset();
  // Blanks go even from inside a name. The part between the two semicolons and the one after the
  // last are empty and not counted, which leaves three; pics/ keeps its own slash.
  EXPECT_EQ(ParseSearchPath("  bg chara ;pics/;;sys\\ ; \t"), 3);
  EXPECT_EQ(Context().search_path, (std::vector<std::string>{"bgchara\\", "pics/", "sys\\"}));
  // A 0x5C trail byte does not end a folder with a separator.
  EXPECT_EQ(ParseSearchPath("表"), 1);
  // The folder is the bytes 0x95 0x5C, and a second 0x5C follows as the separator.
  EXPECT_EQ(Context().search_path, (std::vector<std::string>{"表\\"}));
  // Parsing replaces the earlier list, so an empty text clears it.
  EXPECT_EQ(ParseSearchPath(""), 0);
  EXPECT_TRUE(Context().search_path.empty());
  Context().Reset();
}

TEST_F(FolderStore, FindDataFileOrder) {
  dir_.Write("Script/first/x.png", "1");
  dir_.Write("Script/second/x.png", "2");
  dir_.Write("Script/second/y.png", "3");
  ParseSearchPath("none;first;second");
  std::string found;
  EXPECT_EQ(FindDataFile(store_, "_start.txt", &found), 1);
  EXPECT_EQ(found, "_start.txt");  // the bare name comes first
  // The bare name misses, then "none", which does not exist, is passed over and "first" matches,
  // so the copy in "second" is not reached.
  EXPECT_EQ(FindDataFile(store_, "x.png", &found), 1);
  EXPECT_EQ(found, "first\\x.png");
  EXPECT_EQ(FindDataFile(store_, "y.png", &found), 1);
  EXPECT_EQ(found, "second\\y.png");
  EXPECT_EQ(FindDataFile(store_, "z.png", &found), 0);
  // A name with a separator never consults the search path.
  EXPECT_EQ(FindDataFile(store_, "sub/x.png", &found), 0);
  // The name is handed back as given although the result was 0.
  EXPECT_EQ(found, "sub/x.png");
  EXPECT_EQ(FindDataFile(store_, "second/y.png", &found), 1);
  // 表.png is a bare name (its trail byte is 0x5C), so the path is searched.
  ClearSearchPath();
  EXPECT_FALSE(HasPathSeparator("表.png"));
  EXPECT_EQ(FindDataFile(store_, "表.png", &found), 1);
  EXPECT_EQ(found, "表.png");
}

TEST(OpenArchive, RefusesMissingShortAndUnknownFiles) {
  TempDir dir;
  // The explicit length keeps the NUL bytes of the literal. The second byte is the version, here
  // 7, one past the highest that SafWriter describes.
  dir.Write("v7.saf", std::string("\x00\x07\x01\x00", 4) + std::string(64, '\0'));
  dir.Write("short.saf", std::string("\x00", 1));
  for (const char* name : {"v7.saf", "short.saf", "missing.saf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenArchive(platform::Utf8ToCp932(dir.Path(name)).c_str()), nullptr);
  }
}

TEST(StoreTool, CatAndExtractAgreeWithTheFiles) {
  TempDir dir;
  std::string bytes;
  // 13 is odd, so the low byte runs through all 256 values in every 256 steps. NUL and line-end
  // bytes are among them, so any text conversion on the way out would show.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 13);
  dir.Write(U8(u8"store/BG/表.bin"), bytes);
  dir.MakeFolder("dest");
  // The files on disk are BG and .bin; the tool is asked for bg and .BIN, with a backslash
  // between.
  auto cat = test::RunCommand({VESQUA_TOOL, "store", "cat", dir.Path("store"), U8(u8"bg\\表.BIN")});
  EXPECT_EQ(cat.exit_code, 0) << cat.err;
  EXPECT_EQ(cat.out, bytes);
  auto extract = test::RunCommand({VESQUA_TOOL, "store", "extract", dir.Path("store"),
                                   U8(u8"Bg/表.bin"), dir.Path("dest/x.bin")});
  EXPECT_EQ(extract.exit_code, 0) << extract.err;
  auto cmp = test::RunCommand({"cmp", dir.Path("dest/x.bin"), dir.Path(U8(u8"store/BG/表.bin"))});
  EXPECT_EQ(cmp.exit_code, 0) << cmp.out;
  auto missing = test::RunCommand({VESQUA_TOOL, "store", "cat", dir.Path("store"), "none.bin"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("File not found 'none.bin'."), std::string::npos);
  // The error goes to stderr, so a failed cat leaves stdout empty.
  EXPECT_TRUE(missing.out.empty());
  auto gone = test::RunCommand(
      {VESQUA_TOOL, "store", "extract", dir.Path("store"), "none.bin", dir.Path("dest/y.bin")});
  EXPECT_EQ(gone.exit_code, 1);
  auto nodest = test::RunCommand({VESQUA_TOOL, "store", "extract", dir.Path("store"),
                                  U8(u8"bg/表.bin"), dir.Path("no/y.bin")});
  // Code 2 stands for a destination that can't be written, apart from the 1 of a missing entry.
  EXPECT_EQ(nodest.exit_code, 2);
}

}  // namespace
}  // namespace vesqua::base
