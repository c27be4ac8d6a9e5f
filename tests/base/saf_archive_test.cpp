// The ".saf" archive readers: reading entries of every version, lookup
// rules, scrambling and the store operations on archives.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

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

struct VersionCase {
  int version;
  bool scrambled;
};

// Builds the suffix of the test's name, such as "V5Scrambled". GoogleTest requires these to be
// unique and free of punctuation.
std::string CaseName(const testing::TestParamInfo<VersionCase>& info) {
  return "V" + std::to_string(info.param.version) + (info.param.scrambled ? "Scrambled" : "");
}

class SafVersions : public testing::TestWithParam<VersionCase> {
 protected:
  // Version 3 has no folders: its compressed entry sits at the top.
  std::string BlobName() const { return GetParam().version == 3 ? "blob.bin" : "data/blob.bin"; }

  // Builds the archive the suite shares, with one entry of each kind: stored, compressed (the
  // third argument) and empty.
  SafWriter MakeWriter() const {
    SafWriter w(GetParam().version, GetParam().scrambled);
    w.AddFile("readme.txt", text_);
    w.AddFile(BlobName(), blob_, true);
    w.AddFile("empty.dat", "");
    return w;
  }

  test::TempDir dir_;
  std::string text_ = "plain text entry\r\n";
  std::string blob_ = TestBytes(200000, 7);
};

TEST_P(SafVersions, ReadsStoredAndCompressedEntries) {
  SafWriter w = MakeWriter();
  StorePtr store = OpenBytes(dir_, w.Build());
  ASSERT_TRUE(store);
  EXPECT_EQ(Load(store.get(), "readme.txt"), text_);
  EXPECT_EQ(Load(store.get(), BlobName()), blob_);
  EXPECT_EQ(ArchiveEntrySize(store.get(), BlobName().c_str()), blob_.size());

  ASSERT_TRUE(store->SelectEntry("readme.txt"));
  EXPECT_EQ(store->GetPackedSize(), text_.size());
  // An unpacked size of 0 marks an entry that is stored as it is; its length is then the packed
  // size. A compressed entry has both sizes.
  EXPECT_EQ(store->GetUnpackedSize(), 0u);
  ASSERT_TRUE(store->SelectEntry(BlobName().c_str()));
  EXPECT_EQ(store->GetUnpackedSize(), blob_.size());
  uint32_t packed = store->GetPackedSize();
  EXPECT_LT(packed, blob_.size());

  // ReadEntry gives the stored bytes undecoded: a zlib stream here.
  ReadTarget raw;
  ASSERT_TRUE(store->ReadEntry(BlobName().c_str(), 0, raw));
  EXPECT_EQ(raw.size(), packed);
  // 0x78 is the usual first byte of a zlib stream: deflate with a 32 KB window.
  EXPECT_EQ(raw.data()[0], 0x78);

  // An empty entry exists but does not load.
  EXPECT_EQ(ArchiveHasEntry(store.get(), "empty.dat"), 1);
  EXPECT_EQ(LoadError(store.get(), "empty.dat"), "File not found 'empty.dat'.");
  EXPECT_EQ(ArchiveHasEntry(store.get(), "missing.txt"), 0);
}

TEST_P(SafVersions, ReadersDeliverStoredAndCompressedEntries) {
  StorePtr store = OpenBytes(dir_, MakeWriter().Build());
  ASSERT_TRUE(store);
  for (const std::string& name : {std::string("readme.txt"), BlobName()}) {
    const std::string& want = name == "readme.txt" ? text_ : blob_;
    // The reader is given back with Release, also after a failed Open as at the end of this test.
    FileReader* reader = ArchiveEntryReader::Create(store.get());
    ASSERT_EQ(reader->Open(name.c_str()), 1) << name;
    // Selecting something else meanwhile does not disturb the reader.
    ASSERT_TRUE(store->SelectEntry("readme.txt"));
    // The 10 spare bytes leave room for the second read, which starts at 10 and asks for the full
    // size again. It may deliver only what is left, so the two counts must add up to the entry's
    // size.
    std::string got(want.size() + 10, '\0');
    uint32_t first = reader->Read(got.data(), 10);
    uint32_t rest = reader->Read(got.data() + first, static_cast<uint32_t>(want.size()));
    EXPECT_EQ(first + rest, want.size());
    got.resize(first + rest);
    EXPECT_EQ(got, want);
    EXPECT_EQ(reader->Read(got.data(), 1), 0u);
    // Origin 2 counts from the end of the decoded data. Only 4 bytes remain there, so a request
    // for 8 answers 4, for the compressed entry too.
    reader->Seek(-4, 2);
    char tail[8];
    EXPECT_EQ(reader->Read(tail, 8), 4u);
    EXPECT_EQ(std::string(tail, 4), want.substr(want.size() - 4));
    reader->Release();
  }
  FileReader* reader = ArchiveEntryReader::Create(store.get());
  EXPECT_EQ(reader->Open("empty.dat"), 0);
  EXPECT_EQ(reader->GetSize(), 0u);
  reader->Release();
}

TEST_P(SafVersions, EntryStreamMapsTheStoredBytes) {
  SafWriter w = MakeWriter();
  std::string bytes = w.Build();
  StorePtr store = OpenBytes(dir_, bytes);
  ASSERT_TRUE(store);
  std::unique_ptr<MappedFile> stream = store->OpenEntryStream("README.TXT");
  ASSERT_TRUE(stream);
  // Data and Length describe the entry alone, whatever alignment the mapping underneath needs.
  EXPECT_EQ(std::string(static_cast<const char*>(stream->Data()), stream->Length()), text_);
  EXPECT_EQ(store->OpenEntryStream("missing.txt"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllVersions, SafVersions,
                         testing::Values(VersionCase{3, false}, VersionCase{3, true},
                                         VersionCase{4, false}, VersionCase{4, true},
                                         VersionCase{5, false}, VersionCase{5, true},
                                         VersionCase{6, false}, VersionCase{6, true}),
                         CaseName);

// The writer scrambles with the keys the games' archives use; reading its
// scrambled archives back (above) then checks the readers' keys.
TEST(SafScramble, WriterUsesTheFixedKeys) {
  // For each version, the size of a directory record and the key of a record's first byte.
  const struct {
    int version;
    size_t record;
    uint8_t key;
  } kCases[] = {{3, 24, 0x31}, {4, 24, 0x41}, {5, 32, 0x51}, {6, 16, 0x61}};
  for (const auto& c : kCases) {
    SafWriter plain(c.version, false), scrambled(c.version, true);
    for (SafWriter* w : {&plain, &scrambled}) {
      w->AddFile("one.txt", "1");
      w->AddFile("two.txt", "22");
    }
    std::string a = plain.Build(), b = scrambled.Build();
    ASSERT_EQ(a.size(), b.size());
    // The first byte of an archive says whether it is scrambled, and is itself left plain.
    EXPECT_EQ(static_cast<uint8_t>(a[0]), 0);
    EXPECT_EQ(static_cast<uint8_t>(b[0]), 1);
    // Version 3 has no root record, so its two files make two records; the other versions have the
    // root as well.
    size_t records = c.version == 3 ? 2 : 3;
    for (size_t i = 0; i < records * c.record; ++i) {
      // Both archives hold the same content, so XOR of the two gives the key stream itself.
      size_t at = plain.RecordOffset(0) + i;
      // The key rises by one per byte. In version 4, byte 25 is the second byte of the second
      // record, and its key is 0x41 + 1 = 0x42.
      uint8_t key = static_cast<uint8_t>(c.key + i % c.record);  // restarts at every record
      ASSERT_EQ(static_cast<uint8_t>(a[at] ^ b[at]), key) << c.version << " byte " << i;
    }
    if (c.version == 6) {
      const size_t kNames = 1 + 8 + 8;  // "", "one.txt", "two.txt" with their NULs
      for (size_t i = 0; i < kNames; ++i) {
        size_t at = plain.NameTableOffset() + i;
        // In the name table the key falls by one per byte and does not restart at a new name: it
        // runs from 0xC3 for the first byte to 0xB3 for the 17th.
        ASSERT_EQ(static_cast<uint8_t>(a[at] ^ b[at]), static_cast<uint8_t>(0xC3 - i)) << i;
      }
    }
  }
}

struct LookupCase {
  const char* name;
  const char* want;  // null: not found
};

TEST(SafLookup, TreeVersionsFindPathsWithEitherSeparatorInAnyCase) {
  // A drive prefix and a doubled separator are passed over. Each component has to match in full,
  // so "bg/a.pn" fails, and a path is followed from the root only, so "sub/deep.txt" is not found
  // below "bg". A path that ends in a separator names nothing.
  const LookupCase kCases[] = {
      {"bg/a.png", "in bg"},        {"BG\\A.PNG", "in bg"}, {"bG/a.PnG", "in bg"},
      {"c:\\bg\\a.png", "in bg"},   {"bg//a.png", "in bg"}, {"bg/sub/deep.txt", "deep"},
      {"BG\\SUB/DEEP.TXT", "deep"}, {"a.png", nullptr},     {"bg/", nullptr},
      {"bg/a.pn", nullptr},         {"xx/a.png", nullptr},  {"bg/a.png/x", nullptr},
      {"sub/deep.txt", nullptr},    {"", nullptr},
  };
  for (int version : {4, 5, 6}) {
    test::TempDir dir;
    SafWriter w(version);
    w.AddFile("top.txt", "top");
    w.AddFile("bg/a.png", "in bg");
    w.AddFile("bg/sub/deep.txt", "deep");
    StorePtr store = OpenBytes(dir, w.Build());
    ASSERT_TRUE(store) << version;
    for (const LookupCase& c : kCases) {
      EXPECT_EQ(ArchiveHasEntry(store.get(), c.name), c.want ? 1 : 0) << version << " " << c.name;
      if (c.want) {
        EXPECT_EQ(Load(store.get(), c.name), c.want) << version << " " << c.name;
      }
    }
    // The bare name finds a top-level entry of that name only.
    SafWriter w2(version);
    w2.AddFile("bg/a.png", "in bg");
    w2.AddFile("a.png", "at top");
    // The store still holds the first archive while the right side runs, so the second one is
    // written under another name.
    store = OpenBytes(dir, w2.Build(), "two.saf");
    ASSERT_TRUE(store);
    EXPECT_EQ(Load(store.get(), "A.PNG"), "at top") << version;
    EXPECT_EQ(Load(store.get(), "bg\\a.png"), "in bg") << version;
  }
}

TEST(SafLookup, DirectoryBitRules) {
  for (int version : {4, 5, 6}) {
    test::TempDir dir;
    SafWriter w(version);
    w.AddFile("bg/a.png", "a");
    StorePtr store = OpenBytes(dir, w.Build());
    ASSERT_TRUE(store);
    // A final name never matches a directory record in versions 4 and 5; in
    // version 6 the directory flag plays no part.
    EXPECT_EQ(ArchiveHasEntry(store.get(), "bg"), version == 6 ? 1 : 0) << version;

    // A folder component matches file records as well: a file "bg" listed
    // before the folder "bg" is taken as the folder, which holds nothing.
    SafWriter shadow(version);
    shadow.AddFile("bg", "file");
    shadow.AddFile("bg/a.png", "a");
    store = OpenBytes(dir, shadow.Build(), "shadow.saf");
    ASSERT_TRUE(store);
    EXPECT_EQ(ArchiveHasEntry(store.get(), "bg/a.png"), 0) << version;
    EXPECT_EQ(Load(store.get(), "bg"), "file") << version;
  }
}

TEST(SafLookup, FixedNameWidths) {
  // A name that fills its field is compared up to the field's width only, which is 12 bytes in
  // versions 3 and 4 and 20 in version 5; whatever the asked name has beyond that is ignored. A
  // shorter name must also end where the asked one does: 13 stored letters in version 5 do not
  // match the first 12 of them. Version 6 keeps names in a table and compares them whole.
  const struct {
    int version;
    const char* stored;
    const char* asked;
    bool found;
  } kCases[] = {
      {3, "abcdefghijkl", "ABCDEFGHIJKLmore", true},  // compared by the first 12
      {3, "abcdefghijkl", "abcdefghijk", false},
      {3, "bg\\a.png", "BG\\A.PNG", true},  // version 3 names are flat
      {3, "bg\\a.png", "a.png", false},
      {4, "abcdefghijkl", "abcdefghijklXYZ", true},
      {4, "abcdefghijkl", "ABCDEFGHIJKL", true},
      {5, "abcdefghijklmnopqrst", "abcdefghijklmnopqrstUVW", true},  // the first 20
      {5, "abcdefghijklm", "abcdefghijkl", false},
      {6, "a-long-file-name-of-many-characters.txt", "A-LONG-FILE-NAME-OF-MANY-CHARACTERS.TXT",
       true},
      {6, "a-long-file-name-of-many-characters.txt", "a-long-file-name-of-many-characters.tx",
       false},
  };
  for (const auto& c : kCases) {
    test::TempDir dir;
    SafWriter w(c.version);
    w.AddFile(c.stored, "x");
    StorePtr store = OpenBytes(dir, w.Build());
    ASSERT_TRUE(store);
    EXPECT_EQ(ArchiveHasEntry(store.get(), c.asked), c.found ? 1 : 0)
        << c.version << " " << c.asked;
  }
}

TEST(SafLookup, DoubleByteNames) {
  // 0x83 0x61 and 0x83 0x41 are two different characters whose trail bytes
  // look like 'a' and 'A'; 0x95 0x5C has the trail byte '\'. Names start
  // with an ASCII byte: in versions 4 and 5 bit 7 of the first byte marks a
  // directory.
  for (int version : {3, 4, 5, 6}) {
    test::TempDir dir;
    SafWriter w(version);
    w.AddFile("k\x83\x61.txt", "kana");
    if (version != 3) w.AddFile("f\x95\x5C/a.txt", "in folder");
    if (version == 6) w.AddFile("\x95\x5C/b.txt", "leading");
    // The last byte equals a backslash. A split made byte by byte would take it for a separator
    // and look for an empty name.
    w.AddFile("x\x95\x5C", "ends in 5C");
    StorePtr store = OpenBytes(dir, w.Build());
    ASSERT_TRUE(store);
    EXPECT_EQ(ArchiveHasEntry(store.get(), "K\x83\x61.TXT"), 1) << version;
    // Folding case byte by byte would turn the trail byte 0x61 into 0x41 and find the other
    // character's entry.
    EXPECT_EQ(ArchiveHasEntry(store.get(), "k\x83\x41.txt"), 0) << version;
    EXPECT_EQ(Load(store.get(), "X\x95\x5C"), "ends in 5C") << version;
    if (version != 3) {
      EXPECT_EQ(Load(store.get(), "F\x95\x5C/A.TXT"), "in folder") << version;
      EXPECT_EQ(Load(store.get(), "f\x95\x5C\\a.txt"), "in folder") << version;
    }
    if (version == 6) {
      EXPECT_EQ(Load(store.get(), "\x95\x5C\\B.txt"), "leading");
    }
  }
}

// The index built at open answers every lookup as a scan of the records
// does (a copy of the table is never indexed, so FindEntry scans it): the
// first of equal names, case variants, trail bytes that look like letters,
// names past the field width, directories against files, and a file record
// walked into as a folder.
TEST(SafLookup, IndexAnswersAsTheScanDoes) {
  for (int version : {3, 4, 5, 6}) {
    SCOPED_TRACE(version);
    const std::string folder = version == 3 ? "" : "Dir/";
    SafWriter w(version);
    for (int i = 0; i < 300; ++i) w.AddFile(folder + "e" + std::to_string(i) + ".bin", "x");
    // The three spellings of "pic.png" are equal once case is ignored, so the first one listed has
    // to win. The two long names have 26 and 25 letters: cut to 12 or 20 they become equal as
    // well, while version 6 tells them apart.
    for (const char* name :
         {"Pic.png", "PIC.PNG", "pic.png", "k\x83\x61.txt", "k\x83\x41.txt", "\x89\x5A",
          "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXY"}) {
      w.AddFile(folder + name, name);
    }
    if (version != 3) {
      w.AddFile("Dir/Sub/in.txt", "in");
      w.AddFile("dir", "a file named like the folder");
      // Walked into as a folder, a file's record has its sector read as the first child and its
      // unpacked size as the number of children, 40 here. It is compressed because a stored file
      // has an unpacked size of 0 and would hold nothing.
      w.AddFile("tiny", std::string(40, 'z'), true);  // a file with a few "children"
    }
    test::TempDir dir;
    StorePtr store = OpenBytes(dir, w.Build());
    ASSERT_TRUE(store);
    int count = 0;
    const auto* table = static_cast<const uint8_t*>(store->GetTable(&count));
    // The copy is sized by the version's record length, so that the scan finds all count records
    // in it.
    const std::vector<uint8_t> copy(table, table + count * (version == 5   ? 32
                                                            : version == 6 ? 16
                                                                           : 24));
    std::vector<std::string> asked = {"pic.PNG",
                                      "PIC.png",
                                      "K\x83\x61.TXT",
                                      "k\x83\x41.TXT",
                                      "\x89\x7A",
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                      "abcdefghijklmnopqrstuvwxy",
                                      "abcdefghijkl",
                                      "missing",
                                      "Sub/IN.TXT",
                                      "sub",
                                      "",
                                      "e1.bi"};
    for (int i = 0; i < 300; i += 7) asked.push_back("E" + std::to_string(i) + ".BIN");
    for (std::string name : asked) {
      // The paths go through the real folder, the folder in another case, a file taken as a
      // folder, and no folder at all. In version 3 each of them is just one flat name.
      for (const std::string& path : {folder + name, "dir/" + name, "tiny/" + name, name}) {
        // This compares record indexes and not merely found or missing, so both ways must also
        // choose the same one among equal names.
        EXPECT_EQ(store->FindEntry(table, count, path.c_str()),
                  store->FindEntry(copy.data(), count, path.c_str()))
            << path;
      }
    }
    // Agreement alone would also hold if both ways found nothing, so one name that exists has to
    // be found.
    EXPECT_GE(store->FindEntry(table, count, (folder + "pIc.Png").c_str()), 0);
  }
}

TEST(SafOperations, FilePointerRecordsAndRawReads) {
  test::TempDir dir;
  SafWriter w(5, true);
  std::string big = TestBytes(5000, 3);
  w.AddFile("small.txt", "hello");
  w.AddFile("dir/big.bin", big);
  StorePtr store = OpenBytes(dir, w.Build());
  ASSERT_TRUE(store);
  Archive* s = store.get();
  int count = 0;
  const auto* table = static_cast<const uint8_t*>(s->GetTable(&count));
  ASSERT_EQ(count, 4);  // root, small.txt, dir, big.bin
  EXPECT_NE(s->GetHandle(), nullptr);
  // There is no current entry until SelectEntry has succeeded.
  EXPECT_EQ(s->GetCurrentEntry(), nullptr);

  ASSERT_TRUE(s->SelectEntry("DIR/BIG.BIN"));
  const uint8_t* record = table + w.IndexOf("dir/big.bin") * 32;
  EXPECT_EQ(s->GetCurrentEntry(), record);
  uint32_t start = s->Tell();
  // Entry data starts on a multiple of 2048 bytes, the sector size.
  EXPECT_EQ(start % 2048, 0u);
  // SeekInEntry counts in sectors from the start of the entry and answers the new sector, while
  // Tell gives the byte position in the archive: 2 sectors are 4096 bytes past start.
  EXPECT_EQ(s->SeekInEntry(2, 0), 2u);
  EXPECT_EQ(s->Tell(), start + 4096);
  EXPECT_EQ(s->SeekInEntry(-1, 1), 1u);
  // The refused seek leaves the position alone: the read below still starts at sector 1, which is
  // byte 2048 of the entry.
  EXPECT_EQ(s->SeekInEntry(1, 2), 0u);  // no such origin
  char buf[16];
  EXPECT_EQ(s->Read(buf, 8), 1);
  EXPECT_EQ(std::string(buf, 8), big.substr(2048, 8));
  EXPECT_EQ(s->Tell(), start + 2056);
  s->SeekInEntry(0, 0);
  EXPECT_EQ(s->Read(buf, 16), 1);
  std::string all(5000, '\0');
  s->SeekInEntry(0, 0);
  // The entry has 5000 bytes. A request for one more fails as a whole and does not move the
  // position, since the next read gets all the data without another seek.
  EXPECT_EQ(s->Read(all.data(), 5001), 0);  // never past the entry's end
  EXPECT_EQ(s->Read(all.data(), 5000), 1);
  EXPECT_EQ(all, big);

  ReadTarget first;
  // With no buffer of its own, the target receives a block, which TakeBlock hands over. A size of
  // 10 reads just the start of the entry; 0, used below, means all of it.
  ASSERT_TRUE(s->ReadEntryRaw(record, 10, first));
  Block ten = first.TakeBlock();
  EXPECT_EQ(ten.view(), big.substr(0, 10));
  ReadTarget whole;
  ASSERT_TRUE(s->ReadEntryRaw(record, 0, whole));
  EXPECT_EQ(whole.size(), 5000u);
  ReadTarget into(buf, sizeof buf);
  EXPECT_TRUE(s->ReadEntryRaw(record, 16, into));
  EXPECT_EQ(std::string(buf, 16), big.substr(0, 16));
  EXPECT_FALSE(s->ReadEntryRaw(record, 0, into));   // a buffer needs a size
  EXPECT_FALSE(s->ReadEntryRaw(record, 17, into));  // larger than the buffer
  ReadTarget none;
  // The pointer lies inside the table but not at the start of a record, and a pointer outside the
  // table, as on the next line, is refused as well.
  EXPECT_FALSE(s->ReadEntryRaw(record + 1, 0, none));  // not a record
  EXPECT_FALSE(s->ReadEntryRaw(buf, 0, none));
  EXPECT_FALSE(s->ReadEntry("nope", 0, none));
  // None of the failed reads may leave data in the target.
  EXPECT_EQ(none.size(), 0u);
  EXPECT_EQ(s->FindEntry(table, count, "small.txt"), w.IndexOf("small.txt"));

  s->Close();
  // After Close the store object still answers calls, with 0 or null.
  EXPECT_EQ(s->SelectEntry("small.txt"), 0);
  EXPECT_EQ(s->GetTable(&count), nullptr);
  EXPECT_EQ(s->GetHandle(), nullptr);
}

TEST(SafOperations, ConcurrentLoadsAndReaders) {
  test::TempDir dir;
  SafWriter w(6);
  std::vector<std::string> data;
  for (int i = 0; i < 4; ++i) {
    data.push_back(TestBytes(30000 + i * 1000, i));
    // Entries 1 and 3 are compressed and 0 and 2 are stored, so both ways of loading run side by
    // side on one store.
    w.AddFile("e" + std::to_string(i), data.back(), i % 2 == 1);
  }
  StorePtr store = OpenBytes(dir, w.Build());
  ASSERT_TRUE(store);
  // Each thread writes only its own element, so the counts need no lock. They are read after the
  // join.
  std::vector<int> bad(4, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    // i is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, i] {
      std::string name = "e" + std::to_string(i);
      for (int round = 0; round < 50; ++round) {
        if (i == 0) {
          // A reader interleaving with the other threads' selections.
          FileReader* r = ArchiveEntryReader::Create(store.get());
          std::string got(data[0].size(), '\0');
          r->Open(name.c_str());
          // The 30000 bytes are read in 30 pieces of exactly 1000, which leaves many points where
          // another thread can select its own entry in between.
          for (size_t at = 0; at < got.size(); at += 1000) r->Read(&got[at], 1000);
          r->Release();
          bad[i] += got != data[0];
        } else {
          bad[i] += Load(store.get(), name) != data[i];
        }
      }
    });
  }
  // The threads use store, data and bad by reference, so they must all end before these are read
  // or destroyed.
  for (auto& t : threads) t.join();
  EXPECT_EQ(bad, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace vesqua::base
