// Readers over disk files and store entries: counts delivered, seeking,
// positions outside the entry, independence from the store's selection.
#include "base/archive/file_reader.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/archive/store.h"
#include "platform/text_codec.h"
#include "test_support.h"

namespace vesqua::base {
namespace {

using test::TempDir;

// Reads the same 1000 patterned bytes through a disk reader and a store entry reader and compares
// counts, positions and contents. A helper owns the folder and the store and makes either kind of
// reader, so one parameterised test covers both. Further tests hold the entry reader apart from
// the store's own selection, also across two threads, and follow the reference count. Readers are
// released by hand before the store goes.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // As 31 is odd, 256 bytes in a row all differ, so data read from a slightly wrong position does
  // not match.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + 7) & 0xFF);
  return s;
}

struct Readers {
  TempDir dir;
  Archive* store = nullptr;
  Readers() {
    dir.Write("entry.bin", Pattern(1000));
    store = OpenArchiveFolder(platform::Utf8ToCp932(dir.path()).c_str());
  }
  // The body runs before the members are destroyed, so the store is released while its folder
  // object still exists.
  ~Readers() { ArchiveRelease(store); }
  FileReader* Make(bool disk) {
    return disk ? static_cast<FileReader*>(DiskReader::Create())
                : ArchiveEntryReader::Create(store);
  }
  std::string Name(bool disk) {
    // A disk reader needs the full path, while an entry is found by its name in any case.
    return disk ? platform::Utf8ToCp932(dir.Path("entry.bin")) : std::string("ENTRY.BIN");
  }
};

class ReaderKinds : public testing::TestWithParam<bool> {};

TEST_P(ReaderKinds, ReadSeekTellTable) {
  Readers r;
  FileReader* reader = r.Make(GetParam());
  ASSERT_EQ(reader->Open(r.Name(GetParam()).c_str()), 1);
  EXPECT_EQ(reader->GetSize(), 1000u);
  std::vector<char> buf(600);
  EXPECT_EQ(reader->Read(buf.data(), 600), 600u);
  EXPECT_EQ(std::string(buf.data(), 600), Pattern(1000).substr(0, 600));
  // Only 1000 - 600 = 400 bytes are left, so the read comes up short, and the next one returns 0
  // to mark the end.
  EXPECT_EQ(reader->Read(buf.data(), 600), 400u);
  EXPECT_EQ(std::string(buf.data(), 400), Pattern(1000).substr(600));
  EXPECT_EQ(reader->Read(buf.data(), 600), 0u);
  EXPECT_EQ(reader->Tell(), 1000u);
  reader->Seek(0, 2);
  EXPECT_EQ(reader->Tell(), 1000u);
  // Origin 2 counts from the end: 1000 - 10 = 990, which leaves 10 bytes for a request of 100.
  // Origin 0 counts from the start and 1 from the current position.
  reader->Seek(-10, 2);
  EXPECT_EQ(reader->Read(buf.data(), 100), 10u);
  reader->Seek(5, 0);
  EXPECT_EQ(reader->Tell(), 5u);
  reader->Seek(3, 1);
  EXPECT_EQ(reader->Tell(), 8u);
  reader->Seek(1, 7);  // unknown origin leaves the position
  EXPECT_EQ(reader->Tell(), 8u);
  EXPECT_EQ(reader->Close(), 1);
  EXPECT_EQ(reader->GetSize(), 0u);
  EXPECT_EQ(reader->Open("missing.bin"), 0);
  EXPECT_EQ(reader->GetSize(), 0u);
  EXPECT_EQ(reader->Release(), 0);
}

INSTANTIATE_TEST_SUITE_P(DiskAndEntry, ReaderKinds, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Disk" : "Entry"; });

TEST(ArchiveEntryReader, PositionsOutsideTheEntryReadNothing) {
  Readers r;
  FileReader* reader = r.Make(false);
  ASSERT_EQ(reader->Open("entry.bin"), 1);
  char buf[16];
  reader->Seek(-5, 0);  // before the first byte
  EXPECT_EQ(reader->Read(buf, sizeof buf), 0u);
  reader->Seek(2000, 0);
  EXPECT_EQ(reader->Read(buf, sizeof buf), 0u);
  reader->Release();
  // An empty entry does not open.
  r.dir.Write("empty.bin", "");
  FileReader* empty = r.Make(false);
  EXPECT_EQ(empty->Open("empty.bin"), 0);
  empty->Release();
}

TEST(ArchiveEntryReader, LaterSelectionsDoNotMoveAnOpenReader) {
  Readers r;
  r.dir.Write("other.bin", std::string(50, 'z'));
  FileReader* reader = r.Make(false);
  ASSERT_EQ(reader->Open("entry.bin"), 1);
  char a[10];
  ASSERT_EQ(reader->Read(a, 10), 10u);
  // This moves the store's own selection and read position; the open reader must still continue at
  // its byte 10.
  ASSERT_EQ(r.store->SelectEntry("other.bin"), 1);
  char z[5];
  ASSERT_EQ(r.store->Read(z, 5), 1);
  char b[10];
  ASSERT_EQ(reader->Read(b, 10), 10u);
  EXPECT_EQ(std::string(b, 10), Pattern(1000).substr(10, 10));
  reader->Release();
}

TEST(ArchiveEntryReader, ReaderAndLoaderOnOneStoreFromTwoThreads) {
  Readers r;
  const std::string expect = Pattern(1000);
  r.dir.Write("a.txt", "alpha-text");
  std::atomic<int> failures{0};
  std::thread loader([&] {
    for (int i = 0; i < 300; ++i) {
      Block text = LoadArchiveText(r.store, "A.TXT");
      // The size counts the closing NUL: 10 characters + 1 = 11.
      if (text.size() != 11 || std::string(text.chars()) != "alpha-text") ++failures;
      if (!ArchiveHasEntry(r.store, "entry.bin")) ++failures;
    }
  });
  std::thread streamer([&] {
    for (int i = 0; i < 300; ++i) {
      FileReader* reader = ArchiveEntryReader::Create(r.store);
      if (reader->Open("entry.bin") != 1) ++failures;
      std::string got;
      // 97 does not divide 1000, so each pass makes ten full reads, a short one of 30 bytes and a
      // last one of 0 that ends the loop.
      char buf[97];
      while (uint32_t n = reader->Read(buf, sizeof buf)) got.append(buf, n);
      if (got != expect) ++failures;
      reader->Release();
    }
  });
  // Both threads use the store and the counter, so they must finish before the result is read and
  // the store is released.
  loader.join();
  streamer.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(RefObject, CountsAndDestroysOnce) {
  DiskReader* reader = DiskReader::Create();
  EXPECT_EQ(reader->RefCount(), 1);
  EXPECT_EQ(reader->AddRef(), 2);
  // The call adds no reference: the count is still 2, and the next Release brings it to 1.
  EXPECT_EQ(reader->QueryInterface(nullptr, nullptr), 1);
  EXPECT_EQ(reader->Release(), 1);
  EXPECT_EQ(reader->Release(), 0);  // destroyed here (ASan would catch a double free)
}

}  // namespace
}  // namespace vesqua::base
