// Damaged ".saf" archives: inflate errors, short files, broken directories
// and mutated bytes fail cleanly (run under ASan to see it).
#include <gtest/gtest.h>

#include <cstring>

#include "base/archive/file_reader.h"
#include "platform/debug_out.h"
#include "saf_test_support.h"

namespace vesqua::base {
namespace {

using test::Load;
using test::LoadError;
using test::OpenBytes;
using test::SafWriter;
using test::StorePtr;
using test::TestBytes;

const char* InflateText(int version) {
  switch (version) {
    case 5: return "Archive5::ReadDecode: inflate error '%s'.";
    case 6: return "Archive6::ReadDecode: inflate error '%s'.";
    default: return "Archive3::ReadDecode: inflate error '%s'.";
  }
}

std::string Text(int version, const char* message) {
  char out[256];
  std::snprintf(out, sizeof out, InflateText(version), message);
  return out;
}

std::string Compress(const std::string& data) {
  SafWriter w(3);
  w.AddFile("x", data, true);
  std::string bytes = w.Build();
  return bytes.substr(w.DataOffset());
}

TEST(SafInflate, ErrorTextsOfEachVersion) {
  std::string data = TestBytes(4000, 1);
  std::string stream = Compress(data);
  const struct {
    const char* name;
    std::string stored;
    uint32_t unpacked;
    const char* message;
  } kEntries[] = {
      {"garbage", "this is not a zlib stream", 64, "incorrect header check"},
      // A stream cut short stops with output space left: zlib says "ok".
      {"cut", stream.substr(0, stream.size() / 2), 4000, "???"},
      // A whole stream that inflates to less than the recorded size.
      {"short", stream, 4001, "???"},
  };
  platform::ScopedDebugCapture capture;
  for (int version : {3, 4, 5, 6}) {
    test::TempDir dir;
    SafWriter w(version);
    for (const auto& e : kEntries) w.AddRaw(e.name, e.stored, e.unpacked);
    w.AddRaw("long", stream, 3999);  // more stream than room: the first 3999 bytes
    StorePtr store = OpenBytes(dir, w.Build());
    ASSERT_TRUE(store);
    for (const auto& e : kEntries) {
      EXPECT_EQ(LoadError(store.get(), e.name), Text(version, e.message)) << version << e.name;
      FileReader* reader = ArchiveEntryReader::Create(store.get());
      EXPECT_EQ(reader->Open(e.name), 0) << version << e.name;
      reader->Release();
      std::string dest = dir.Path(std::string(e.name) + ".out");
      EXPECT_EQ(ArchiveExtract(store.get(), e.name, dest.c_str()), kExtractInflateError);
      EXPECT_FALSE(test::HostFileExists(dest)) << dest;
    }
    EXPECT_EQ(Load(store.get(), "long"), data.substr(0, 3999)) << version;
  }
}

// Every cut of a small archive: inside the header, directory or name table
// the open fails; inside the data only the entries cut short go missing.
TEST(SafDamage, TruncatedArchives) {
  for (int version : {3, 4, 5, 6}) {
    SafWriter w(version, true);
    w.AddFile("first.txt", std::string(3000, 'a'));
    w.AddFile("second.txt", "bbbb", true);
    std::string bytes = w.Build();
    size_t directory_end = version == 6 ? w.NameTableOffset() + 1 + 10 + 11 : w.NameTableOffset();
    size_t second_end = bytes.size();
    size_t first_end = w.DataOffset() + 3000;
    test::TempDir dir;
    platform::ScopedDebugCapture capture;
    for (size_t cut = 0; cut < bytes.size(); cut += cut < directory_end + 8 ? 1 : 97) {
      StorePtr store = OpenBytes(dir, bytes.substr(0, cut));
      if (cut < directory_end) {
        EXPECT_FALSE(store) << version << " cut " << cut;
        continue;
      }
      ASSERT_TRUE(store) << version << " cut " << cut;
      EXPECT_EQ(LoadError(store.get(), "first.txt"),
                cut >= first_end ? "" : "File not found 'first.txt'.")
          << version << " cut " << cut;
      EXPECT_EQ(LoadError(store.get(), "second.txt"),
                cut >= second_end ? "" : "File not found 'second.txt'.");
    }
    EXPECT_NE(capture.Text().find("damaged archive"), std::string::npos);
    EXPECT_NE(capture.Text().find("damaged entry 'first.txt'"), std::string::npos);
  }
}

// Overwrites the u32 at `at` (little-endian).
void Patch(std::string* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

TEST(SafDamage, DirectoryChecks) {
  test::TempDir dir;
  platform::ScopedDebugCapture capture;
  for (int version : {4, 5, 6}) {
    SafWriter w(version);
    w.AddFile("d/a.txt", "a");
    std::string good = w.Build();
    size_t record = version == 5 ? 32 : version == 6 ? 16 : 24;
    size_t fields = record - 12;  // sector, stored, unpacked
    ASSERT_TRUE(OpenBytes(dir, good)) << version;

    std::string no_root = good;
    no_root[2] = no_root[3] = 0;  // no records at all
    EXPECT_FALSE(OpenBytes(dir, no_root)) << version;

    std::string root_wide = good;
    Patch(&root_wide, w.RecordOffset(0) + fields + 8, 3);  // root holds 3 of 3 records from 1
    EXPECT_FALSE(OpenBytes(dir, root_wide)) << version;

    std::string folder_wide = good;
    Patch(&folder_wide, w.RecordOffset(w.IndexOf("d")) + fields, 3);  // first child past the end
    EXPECT_FALSE(OpenBytes(dir, folder_wide)) << version;

    if (version == 6) {
      std::string name_outside = good;
      Patch(&name_outside, w.RecordOffset(w.IndexOf("d/a.txt")), 1000);
      EXPECT_FALSE(OpenBytes(dir, name_outside));
      std::string unterminated = good;
      unterminated[w.NameTableOffset() + 1 + 2 + 5] = 'x';  // "a.txt" loses its NUL
      EXPECT_FALSE(OpenBytes(dir, unterminated));
    }
  }
  EXPECT_NE(capture.Text().find("no root directory"), std::string::npos);
  EXPECT_NE(capture.Text().find("name outside the name table"), std::string::npos);
}

TEST(SafDamage, EntriesOutsideTheFileOrTooLargeCountAsMissing) {
  for (int version : {3, 4, 5, 6}) {
    SafWriter w(version);
    w.AddFile("a.txt", "aaaa");
    w.AddFile("b.bin", "bbbb", true);
    std::string bytes = w.Build();
    size_t record = version == 5 ? 32 : version == 6 ? 16 : 24;
    size_t fields = record - 12;
    size_t a = w.RecordOffset(w.IndexOf("a.txt")) + fields;
    size_t b = w.RecordOffset(w.IndexOf("b.bin")) + fields;
    Patch(&bytes, a, 0x00200000);       // sector far past the end
    Patch(&bytes, b + 8, 0xFFFFFFF0u);  // no stream of this size inflates that far
    test::TempDir dir;
    platform::ScopedDebugCapture capture;
    StorePtr store = OpenBytes(dir, bytes);
    ASSERT_TRUE(store);
    EXPECT_EQ(ArchiveHasEntry(store.get(), "a.txt"), 0);
    EXPECT_EQ(LoadError(store.get(), "b.bin"), "File not found 'b.bin'.");
    EXPECT_EQ(ArchiveExtract(store.get(), "b.bin", dir.Path("b").c_str()), kExtractNotFound);
    EXPECT_NE(capture.Text().find("damaged entry 'b.bin' ignored"), std::string::npos);
  }
  // A version 6 folder is found by its name; its stored size is checked too.
  SafWriter w(6);
  w.AddFile("d/a.txt", "a");
  std::string bytes = w.Build();
  Patch(&bytes, w.RecordOffset(w.IndexOf("d")) + 8, 0x7FFFFFFF);
  test::TempDir dir;
  platform::ScopedDebugCapture capture;
  StorePtr store = OpenBytes(dir, bytes);
  ASSERT_TRUE(store);
  EXPECT_EQ(ArchiveHasEntry(store.get(), "d"), 0);
  EXPECT_EQ(Load(store.get(), "d/a.txt"), "a");
  int count = 0;
  const auto* table = static_cast<const uint8_t*>(store->GetTable(&count));
  ReadTarget none;
  EXPECT_FALSE(store->ReadEntryRaw(table + 16 * w.IndexOf("d"), 0, none));
}

// Runs every reading operation on a store; must neither crash nor read
// outside its buffers, whatever the archive holds.
void Exercise(Archive* store, size_t record_size, const test::TempDir& dir, bool extract) {
  const char* kNames[] = {"a.txt", "big.bin", "d/c.txt", "d", "D\\C.TXT", "d/e/f.bin", "x"};
  for (const char* name : kNames) {
    try {
      Load(store, name);
    } catch (const ExceptionHandle&) {
    }
    FileReader* reader = ArchiveEntryReader::Create(store);
    char buffer[512];
    if (reader->Open(name)) {
      while (reader->Read(buffer, sizeof buffer) > 0) {
      }
    }
    reader->Release();
    ReadTarget raw;
    store->ReadEntry(name, 0, raw);
    store->OpenEntryStream(name);
    if (store->SelectEntry(name)) {
      store->SeekInEntry(1, 1);
      store->Read(buffer, sizeof buffer);
    }
    if (extract) ArchiveExtract(store, name, dir.Path("out").c_str());
  }
  int count = 0;
  const auto* table = static_cast<const uint8_t*>(store->GetTable(&count));
  for (int i = 0; i < count; ++i) {
    ReadTarget raw;
    store->ReadEntryRaw(table + i * record_size, 0, raw);
  }
}

TEST(SafDamage, MutatedArchivesFailCleanly) {
  for (int version : {3, 4, 5, 6}) {
    SafWriter w(version, version % 2 == 0);
    w.AddFile("a.txt", "aaaa");
    w.AddFile(version == 3 ? "big.bin" : "d/e/f.bin", TestBytes(9000, 2), true);
    w.AddFile(version == 3 ? "c.txt" : "d/c.txt", "c", true);
    std::string good = w.Build();
    // Every byte of the header, directory and name table (what lies between
    // them and the data is never read), then some of the data.
    size_t directory_end = w.NameTableOffset() + (version == 6 ? 40 : 0);
    size_t end = std::min(good.size(), w.DataOffset() + 64);
    test::TempDir dir;
    platform::ScopedDebugCapture capture;  // damaged entries are reported there
    int round = 0;
    for (size_t at = 0; at < end; at = at + 1 == directory_end ? w.DataOffset() : at + 1) {
      for (uint8_t x : {0x01, 0x80, 0xFF, 0x3C}) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ x);
        StorePtr store = OpenBytes(dir, bad);
        size_t record = version == 5 ? 32 : version == 6 ? 16 : 24;
        if (store) Exercise(store.get(), record, dir, ++round % 32 == 0);
      }
    }
  }
}

}  // namespace
}  // namespace vesqua::base
