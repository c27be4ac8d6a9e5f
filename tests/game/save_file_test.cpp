// The save file: chunks, the slot table, slot and history text, the three
// ways a read ends, saves and loads of slots and histories.
#include "game/save_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <set>
#include <string>

#include "base/byte_order.h"
#include "game/context.h"
#include "game/disk_save_data.h"
#include "game/save_slot_chooser.h"
#include "game/slot_text.h"
#include "platform/debug_out.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "script/context.h"
#include "script/snapshot.h"
#include "script/variable_dump.h"
#include "test_support.h"

namespace vesqua::game {
namespace {

// The third field is the weekday and the fourth the day: Saturday (6), the 19th. Year, month and
// the rest stand in the order they are stored in a table row.
constexpr SlotTime kNoon{2026, 12, 6, 19, 12, 0, 30, 500};

// The file in memory, with a read error or a failing write on request.
class MemorySave : public DefaultSaveData {
 public:
  SaveFileBytes ReadFile() override {
    // An error comes with no bytes, while the stored ones stay as they are, so a test can still
    // compare them through Text().
    if (read_error) return SaveFileBytes{read_error, {}};
    return DefaultSaveData::ReadFile();
  }
  bool ReplaceFile(const std::string& bytes) override {
    // With fail_write set the base class is not called at all, so the stored bytes cannot change.
    return !fail_write && DefaultSaveData::ReplaceFile(bytes);
  }
  SlotTime Now() override { return kNoon; }
  std::string Text() const { return Bytes() ? *Bytes() : std::string(); }

  // An errno value such as EACCES; 0 lets the read go through.
  int read_error = 0;
  bool fail_write = false;
};

// A chunk is the tag, the data size as four little-endian bytes, then the data. Chunk("GLBL",
// "xyz") is 4 + 4 + 3 = 11 bytes. The tag is not padded here, so callers pass all four bytes.
std::string Chunk(const std::string& tag, const std::string& data) {
  std::string out = tag;
  uint8_t size[4];
  base::StoreLe32(size, static_cast<uint32_t>(data.size()));
  // The length is given because the size bytes usually contain NULs, which would end a plain C
  // string.
  out.append(reinterpret_cast<const char*>(size), 4);
  return out + data;
}

std::string Head(uint32_t slot) {
  std::string data(4, '\0');
  base::StoreLe32(reinterpret_cast<uint8_t*>(data.data()), slot);
  return Chunk("HEAD", data);
}

// A whole file of the standard chunks: slot chunks given by index.
std::string File(uint32_t head, const std::string& table,
                 const std::vector<std::pair<int, std::string>>& slots = {},
                 const std::string& global = "") {
  // Tests compare whole files byte for byte, so the chunks must stand in the order the save code
  // writes them.
  std::string out = Head(head) + Chunk("TABL", table) + Chunk("GLBL", global);
  for (int slot = 0; slot < kSaveSlotCount; ++slot) {
    std::string data;
    for (const auto& [n, text] : slots) {
      // If a slot is given twice, the later text wins.
      if (n == slot) data = text;
    }
    // Slots that were not given still get a chunk, with empty data. Loading such a slot clears the
    // variables, whereas a slot without a chunk fails to load.
    out += Chunk(SlotTag(slot), data);
  }
  return out;
}

std::string Dump() {
  return script::FormatVariableDump(script::Context().globals);
}

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script::Context().Reset();
    Context().Reset();
    // SaveSlotDefault, Saves() and the dialog functions take no file argument and reach this one
    // through the context.
    Context().save = &file_;
  }
  void TearDown() override {
    script::Context().Reset();
    Context().Reset();
  }

  MemorySave file_;
  platform::ScopedDebugCapture log_;
};

TEST(ChunkListTest, ParsesWritesAndFindsByPaddedTag) {
  const std::string bytes = Chunk("HEAD", std::string(4, '\0')) +
                            Chunk(std::string("AB\0\0", 4), "") + Chunk("DAT1", "%A=1\r\n");
  ChunkList list;
  ASSERT_TRUE(list.Parse(bytes.data(), bytes.size()));
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_EQ(list.Bytes(), bytes);
  ASSERT_NE(list.Find("AB"), nullptr);
  EXPECT_EQ(list.Find("AB")->Tag(), "AB");
  EXPECT_EQ(list.Find("DAT1")->data, "%A=1\r\n");
  // A longer name is not cut to four characters, and below a shorter one is padded, not matched as
  // a prefix. Neither finds DAT1.
  EXPECT_EQ(list.Find("DAT10"), nullptr);
  EXPECT_EQ(list.Find("DAT"), nullptr);
  // ForEach adds up what the callback returns: 4 bytes of HEAD, 0 of AB and 6 of DAT1.
  EXPECT_EQ(list.ForEach([](ChunkNode& n) { return static_cast<int>(n.data.size()); }), 10);
  EXPECT_EQ(list.Apply(list.Find("HEAD"), nullptr), 0);
}

TEST(ChunkListTest, DamagedBytesKeepWhatIsThere) {
  const std::string whole = Chunk("HEAD", "abcd");
  struct Case {
    const char* name;
    std::string bytes;
    size_t nodes;
    std::string last_data;
  };
  // Three bytes are no header, so they give no node. A header whose size runs past the end gives a
  // node with the bytes that are there: substr(0, 9) leaves eight header bytes and the "x" of a
  // size of 3. The size 0xFFFFFFFF would wrap a 32-bit sum of offset and size.
  const Case cases[] = {
      {"cut header", whole + "GLB", 1, "abcd"},
      {"size past the end", whole + Chunk("GLBL", "xyz").substr(0, 9), 2, "x"},
      {"size 0xFFFFFFFF", whole + "GLBL\xFF\xFF\xFF\xFFq", 2, "q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkList list;
    // False reports the damage, but the list is still filled and usable.
    EXPECT_FALSE(list.Parse(c.bytes.data(), c.bytes.size()));
    ASSERT_EQ(list.Size(), c.nodes);
    EXPECT_EQ(std::prev(list.end())->data, c.last_data);
  }
}

TEST(SlotTableTest, RowsFieldByFieldAndCutAtCharacters) {
  SlotRows rows;
  rows[1].used = true;
  // 17 single bytes and two double-byte characters make 21. The first pair ends at 19 and stays;
  // the second is dropped whole, so no lone lead byte is left.
  rows[1].caption = "12345678901234567\x82\xA0\x82\xA2";  // the second character would end past 20
  rows[1].comment = std::string(40, 'x');
  rows[1].time = kNoon;
  const std::string bytes = EncodeSlotRows(rows);
  ASSERT_EQ(bytes.size(), kSlotTableBytes);
  // Row 1 is checked rather than row 0, so that a wrong row size would show as well.
  const char* row = bytes.data() + kSlotRowBytes;
  EXPECT_EQ(row[0], 1);
  EXPECT_EQ(std::string(row + 1), "12345678901234567\x82\xA0");
  // The comment field has 32 bytes, the last kept for the NUL, so 31 of the 40 characters remain.
  // The caption takes offsets 1 to 21, the comment 22 to 53, and the time starts at 54.
  EXPECT_EQ(std::string(row + 22), std::string(31, 'x'));
  const auto* time = reinterpret_cast<const uint8_t*>(row + 54);
  EXPECT_EQ(base::LoadLe16(time), 2026);
  EXPECT_EQ(base::LoadLe16(time + 4), 6);  // weekday before the day
  EXPECT_EQ(base::LoadLe16(time + 6), 19);
  EXPECT_EQ(base::LoadLe16(time + 14), 500);

  const SlotRows back = DecodeSlotRows(bytes);
  EXPECT_EQ(back[1].caption, "12345678901234567\x82\xA0");
  EXPECT_EQ(back[1].time, kNoon);
  EXPECT_FALSE(back[0].used);
  // Fields without their NUL end at the field; a short table reads zero.
  std::string full(kSlotRowBytes, 'A');
  // One row of bytes stands for a whole table: row 0 is read in full and row 1, past the end,
  // reads as unused.
  const SlotRows unterminated = DecodeSlotRows(full);
  EXPECT_EQ(unterminated[0].caption, std::string(21, 'A'));
  EXPECT_EQ(unterminated[0].comment, std::string(32, 'A'));
  EXPECT_FALSE(unterminated[1].used);
}

TEST(SlotTextTest, WritesEveryKindOfRecord) {
  script::VariableMap map;
  map.SetString("@S", "abc");
  const std::string written = WriteSlotText(map, script::ScriptFlags());
  // Text is written as two hex digits per byte, "abc" as 61 62 63. The 256 flag bytes make 512
  // digits.
  EXPECT_EQ(written, "$@S=616263\r\n&FLAGS=" + std::string(512, '0') + "\r\n");

  struct Case {
    const char* name;
    void (*fill)(script::VariableMap&);
    std::string lines;
  };
  const Case cases[] = {
      {"integer", [](script::VariableMap& m) { m.SetInt("@N", -7); }, "%@N=-7\r\n"},
      {"double-byte string", [](script::VariableMap& m) { m.SetString("@J", "\x83\x5C"); },
       "$@J=835C\r\n"},
      {"integer array",
       [](script::VariableMap& m) {
         // Only element 1 is set; the others must still be written, as 0, since a reader counts
         // lines to find the end of the array.
         script::VarEntry* a = m.CreateArray(script::kVarIntArray, "@A", 3);
         a->SetIntElement(1, 5);
       },
       "%@A=[3\r\n0\r\n5\r\n0\r\n"},
      {"string array, an element without text",
       [](script::VariableMap& m) {
         // Element 1 is never set and element 2 is set to an empty string. They must stay distinct
         // in the file: "*" for no text, an empty line for empty text.
         script::VarEntry* a = m.CreateArray(script::kVarStringArray, "@T", 3);
         a->SetStringElement(0, "a");
         a->SetStringElement(2, "");
       },
       "$@T=[3\r\n61\r\n*\r\n\r\n"},
      {"associative array", [](script::VariableMap& m) { m.SetAssocString("@H", "K", "z"); },
       "#@H=1\r\n$K=7A\r\n"},
      {"second character '_'", [](script::VariableMap& m) { m.SetInt("@_RUNMODE_", 1); }, ""},
      {"'=' in the name", [](script::VariableMap& m) { m.SetInt("@A=B", 1); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script::VariableMap m;
    c.fill(m);
    const std::string text = WriteSlotText(m, script::ScriptFlags());
    // Cuts off the flags record that ends each text: 7 characters of "&FLAGS=", 512 digits and 2
    // for the line end, 521 in all.
    EXPECT_EQ(text.substr(0, text.size() - 521), c.lines);
  }
}

TEST(SlotTextTest, DamagedLinesAreSkippedAndReadingGoesOn) {
  struct Case {
    const char* name;
    std::string text;
    std::string dump;  // of what read, then "%@Z=1" that follows
    bool whole;
  };
  const std::string z = "%@Z=1\r\n";
  // A refused count drops only the array's own line; the element lines after it are then skipped
  // because they are no records. A repeated array replaces the first, so one element is left of
  // "[2" followed by "[1".
  const Case cases[] = {
      {"count 70000", "%@A=[70000\r\n1\r\n" + z, "%@Z=1\r\n", true},
      {"count -1", "$@A=[-1\r\n" + z, "%@Z=1\r\n", true},
      {"an array twice", "%@A=[2\r\n1\r\n2\r\n%@A=[1\r\n9\r\n" + z, "%@A[0]=9\r\n%@Z=1\r\n", true},
      {"LF-only lines", "%@A=4\n$@B=41\n" + z, "%@A=4\r\n$@B=\"A\"\r\n%@Z=1\r\n", true},
      {"no '='", "%@A\r\n" + z, "%@Z=1\r\n", true},
      {"unknown kind", "!@A=1\r\n" + z, "%@Z=1\r\n", true},
      {"lower-case names", "%@low=2\r\n" + z, "%@LOW=2\r\n%@Z=1\r\n", true},
      {"a cut last line", z + "%@A=12", "%@Z=1\r\n", false},
      {"fewer elements than the count", z + "%@A=[3\r\n1\r\n",
       "%@Z=1\r\n%@A[0]=1\r\n%@A[1]=0\r\n%@A[2]=0\r\n", false},
      {"an empty associative array", "#@H=0\r\n" + z, "%@Z=1\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script::VariableMap map;
    script::ScriptFlags flags;
    // The answer is about the end of the text, not about bad lines. It is false when the last line
    // has no line end or an array runs out of elements; skipped lines leave it true.
    EXPECT_EQ(ReadSlotText(c.text, &map, &flags), c.whole);
    std::string sorted = script::FormatVariableDump(map);
    // Hash order differs from the table's: compare as sets of lines.
    auto lines = [](const std::string& s) {
      // A multiset, so that a line that appears twice by mistake is not hidden.
      std::multiset<std::string> out;
      for (size_t at = 0, end; (end = s.find("\r\n", at)) != std::string::npos; at = end + 2) {
        out.insert(s.substr(at, end - at));
      }
      return out;
    };
    EXPECT_EQ(lines(sorted), lines(c.dump));
  }
}

TEST(SlotTextTest, FlagsTakeAtMost256Bytes) {
  script::VariableMap map;
  script::ScriptFlags flags;
  // 600 digits stand for 300 bytes. The first 256 are taken and the rest is ignored, so the last
  // flag byte comes from a pair of '1' digits.
  const std::string text = "&FLAGS=" + std::string(2, 'F') + std::string(598, '1') + "\r\n";
  EXPECT_TRUE(ReadSlotText(text, &map, &flags));
  EXPECT_EQ(flags.bits[0], 0xFF);
  EXPECT_EQ(flags.bits[255], 0x11);
  // Other characters are 0.
  EXPECT_TRUE(ReadSlotText("&X=a1G2\r\n", &map, &flags));
  // "a1" gives 0x01, not 0xA1, because only upper-case hex digits count. "G2" gives 0x02 in the
  // same way. The record is known by its '&', whatever name follows.
  EXPECT_EQ(flags.bits[0], 0x01);
  EXPECT_EQ(flags.bits[1], 0x02);
}

TEST(SlotTextTest, RoundTripOfGeneratedMaps) {
  // The fixed seed makes a failing round repeat exactly.
  std::mt19937 random(31);
  auto text = [&](int max) {
    std::string s;
    const int n = static_cast<int>(random() % (max + 1));
    // Values run from 1 to 255: a 0 would end the string early where it is passed on through
    // c_str(). A length of 0 is possible, so empty strings are covered too.
    for (int i = 0; i < n; ++i) s += static_cast<char>(1 + random() % 255);
    return s;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    script::VariableMap map;
    script::ScriptFlags flags;
    for (uint8_t& b : flags.bits) b = static_cast<uint8_t>(random());
    const int records = static_cast<int>(random() % 12);
    for (int i = 0; i < records; ++i) {
      // The index makes each name unique, so no record replaces an earlier one.
      const std::string name = "@V" + std::to_string(i);
      switch (random() % 5) {
        case 0: map.SetInt(name, static_cast<int32_t>(random())); break;
        case 1: map.SetString(name, text(20).c_str()); break;
        case 2: {
          // 65535 elements are tried when the very first record is an integer array; other arrays
          // have 0 to 4, which includes the empty one.
          const int n = round == 0 && i == 0 ? 65535 : static_cast<int>(random() % 5);
          script::VarEntry* a = map.CreateArray(script::kVarIntArray, name, n);
          for (int e = 0; e < n; ++e) a->SetIntElement(e, static_cast<int32_t>(random()));
          break;
        }
        case 3: {
          const int n = static_cast<int>(random() % 5);
          script::VarEntry* a = map.CreateArray(script::kVarStringArray, name, n);
          for (int e = 0; e < n; ++e) {
            // About one element in three is left without text, to test the "*" line.
            if (random() % 3) a->SetStringElement(e, text(6).c_str());
          }
          break;
        }
        default:
          map.SetAssocInt(name, "K" + std::to_string(i), static_cast<int32_t>(random()));
          map.SetAssocString(name, "S", text(5).c_str());
      }
    }
    const std::string written = WriteSlotText(map, flags);
    script::VariableMap back;
    script::ScriptFlags back_flags;
    ASSERT_TRUE(ReadSlotText(written, &back, &back_flags));
    // Compares the two texts instead of the maps, which covers names, values, flags and the order
    // of the records at once.
    EXPECT_EQ(WriteSlotText(back, back_flags), written);
  }
}

TEST(HistoryTextTest, EntriesEndInQuestionMarks) {
  HistoryLists lists;
  lists.pictures = {"\x82\xA0\x82\xA2"};
  lists.texts = {"a", ""};
  const std::string text = WriteHistoryText(lists);
  // Each entry is followed by 3F, the code of '?', inside the hex text. "a" and "" become 61 3F
  // 3F, so an empty entry is kept, while an empty list has no digits at all.
  EXPECT_EQ(text, "PICHIST=82A082A23F\r\nBGMHIST=\r\nSCRHIST=\r\nTEXTHIST=613F3F\r\n");
  HistoryLists back;
  // The second line adds to the list the first one began, and its lower-case name is accepted. 62
  // 3F 63 is "b?c": "b" is closed by its mark, the "c" has none and is dropped.
  EXPECT_TRUE(ReadHistoryText(text + "pichist=623F63\r\nOTHER=613F\r\n", &back));
  EXPECT_EQ(back.pictures, (std::vector<std::string>{"\x82\xA0\x82\xA2", "b"}));
  EXPECT_EQ(back.texts, lists.texts);
  // Without a line end the record counts as cut: nothing of it is taken, although its entry is
  // closed.
  EXPECT_FALSE(ReadHistoryText("BGMHIST=613F", &back));
  EXPECT_TRUE(back.bgm.empty());
}

TEST_F(SaveFileTest, FreshSlotZero) {
  script::ScriptContext& s = script::Context();
  s.globals.SetInt("@N", 1);
  // Must not reach the file, because the second character of its name is '_'.
  s.globals.SetInt("@_X", 2);
  s.flags.Set(5, true);
  ASSERT_TRUE(SaveSlotDefault(0));
  SlotRows rows;
  rows[0].used = true;
  rows[0].time = kNoon;
  std::string flags(512, '0');
  // Flags count from the top bit of a byte: 0x80 >> 5 is 0x04. That is the second digit of the
  // first pair.
  flags[1] = '4';  // flag 5 is bit 0x04 of byte 0
  const std::string dat1 = "%@N=1\r\n&FLAGS=" + flags + "\r\n";
  EXPECT_EQ(file_.Text(), File(0, EncodeSlotRows(rows), {{0, dat1}}));
  // There was no file before the save, so nothing had to be backed up.
  EXPECT_TRUE(file_.Backup().empty());
}

TEST_F(SaveFileTest, SaveAndLoadKeepEverythingButTheSystemNames) {
  script::ScriptContext& s = script::Context();
  s.globals.SetString("@S", "\x83\x5C");
  s.globals.CreateArray(script::kVarStringArray, "@T", 3)->SetStringElement(0, "x");
  // The last flag there is: 256 bytes of 8 bits give the numbers 0 to 2047.
  s.flags.Set(2047, true);
  const std::string caption = "scene";
  ASSERT_TRUE(SaveSlot(file_, 15, &caption, nullptr));
  const std::string before = Dump();
  s.globals.Clear();
  // A variable that is not in the slot. It must be gone after the load, which replaces the globals
  // instead of merging into them.
  s.globals.SetInt("@GONE", 1);
  s.flags.Clear();
  // This snapshot belongs to the state before the load. The load has to empty it, or a later save
  // would write the old variables.
  script::TakeSnap();
  ASSERT_TRUE(LoadSlot(file_, 15));
  EXPECT_EQ(Dump(), before);
  EXPECT_TRUE(s.flags.Test(2047));
  EXPECT_EQ(s.snap.variables.Count(), 0);
  SlotTable table;
  ASSERT_TRUE(ReadSlotTableFile(file_, &table));
  EXPECT_EQ(table.head, 15);
  EXPECT_EQ(table.rows[15].caption, "scene");
  // A second save without a caption keeps it; one from snapshot A saves that.
  s.globals.SetInt("@LIVE", 1);
  script::TakeSnap();
  s.globals.SetInt("@LATER", 1);
  // While a snapshot exists the save takes its variables, not the live ones. @LIVE was set before
  // TakeSnap and is saved; @LATER came after it and is not.
  ASSERT_TRUE(SaveSlot(file_, 15, nullptr, nullptr));
  ASSERT_TRUE(ReadSlotTableFile(file_, &table));
  EXPECT_EQ(table.rows[15].caption, "scene");
  ASSERT_TRUE(LoadSlot(file_, 15));
  EXPECT_NE(s.globals.Find(script::kVarInt, "@LIVE"), nullptr);
  EXPECT_EQ(s.globals.Find(script::kVarInt, "@LATER"), nullptr);
}

TEST_F(SaveFileTest, LoadOfAnEmptyChunkClearsAndOfAMissingOneChangesNothing) {
  script::ScriptContext& s = script::Context();
  // Every slot has a chunk here, each of them empty.
  file_.ReplaceFile(File(0, std::string(kSlotTableBytes, '\0')));
  s.globals.SetInt("@A", 1);
  s.flags.Set(3, true);
  // An empty slot is a valid one: the load succeeds and leaves no variables and no flags.
  EXPECT_TRUE(LoadSlot(file_, 4));
  EXPECT_EQ(s.globals.Count(), 0);
  EXPECT_FALSE(s.flags.Test(3));

  s.globals.SetInt("@A", 1);
  // A file with nothing but HEAD has no chunk for slot 4, so the load fails before it touches the
  // variables.
  file_.ReplaceFile(Head(0));
  EXPECT_FALSE(LoadSlot(file_, 4));
  // Slots run from 0 to 15, so 16 and -1 are the first values outside on either side.
  EXPECT_FALSE(LoadSlot(file_, 16));
  EXPECT_FALSE(LoadSlot(file_, -1));
  EXPECT_EQ(s.globals.Count(), 1);
}

TEST_F(SaveFileTest, ShortTableIsWidenedAndMissingSlotsAdded) {
  // A smaller table with only ten slot chunks behind it. The bytes are 1, so the rows that are
  // present read as used and the added ones can be told apart.
  std::string old = Head(0) + Chunk("TABL", std::string(700, '\x01')) + Chunk("GLBL", "");
  for (int slot = 0; slot < 10; ++slot) old += Chunk(SlotTag(slot), "");
  file_.ReplaceFile(old);
  const LoadedSaveData loaded = LoadSaveData(file_);
  // A file with fewer slots counts as readable, not as damaged, so it is widened in memory without
  // an error.
  EXPECT_EQ(loaded.state, SaveFileState::kRead);
  ASSERT_EQ(loaded.list.Find("TABL")->data.size(), kSlotTableBytes);
  const SlotRows rows = DecodeSlotRows(loaded.list.Find("TABL")->data);
  EXPECT_TRUE(rows[9].used);
  for (int slot = 10; slot < 16; ++slot) EXPECT_FALSE(rows[slot].used) << slot;
  // Tags count from 1, so D016 belongs to slot 15, the last one.
  EXPECT_NE(loaded.list.Find("D016"), nullptr);
}

TEST_F(SaveFileTest, DamagedFilesKeepGoodSlotsAndAreBackedUp) {
  const std::string good = "%@G=1\r\n&FLAGS=\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string table(kSlotTableBytes, '\0');
  // The slot number 1000 in HEAD is out of range; HeadSlot must answer 0 for it.
  const std::string file = File(1000, table, {{0, good}});
  const Case cases[] = {
      {"size past the end", file + "D099\x10\0\0\0ab"},
      {"cut header", file + "D09"},
      {"cut line", File(0, table, {{0, good}, {3, "%@A=1"}})},
      {"no GLBL", Head(0) + Chunk("TABL", table) + Chunk("DAT1", good)},
      {"no HEAD", Chunk("DAT1", good)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file_.ReplaceFile(c.bytes);
    // Loading does not write. The damaged bytes stay in the file until the save below replaces
    // them.
    const LoadedSaveData loaded = LoadSaveData(file_);
    EXPECT_EQ(loaded.state, SaveFileState::kDamaged);
    EXPECT_EQ(HeadSlot(loaded.list), 0);
    ASSERT_TRUE(LoadSlot(file_, 0));
    EXPECT_NE(script::Context().globals.Find(script::kVarInt, "@G"), nullptr);
    ASSERT_TRUE(SaveSlotDefault(2));
    // The save has to put the damaged bytes aside exactly as they were before it writes the
    // repaired file, so what could not be parsed is not lost.
    EXPECT_EQ(file_.Backup(), c.bytes);
    EXPECT_EQ(LoadSaveData(file_).state, SaveFileState::kRead);
  }
  EXPECT_EQ(LoadSaveData(file_).list.Find("D099"), nullptr);
}

TEST_F(SaveFileTest, FailedReadsAndWritesLeaveTheFile) {
  const std::string old = File(3, std::string(kSlotTableBytes, '\0'));
  file_.ReplaceFile(old);
  file_.fail_write = true;
  // The write is refused after the new contents are made, so each of these must report failure and
  // the old bytes must remain.
  EXPECT_FALSE(SaveSlotDefault(0));
  EXPECT_FALSE(SaveGlobal(file_));
  EXPECT_FALSE(WriteSlotTableFile(file_, SlotTable{}));
  EXPECT_EQ(file_.Text(), old);

  file_.fail_write = false;
  // The file exists but cannot be read. It must not be treated like a missing one, or a save would
  // start a new file and wipe out the other slots.
  file_.read_error = EACCES;
  script::Context().globals.SetInt("@A", 1);
  EXPECT_FALSE(SaveSlotDefault(0));
  EXPECT_FALSE(SaveGlobal(file_));
  EXPECT_FALSE(LoadSlot(file_, 0));
  SlotTable table;
  EXPECT_FALSE(ReadSlotTableFile(file_, &table));
  EXPECT_EQ(file_.Text(), old);
  // The failed load left the variable that was set above.
  EXPECT_EQ(script::Context().globals.Count(), 1);
  EXPECT_NE(log_.Text().find("could not be read"), std::string::npos);

  // Missing: the new file's table, and nothing to load.
  MemorySave missing;
  // A missing file is no error for the table, which reads as a default one, but it has no slot to
  // load.
  EXPECT_TRUE(ReadSlotTableFile(missing, &table));
  EXPECT_EQ(table, SlotTable{});
  EXPECT_FALSE(LoadSlot(missing, 0));
}

TEST_F(SaveFileTest, HistoriesThroughTheFile) {
  HistoryLists& h = Options().Histories();
  h.bgm = {"bgm01", "\x82\xA0"};
  ASSERT_TRUE(Saves().SaveGlobal());
  const std::string after_global = file_.Text();
  // "bgm01" is 62 67 6D 30 31 and the double-byte character 82 A0, each closed by 3F.
  EXPECT_NE(after_global.find("BGMHIST=62676D30313F82A03F\r\n"), std::string::npos);
  // The histories chunk stays through a slot save.
  ASSERT_TRUE(SaveSlotDefault(1));
  Options().ClearHistories();
  Saves().LoadGlobal();
  // h refers to the same lists that were cleared, so what it shows now can only come from the
  // file.
  EXPECT_EQ(h.bgm, (std::vector<std::string>{"bgm01", "\x82\xA0"}));
}

TEST_F(SaveFileTest, TableWritesKeepTheSlots) {
  script::Context().globals.SetInt("@A", 1);
  ASSERT_TRUE(SaveSlotDefault(4));
  SlotTable table;
  ASSERT_TRUE(ReadSlotTableFile(file_, &table));
  table.head = 7;
  table.rows[4].comment = "note";
  ASSERT_TRUE(WriteSlotTableFile(file_, table));
  SlotTable back;
  ASSERT_TRUE(ReadSlotTableFile(file_, &back));
  // Equal in every row and in the head, so the table is written as given, without a new time or a
  // changed head.
  EXPECT_EQ(back, table);
  script::Context().globals.Clear();
  ASSERT_TRUE(LoadSlot(file_, 4));
  EXPECT_EQ(script::Context().globals.Count(), 1);
  // A dialog's table comes into the save whole, the chosen row filled.
  table.rows[9].used = true;
  // The passed table has 7 as its head and row 2 unused. The save sets the head to 2 and fills
  // that row; rows 4 and 9 come through as they were handed over.
  ASSERT_TRUE(SaveSlot(file_, 2, nullptr, nullptr, &table));
  ASSERT_TRUE(ReadSlotTableFile(file_, &back));
  EXPECT_EQ(back.head, 2);
  EXPECT_TRUE(back.rows[9].used);
  EXPECT_TRUE(back.rows[2].used);
  EXPECT_EQ(back.rows[4].comment, "note");
}

// Chooses a slot and hands back the table it was given, a comment edited.
class FakeChooser : public SaveSlotChooser {
 public:
  SlotChoice ChooseSaveSlot(int mode) override {
    modes.push_back(mode);
    // Without a table the choice holds the slot only. That is what a load, a cancelled dialog or
    // an unreadable file gets.
    SlotChoice choice{slot, std::nullopt};
    SlotTable table;
    if (slot >= 0 && mode == kSlotDialogSave && ReadSlotTableFile(Saves(), &table)) {
      table.rows[0].comment = "edited";
      choice.table = table;
    }
    return choice;
  }
  // Set to -1 to play a dialog that was cancelled.
  int32_t slot = 3;
  std::vector<int> modes;
};

// The table the dialog hands back is what the save writes (the box it
// shows is checked with SYSTEM SAVE).
TEST_F(SaveFileTest, SaveThroughTheDialogWritesItsTable) {
  FakeChooser chooser;
  Context().chooser = &chooser;
  // Stands in for the message boxes, so that the one SaveThroughDialog shows does not wait for a
  // user.
  platform::ScopedMessageBoxScript boxes;
  EXPECT_EQ(SaveThroughDialog(), 3);
  SlotTable table;
  ASSERT_TRUE(ReadSlotTableFile(file_, &table));
  EXPECT_EQ(table.rows[0].comment, "edited");
  EXPECT_TRUE(table.rows[3].used);
  chooser.slot = -1;
  // A cancelled dialog passes -1 on to the caller.
  EXPECT_EQ(SaveThroughDialog(), -1);
  EXPECT_EQ(ChooseLoadSlot(), -1);
  // Two save dialogs with mode 0, then one load dialog with mode 1.
  EXPECT_EQ(chooser.modes, (std::vector<int>{0, 0, 1}));
}

TEST(DiskSaveDataTest, MissingFolderAndBytes) {
  test::TempDir dir;
  // DiskSaveData takes its path in code page 932, while the temporary folder gives UTF-8.
  const std::string path = platform::Utf8ToCp932(dir.Path("savedata.dat"));
  DiskSaveData disk(path);
  // ENOENT is what tells a file that does not exist yet from one that cannot be read.
  EXPECT_EQ(disk.ReadFile().error, ENOENT);
  ASSERT_TRUE(disk.ReplaceFile("HEAD"));
  EXPECT_EQ(disk.ReadFile().bytes, "HEAD");
  ASSERT_TRUE(disk.WriteBackup("old"));
  // The backup lies beside the save file, under the same name with ".bak" added.
  EXPECT_EQ(test::ReadHostFile(dir.Path("savedata.dat.bak")), "old");

  dir.MakeFolder("folder/savedata.dat");
  DiskSaveData folder(platform::Utf8ToCp932(dir.Path("folder/savedata.dat")));
  // A folder in the file's place gives EISDIR. As this is not ENOENT, the save below gives up
  // instead of starting a new file.
  EXPECT_EQ(folder.ReadFile().error, EISDIR);
  EXPECT_FALSE(SaveGlobal(folder));
  EXPECT_TRUE(test::HostFileExists(dir.Path("folder/savedata.dat")));
}

}  // namespace
}  // namespace vesqua::game
