// Engine paths onto host files: separators, double-byte names, letter case,
// folders that are not files, and safe replacement of written files.
#include "platform/host_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/text_codec.h"
#include "test_support.h"

namespace vesqua::platform {
namespace {

using test::ReadHostFile;
using test::TempDir;
using test::U8;

// Engine path (CP932) of a name below the temporary folder.
std::string Engine(const TempDir& dir, const std::string& cp932_rest) {
  return Utf8ToCp932(dir.path()) + "/" + cp932_rest;
}

TEST(EnginePath, SplitStepsOverTrailBytes) {
  bool absolute = false;
  auto parts = SplitEnginePath("\\bg/表\\ソ能.png", &absolute);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(absolute);
  EXPECT_EQ(parts[0], "bg");
  EXPECT_EQ(parts[1], "表");
  EXPECT_EQ(parts[2], "ソ能.png");
  EXPECT_EQ(SplitEnginePath("a//b/").size(), 2u);
}

TEST(EnginePath, FoldingLeavesTrailBytes) {
  // 瓜 = 0x89 0x5A and 越 = 0x89 0x7A: their trail bytes look like 'Z' and
  // 'z', so folding them would merge different names.
  EXPECT_EQ(FoldAsciiCase("abc瓜"), "ABC瓜");
  EXPECT_EQ(FoldAsciiCase("越"), "越");
  EXPECT_NE(FoldAsciiCase("瓜"), FoldAsciiCase("越"));
}

struct LookupCase {
  const char* engine;     // CP932, below the temporary folder
  const char8_t* expect;  // host name found, or null for none
};

TEST(EnginePath, FindsFilesIgnoringCaseAndSeparator) {
  TempDir dir;
  dir.Write(U8(u8"Script/BG/表.png"), "a");
  dir.Write(U8(u8"Script/ソ能.TXT"), "b");
  dir.Write(U8(u8"Script/data/x.bin"), "c");
  dir.MakeFolder(U8(u8"Script/Data.bin"));  // a folder named like a file
  dir.Write(U8(u8"Script/data.BIN"), "d");  // and a file of that name
  dir.Write(U8(u8"Script/瓜.txt"), "e");
  const LookupCase cases[] = {
      {"script/bg/表.png", u8"Script/BG/表.png"},
      {"SCRIPT\\Bg\\表.PNG", u8"Script/BG/表.png"},
      {"script\\ソ能.txt", u8"Script/ソ能.TXT"},
      {"script/DATA/X.BIN", u8"Script/data/x.bin"},
      {"script/data.bin", u8"Script/data.BIN"},
      {"script/bg", nullptr},           // a folder is never a file
      {"script/bg/表.png/x", nullptr},  // a file is never a folder
      {"script/ソ.txt", nullptr},
      {"script/越.txt", nullptr},  // only 瓜.txt exists
      {"script/瓜.TXT", u8"Script/瓜.txt"},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.engine);
    auto found = FindHostPath(Engine(dir, c.engine), PathKind::kFile);
    if (c.expect) {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, dir.Path(U8(c.expect)));
    } else {
      EXPECT_FALSE(found.has_value());
    }
  }
  EXPECT_TRUE(FolderExists(Engine(dir, "SCRIPT/bg")));
  EXPECT_FALSE(File::Open(Engine(dir, "script/BG"), FileMode::kRead).IsOpen());
}

TEST(EnginePath, NewFilesAreFoundAfterTheIndexWasRead) {
  TempDir dir;
  dir.Write("A.txt", "1");
  EXPECT_TRUE(FileExists(Engine(dir, "a.TXT")));
  EXPECT_FALSE(FileExists(Engine(dir, "b.txt")));
  dir.Write("B.TXT", "2");
  EXPECT_TRUE(FileExists(Engine(dir, "b.txt")));
}

TEST(HostFile, CreateReusesSpellingAndRefusesFolders) {
  TempDir dir;
  dir.Write("Save.DAT", "old");
  dir.MakeFolder("sub");
  File f = File::Open(Engine(dir, "save.dat"), FileMode::kWrite);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Write("new", 3), 3u);
  f.Close();
  EXPECT_EQ(ReadHostFile(dir.Path("Save.DAT")), "new");
  EXPECT_FALSE(File::Open(Engine(dir, "SUB"), FileMode::kWrite).IsOpen());
  EXPECT_FALSE(File::Open(Engine(dir, "missing/x"), FileMode::kWrite).IsOpen());
  ASSERT_TRUE(File::Open(Engine(dir, "表.txt"), FileMode::kWrite).IsOpen());
  EXPECT_TRUE(test::HostFileExists(dir.Path(U8(u8"表.txt"))));
}

TEST(HostFile, PositionalAndSequentialReads) {
  TempDir dir;
  dir.Write("f", "0123456789");
  File f = File::Open(Engine(dir, "F"), FileMode::kRead);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Size(), 10u);
  char buf[16] = {};
  EXPECT_EQ(f.ReadAt(buf, 4, 6), 4u);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(f.Tell(), 0);  // positional reads leave the position
  EXPECT_EQ(f.ReadAt(buf, 4, 20), 0u);
  EXPECT_EQ(f.Seek(-3, 2), 7);
  EXPECT_EQ(f.Read(buf, 16), 3u);
}

TEST(HostFile, CreateFoldersMakesOnlyWhatIsMissing) {
  TempDir dir;
  dir.MakeFolder("Data");
  EXPECT_TRUE(CreateFolders(Engine(dir, "data\\表/x")));
  EXPECT_TRUE(test::HostFileExists(dir.Path(U8(u8"Data/表/x"))));
  EXPECT_FALSE(test::HostFileExists(dir.Path("data")));
}

TEST(AtomicFileWriter, ReplacesOnlyOnCommit) {
  TempDir dir;
  dir.Write("value.txt", "old");
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(Engine(dir, "VALUE.txt")));
    EXPECT_TRUE(w.Write("half", 4));
    // Destroyed without Commit: the old file stays, no temporary remains.
  }
  EXPECT_EQ(ReadHostFile(dir.Path("value.txt")), "old");
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(Engine(dir, "value.txt")));
  EXPECT_TRUE(w.Write("new", 3));
  EXPECT_TRUE(w.Commit());
  EXPECT_EQ(ReadHostFile(dir.Path("value.txt")), "new");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicFileWriter, ShortWriteFailsAndKeepsTheOldFile) {
  TempDir dir;
  dir.Write("value.txt", "old");
  std::string path = Engine(dir, "value.txt");
  int result = test::RunWithFileSizeLimit(4, [&] {
    AtomicFileWriter w;
    if (!w.Open(path)) return 10;
    bool wrote = w.Write("0123456789", 10);
    bool committed = w.Commit();
    return (wrote ? 1 : 0) + (committed ? 2 : 0);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadHostFile(dir.Path("value.txt")), "old");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicFileWriter, FailsInReadOnlyFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir dir;
  dir.Write("ro/value.txt", "old");
  chmod(dir.Path("ro").c_str(), 0555);
  AtomicFileWriter w;
  EXPECT_FALSE(w.Open(Engine(dir, "ro/value.txt")));
  EXPECT_EQ(ReadHostFile(dir.Path("ro/value.txt")), "old");
}

}  // namespace
}  // namespace vesqua::platform
