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
  // The folder name is a host path in UTF-8 while engine functions take CP932, so only this part
  // is converted. cp932_rest is appended as it stands, so callers must pass CP932 bytes already,
  // as the plain literals in these tests are.
  return Utf8ToCp932(dir.path()) + "/" + cp932_rest;
}

// In CP932, 表 is 0x95 0x5C and ソ is 0x83 0x5C, so both end in the byte of a backslash. A splitter
// that looked at single bytes would cut both names apart. The leading separator only sets the flag
// and adds no empty part, which leaves three.
TEST(EnginePath, SplitStepsOverTrailBytes) {
  bool absolute = false;
  auto parts = SplitEnginePath("\\bg/表\\ソ能.png", &absolute);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(absolute);
  EXPECT_EQ(parts[0], "bg");
  EXPECT_EQ(parts[1], "表");
  EXPECT_EQ(parts[2], "ソ能.png");
  // Doubled and trailing separators add no empty parts either, so this gives just "a" and "b".
  EXPECT_EQ(SplitEnginePath("a//b/").size(), 2u);
}

TEST(EnginePath, FoldingLeavesTrailBytes) {
  // 瓜 = 0x89 0x5A and 越 = 0x89 0x7A: their trail bytes look like 'Z' and
  // 'z', so folding them would merge different names.
  EXPECT_EQ(FoldAsciiCase("abc瓜"), "ABC瓜");
  EXPECT_EQ(FoldAsciiCase("越"), "越");
  EXPECT_NE(FoldAsciiCase("瓜"), FoldAsciiCase("越"));
}

// Shared by two lookup tests. A null expect works only in the first one, which checks for it; the
// spelling test passes expect on unconditionally.
struct LookupCase {
  const char* engine;     // CP932, below the temporary folder
  const char8_t* expect;  // host name found, or null for none
};

TEST(EnginePath, FindsFilesIgnoringCaseAndSeparator) {
  TempDir dir;
  dir.Write(U8(u8"Script/BG/表.png"), "a");
  dir.Write(U8(u8"Script/ソ能.TXT"), "b");
  dir.Write(U8(u8"Script/data/x.bin"), "c");
  // This folder and the file written next differ only in letter case, so the host file system must
  // tell case apart. "Data.bin" also sorts before "data.BIN", so a lookup that stopped at the
  // first match without checking its kind would end at the folder.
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
      // An assertion, because the next line would otherwise dereference an empty optional.
      ASSERT_TRUE(found.has_value());
      // The result must carry the spelling on disk, not the one asked for: "SCRIPT\\Bg\\表.PNG" has
      // to come back as "Script/BG/表.png".
      EXPECT_EQ(*found, dir.Path(U8(c.expect)));
    } else {
      EXPECT_FALSE(found.has_value());
    }
  }
  EXPECT_TRUE(FolderExists(Engine(dir, "SCRIPT/bg")));
  // A POSIX open for reading succeeds on a folder, so File::Open has to refuse it by kind and
  // can't rely on the host call failing.
  EXPECT_FALSE(File::Open(Engine(dir, "script/BG"), FileMode::kRead).IsOpen());
}

TEST(EnginePath, NewFilesAreFoundAfterTheIndexWasRead) {
  TempDir dir;
  dir.Write("A.txt", "1");
  EXPECT_TRUE(FileExists(Engine(dir, "a.TXT")));
  // This miss comes after the folder has been read once. If the miss or the old listing were
  // remembered for good, the file added on the next line would stay invisible.
  EXPECT_FALSE(FileExists(Engine(dir, "b.txt")));
  dir.Write("B.TXT", "2");
  EXPECT_TRUE(FileExists(Engine(dir, "b.txt")));
}

// The name literals in the loop are split after the escape because a hex escape takes every hex
// digit that follows, and the "b" would become part of it.
TEST(EnginePath, UnconvertibleBytesNeverMatchAQuestionMark) {
  TempDir dir;
  dir.Write("a?b.txt", "q");
  // Bait for the folder checks below: a lone 0x80 turned into "?" would find this folder.
  dir.MakeFolder("?");
  // 0x80 and 0xFD have no character in CP932: iconv would make them "?".
  for (const char* name : {"a\x80"
                           "b.txt",
                           "A\xFD"
                           "B.TXT"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FileExists(Engine(dir, name)));
    // Writing is the dangerous direction: a name converted to "a?b.txt" would empty an unrelated
    // file. The read of that file further down shows that it still holds "q".
    EXPECT_FALSE(File::Open(Engine(dir, name), FileMode::kWrite).IsOpen());
  }
  EXPECT_FALSE(FolderExists(Engine(dir, "\x80")));
  EXPECT_FALSE(CreateFolders(Engine(dir, "new/\x80/x")));
  // Only the unconvertible part is checked here. The test leaves open whether "new" itself was
  // made before the call failed.
  EXPECT_FALSE(test::HostFileExists(dir.Path("new/?")));
  EXPECT_EQ(ReadHostFile(dir.Path("a?b.txt")), "q");
  EXPECT_TRUE(FileExists(Engine(dir, "A?B.txt")));  // a real "?" still matches
}

// Sorted order is byte order, where capitals come first: 'P' is 0x50 and 'p' is 0x70, then 'I'
// (0x49) comes before 'i' (0x69). Without a fixed order, the file found would depend on how the
// host happens to list the folder. The three names can exist side by side only where the file
// system tells case apart.
TEST(EnginePath, ExactSpellingWinsElseTheFirstInSortedOrder) {
  TempDir dir;
  for (const char* name : {"pic.png", "Pic.PNG", "PIC.png"}) dir.Write(name, name);
  const LookupCase cases[] = {
      {"pic.png", u8"pic.png"},
      {"Pic.PNG", u8"Pic.PNG"},
      {"PIC.png", u8"PIC.png"},
      {"pIc.Png", u8"PIC.png"},  // "PIC.png" < "Pic.PNG" < "pic.png"
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.engine);
    // An empty optional never equals a string, so a failed lookup fails here without a separate
    // check.
    EXPECT_EQ(FindHostPath(Engine(dir, c.engine), PathKind::kFile), dir.Path(U8(c.expect)));
  }
}

TEST(HostFile, CreateReusesSpellingAndRefusesFolders) {
  TempDir dir;
  dir.Write("Save.DAT", "old");
  dir.MakeFolder("sub");
  // The existing "Save.DAT" must be opened and emptied, not joined by a second file named
  // "save.dat".
  File f = File::Open(Engine(dir, "save.dat"), FileMode::kWrite);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Write("new", 3), 3u);
  // Closed before the file is read back, so the check doesn't depend on when written bytes reach
  // the host.
  f.Close();
  EXPECT_EQ(ReadHostFile(dir.Path("Save.DAT")), "new");
  EXPECT_FALSE(File::Open(Engine(dir, "SUB"), FileMode::kWrite).IsOpen());
  // Opening for writing creates a file but no folders; a missing parent makes it fail.
  EXPECT_FALSE(File::Open(Engine(dir, "missing/x"), FileMode::kWrite).IsOpen());
  // The File is a temporary that is gone at the end of this statement. Opening alone must create
  // the file, under its UTF-8 name.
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
  // The arguments are buffer, count and offset: four bytes from offset 6 are the last four of ten.
  EXPECT_EQ(f.ReadAt(buf, 4, 6), 4u);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(f.Tell(), 0);  // positional reads leave the position
  EXPECT_EQ(f.ReadAt(buf, 4, 20), 0u);
  // Origin 2 counts from the end, so 10 - 3 gives position 7. The next read asks for 16 bytes but
  // gets only the three that are left.
  EXPECT_EQ(f.Seek(-3, 2), 7);
  EXPECT_EQ(f.Read(buf, 16), 3u);
}

TEST(HostFile, CreateFoldersMakesOnlyWhatIsMissing) {
  TempDir dir;
  dir.MakeFolder("Data");
  EXPECT_TRUE(CreateFolders(Engine(dir, "data\\表/x")));
  EXPECT_TRUE(test::HostFileExists(dir.Path(U8(u8"Data/表/x"))));
  // The existing "Data" must serve for "data"; a second folder differing only in case would split
  // the tree.
  EXPECT_FALSE(test::HostFileExists(dir.Path("data")));
}

TEST(AtomicFileWriter, ReplacesOnlyOnCommit) {
  TempDir dir;
  dir.Write("value.txt", "old");
  {
    AtomicFileWriter w;
    // Opened under another spelling, so the entry count at the end also shows that no separate
    // "VALUE.txt" was made.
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
  // The second writer is still alive here, so Commit itself must have left nothing but the target;
  // its destructor can't have tidied up yet.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicFileWriter, ShortWriteFailsAndKeepsTheOldFile) {
  TempDir dir;
  dir.Write("value.txt", "old");
  std::string path = Engine(dir, "value.txt");
  // The outcome is packed into one number: 10 if Open failed, otherwise 1 for an accepted write
  // plus 2 for a successful commit. Only 0 passes, meaning that the file opened but both later
  // steps reported failure.
  int result = test::RunWithFileSizeLimit(4, [&] {
    AtomicFileWriter w;
    if (!w.Open(path)) return 10;
    bool wrote = w.Write("0123456789", 10);
    // Called even though the write failed: the writer must remember the failure and refuse, or
    // four bytes of the ten would replace the old file.
    bool committed = w.Commit();
    return (wrote ? 1 : 0) + (committed ? 2 : 0);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadHostFile(dir.Path("value.txt")), "old");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

// Replaces `engine` with `bytes` through an AtomicFileWriter.
bool WriteAtomically(const std::string& engine, const std::string& bytes) {
  AtomicFileWriter w;
  // Stops at the first step that fails. The writer is then destroyed uncommitted, before the
  // caller looks at the file.
  return w.Open(engine) && w.Write(bytes.data(), bytes.size()) && w.Commit();
}

TEST(AtomicFileWriter, ReplacedFilesKeepTheirMode) {
  TempDir dir;
  struct Case {
    const char* name;
    mode_t mode;
  };
  for (const Case c : {Case{"secret.dat", 0600}, Case{"run.sh", 0755}, Case{"shared.txt", 0664}}) {
    SCOPED_TRACE(c.name);
    const std::string host = dir.Write(c.name, "old");
    // chmod sets the exact mode, untouched by the umask. 0664 is the telling case: a replacement
    // file merely created under a umask of 022 would end up as 0644.
    ASSERT_EQ(chmod(host.c_str(), c.mode), 0);
    ASSERT_TRUE(WriteAtomically(Engine(dir, c.name), "new"));
    struct stat st;
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(ReadHostFile(host), "new");
  }
  ASSERT_TRUE(WriteAtomically(Engine(dir, "fresh.txt"), "x"));
  struct stat st;
  ASSERT_EQ(stat(dir.Path("fresh.txt").c_str(), &st), 0);
  // With no earlier file to copy a mode from, the result is 0644.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Renaming a new file over the link's own name would turn the link into a plain file and leave the
// target old. The writer therefore has to follow the whole chain first, even to a target that
// doesn't exist yet. The link texts are relative, so they count from the folder holding the link,
// not from the working directory.
TEST(AtomicFileWriter, WritesThroughASymbolicLinkToItsTarget) {
  TempDir dir;
  dir.Write("data/real.ini", "old");
  ASSERT_EQ(symlink("data/real.ini", dir.Path("game.ini").c_str()), 0);
  ASSERT_EQ(symlink("game.ini", dir.Path("chain.ini").c_str()), 0);  // a link to the link
  ASSERT_EQ(symlink("data/missing.ini", dir.Path("dangling.ini").c_str()), 0);
  ASSERT_TRUE(WriteAtomically(Engine(dir, "GAME.ini"), "one"));
  EXPECT_EQ(ReadHostFile(dir.Path("data/real.ini")), "one");
  ASSERT_TRUE(WriteAtomically(Engine(dir, "chain.ini"), "two"));
  EXPECT_EQ(ReadHostFile(dir.Path("data/real.ini")), "two");
  ASSERT_TRUE(WriteAtomically(Engine(dir, "dangling.ini"), "three"));
  EXPECT_EQ(ReadHostFile(dir.Path("data/missing.ini")), "three");
  for (const char* link : {"game.ini", "chain.ini", "dangling.ini"}) {
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the target.
    ASSERT_EQ(lstat(dir.Path(link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " is no longer a link";
  }
}

TEST(AtomicFileWriter, FailsInReadOnlyFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir dir;
  dir.Write("ro/value.txt", "old");
  chmod(dir.Path("ro").c_str(), 0555);
  AtomicFileWriter w;
  // The file itself may still be writable; it is the folder that allows no new entries. The
  // failure must show at Open, before the caller has written anything.
  EXPECT_FALSE(w.Open(Engine(dir, "ro/value.txt")));
  EXPECT_EQ(ReadHostFile(dir.Path("ro/value.txt")), "old");
}

}  // namespace
}  // namespace vesqua::platform
