// Extracting ".saf" entries to files, directly and through vesqua-tool's
// store commands, checked with cmp against what the writer was given.
#include <gtest/gtest.h>

#include <filesystem>

#include "saf_test_support.h"

namespace vesqua::base {
namespace {

using test::OpenBytes;
using test::SafWriter;
using test::StorePtr;
using test::TestBytes;

// True when cmp finds the two host files equal.
bool SameFile(const std::string& a, const std::string& b) {
  // cmp also exits non-zero when a file can't be read, so a missing output counts as not equal.
  return test::RunCommand({"cmp", a, b}).exit_code == 0;
}

// Names in a folder, to see that no temporary file stayed behind.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  // Directory iteration has no defined order; sorting lets callers compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

class SafExtract : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveProgram("cmp")) GTEST_SKIP() << "cmp is not installed";
  }

  // An archive with a stored, a compressed and an empty entry; the inputs
  // are kept as files for cmp.
  StorePtr MakeArchive(int version) {
    // Versions 3, 4 and 6 get a plain directory and version 5 a scrambled one, so a loop over 3 to
    // 6 reads both kinds.
    SafWriter w(version, version == 5);
    w.AddFile("s.bin", stored_);
    // Version 3 has no folders, so the packed entry sits at the top there. Its host copy is
    // in/c.bin either way.
    w.AddFile(version == 3 ? "c.bin" : "sub/c.bin", packed_, true);
    w.AddFile("empty", "");
    dir_.Write("in/s.bin", stored_);
    dir_.Write("in/c.bin", packed_);
    dir_.Write("in/empty", "");
    return OpenBytes(dir_, w.Build(), "v" + std::to_string(version) + ".saf");
  }

  test::TempDir dir_;
  // Both sizes exceed the 65536-byte limit of the full-disk test. The seeds differ, so an entry
  // read from the wrong place would not match.
  std::string stored_ = TestBytes(100000, 11);
  std::string packed_ = TestBytes(300000, 12);
};

TEST_F(SafExtract, EntriesMatchTheWriterInput) {
  dir_.MakeFolder("out");
  for (int version : {3, 4, 5, 6}) {
    StorePtr store = MakeArchive(version);
    ASSERT_TRUE(store);
    // Asked for in another case and with a backslash, though the writer was given sub/c.bin.
    std::string c = version == 3 ? "c.bin" : "SUB\\C.BIN";
    for (const auto& [name, file] : {std::pair<std::string, std::string>{"S.BIN", "s.bin"},
                                     {c, "c.bin"},
                                     {"empty", "empty"}}) {
      std::string out = dir_.Path("out/" + file);
      // The destination holds other bytes beforehand, so a call that reports success without
      // writing fails the cmp below.
      dir_.Write("out/" + file, "an older file to replace");
      ASSERT_EQ(ArchiveExtract(store.get(), name.c_str(), out.c_str()), kExtractDone)
          << version << " " << name;
      EXPECT_TRUE(SameFile(dir_.Path("in/" + file), out)) << version << " " << name;
    }
    EXPECT_EQ(ArchiveExtract(store.get(), "nope", dir_.Path("out/nope").c_str()), kExtractNotFound);
    EXPECT_EQ(ArchiveExtract(store.get(), "s.bin", dir_.Path("no/such/folder").c_str()),
              kExtractNoDestination);
    // The two failed calls must not have created "nope" or anything else beside the three outputs.
    EXPECT_EQ(Listing(dir_.Path("out")), (std::vector<std::string>{"c.bin", "empty", "s.bin"}));
  }
}

TEST_F(SafExtract, AFullDiskLeavesTheOldDestination) {
  for (int version : {3, 6}) {
    StorePtr store = MakeArchive(version);
    ASSERT_TRUE(store);
    std::string folder = dir_.MakeFolder("full" + std::to_string(version));
    dir_.Write("full" + std::to_string(version) + "/old", "old contents");
    std::string c = version == 3 ? "c.bin" : "sub/c.bin";
    for (const std::string& name : {std::string("s.bin"), c}) {
      // Writing stops at 65536 bytes, while the entries need 100000 and 300000, so each extraction
      // fails part way.
      int code = test::RunWithFileSizeLimit(65536, [&] {
        return ArchiveExtract(store.get(), name.c_str(), (folder + "/old").c_str());
      });
      EXPECT_EQ(code, kExtractNoDestination) << version << " " << name;
      EXPECT_EQ(test::ReadHostFile(folder + "/old"), "old contents");
      EXPECT_EQ(Listing(folder), std::vector<std::string>{"old"});
    }
  }
}

TEST_F(SafExtract, StoreCommandsReadArchives) {
  SafWriter w(6, true);
  std::string picture = TestBytes(70000, 5);
  // Plain literals are in the engine's code page here, while the u8 name below is UTF-8, the form
  // handed to the tool's command line.
  w.AddFile("画像/立ち絵.png", picture, true);
  w.AddFile("readme.txt", "hello");
  // The non-zero unpacked size marks the entry as compressed, so the reader inflates these bytes.
  // The first two, 0x6E 0x6F, read as 28271, which is not a multiple of 31, and zlib rejects the
  // header.
  w.AddRaw("broken.bin", "not a stream", 100);
  std::string archive = dir_.Write("game.saf", w.Build());
  dir_.Write("picture.png", picture);
  std::string name = test::U8(u8"画像\\立ち絵.png");

  auto cat = test::RunCommand({VESQUA_TOOL, "store", "cat", archive, name});
  EXPECT_EQ(cat.exit_code, 0) << cat.err;
  EXPECT_TRUE(cat.out == picture);
  EXPECT_EQ(test::RunCommand({VESQUA_TOOL, "store", "cat", archive, "readme.txt"}).out, "hello");

  std::string out = dir_.Path("x.png");
  EXPECT_EQ(test::RunCommand({VESQUA_TOOL, "store", "extract", archive, name, out}).exit_code, 0);
  EXPECT_TRUE(SameFile(dir_.Path("picture.png"), out));
  EXPECT_EQ(test::RunCommand({VESQUA_TOOL, "store", "extract", archive, "nope", out}).exit_code, 1);
  std::string broken = dir_.Path("broken.out");
  // Exit code 3 sets a damaged entry apart from a missing one, which gives 1.
  EXPECT_EQ(
      test::RunCommand({VESQUA_TOOL, "store", "extract", archive, "broken.bin", broken}).exit_code,
      3);
  EXPECT_FALSE(test::HostFileExists(broken));
  auto bad = test::RunCommand({VESQUA_TOOL, "store", "cat", archive, "broken.bin"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("Archive6::ReadDecode: inflate error 'incorrect header check'."),
            std::string::npos)
      << bad.err;
}

}  // namespace
}  // namespace vesqua::base
