// Variable records and maps (order, lookup, copies), flags and the two
// snapshots.
#include "script/variables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "base/block_heap.h"
#include "interp_test_util.h"
#include "platform/debug_out.h"
#include "platform/text_codec.h"
#include "script/detail/lexer.h"
#include "script/script_error.h"
#include "script/snapshot.h"
#include "script/text_script.h"
#include "script/variable_dump.h"
#include "test_support.h"

namespace vesqua::script {
namespace {

using test::ReferenceHash;

TEST(VariableMap, OrderIsByHashThenInsertion) {
  const std::vector<std::string> names = {"ZETA", "A", "BA", "AC", "@G", "X1", "", "MM", "AB"};
  VariableMap map;
  for (const std::string& n : names) map.SetInt(n, 1);
  // A name may exist once for each kind, so this adds a tenth entry beside the nine integers
  // instead of replacing %A.
  map.SetString("A", "same name, other kind");
  // Expected: ascending unsigned hash, then the order of insertion.
  std::vector<std::tuple<uint32_t, int, std::string>> expected;
  for (size_t i = 0; i < names.size(); ++i) {
    expected.emplace_back(ReferenceHash(names[i]), static_cast<int>(i), "%" + names[i]);
  }
  // Any index above those of the list would do: $A has the same hash as %A and was inserted later,
  // so it must sort behind it.
  expected.emplace_back(ReferenceHash("A"), 99, "$A");
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> want;
  for (auto& e : expected) want.push_back(std::get<2>(e));
  EXPECT_EQ(test::MapOrder(map), want);
  // "AC" and "BA" share a hash and stay apart.
  ASSERT_EQ(ReferenceHash("AC"), ReferenceHash("BA"));
  // Equal hashes make a lookup by hash alone ambiguous, so Find has to compare the names as well.
  EXPECT_NE(map.Find(kVarInt, "AC"), map.Find(kVarInt, "BA"));
  EXPECT_EQ(map.Find(kVarInt, "ac"), nullptr);  // case-sensitive
  EXPECT_EQ(map.Count(), 10);
}

TEST(VariableMap, RemoveAndClearFreeEverything) {
  size_t used_before = 0;
  // The use of the shared array heap is taken before the maps exist and again after the block
  // below has destroyed them, so storage left behind by either removal or destruction shows as a
  // difference.
  base::ArrayHeap().GetStats(&used_before, nullptr, nullptr, nullptr);
  {
    VariableMap map;
    VarEntry* array = map.CreateArray(kVarStringArray, "S", 3);
    array->SetStringElement(0, "a");
    // Element 1 is left unset on purpose, so freeing the array must cope with a gap.
    array->SetStringElement(2, "c");
    map.SetAssocString("M", "K", "v");
    VariableMap other;
    VarEntry* stranger = other.SetInt("A", 1);
    RemoveVariable(&map, stranger);  // not held by this map: left alone
    EXPECT_EQ(other.Find(kVarInt, "A"), stranger);
    RemoveVariable(&map, array);
    EXPECT_EQ(map.Find(kVarStringArray, "S"), nullptr);
    // What remains is the associative array M, which is left for the map's destructor to free.
    EXPECT_EQ(map.Count(), 1);
  }
  size_t used_after = 0;
  base::ArrayHeap().GetStats(&used_after, nullptr, nullptr, nullptr);
  EXPECT_EQ(used_after, used_before);
}

TEST(VariableMap, CreateArrayRefusesSizesItsCountCannotHold) {
  // Sizes as a save slot's text may carry them.
  VariableMap map;
  // The largest count allowed is 65535. Cut to 16 bits, 65536 would become 0 and 70000 would
  // become 4464, giving an array smaller than asked for, so such sizes must be refused.
  for (int n : {-1, 65536, 70000}) {
    EXPECT_EQ(map.CreateArray(kVarIntArray, "A", n), nullptr) << n;
    EXPECT_EQ(map.CreateArray(kVarStringArray, "S", n), nullptr) << n;
  }
  // A refused size must not leave a half-made entry in the map.
  EXPECT_EQ(map.Count(), 0);
  VarEntry* full = map.CreateArray(kVarIntArray, "A", 65535);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->count, 65535);
  // This is the last valid index of the largest array, so it checks that the storage really
  // reaches that far.
  full->SetIntElement(65534, 5);
  EXPECT_EQ(full->value.ints[65534], 5);
  // Zero is a valid size and gives an entry without elements, unlike the refused sizes, which give
  // null.
  VarEntry* empty = map.CreateArray(kVarStringArray, "S", 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->count, 0);
}

TEST(VariableMap, ClonesAreDeepAndElementSettersCheckTheKind) {
  VariableMap map;
  VarEntry* s = map.CreateArray(kVarStringArray, "S", 2);
  s->SetStringElement(1, "x");
  map.SetAssocInt("M", "K", 4);
  VariableMap copy;
  copy.CopyFrom(map);
  // Both changes are made after the copy. If the clone shared strings or nested maps with its
  // source, they would show up in the dump below, where "-" stands for an element never set.
  s->SetStringElement(1, "changed");
  map.SetAssocInt("M", "K", 5);
  EXPECT_EQ(test::DumpMap(copy), "$S[0]=- $S[1]=\"x\" &M{%K}=4");
  // A setter for the wrong kind returns false instead of converting the value or the entry.
  EXPECT_FALSE(s->SetIntElement(0, 1));
  EXPECT_FALSE(map.SetInt("I", 0)->SetStringElement(0, "x"));
  // The map's own setter reports an index outside the array with null and otherwise returns the
  // entry. With two elements, index 2 is the first one outside.
  EXPECT_EQ(map.SetStringElement("S", 2, "y"), nullptr);  // outside
  EXPECT_EQ(map.SetStringElement("S", 0, "y"), s);
  // A clone must point to the map that now holds it, not carry over the owner of its source.
  EXPECT_EQ(copy.Find(kVarStringArray, "S")->owner, &copy);
}

using SnapshotTest = test::ScriptTest;

TEST_F(SnapshotTest, RecoverGivesTheSameStateEachTime) {
  ASSERT_EQ(Execute("%@A := 1 : FLAG ON=3\n"), "");
  TakeSnap();
  // The changes cover a value altered, a variable added, a flag set and a flag cleared, so the
  // recovery has to remove things as well as restore them.
  ASSERT_EQ(Execute("%@A := 2 : %@B := 1 : FLAG ON=4 OFF=3\n"), "");
  RecoverSnap();
  std::string first = test::DumpMap(Context().globals);
  ASSERT_EQ(Execute("%@A := 3 : %@C := 1\n"), "");
  // The second recovery shows that the first neither used up the snapshot nor tied it to the live
  // variables: a shared record would have been altered by the script in between.
  RecoverSnap();
  EXPECT_EQ(test::DumpMap(Context().globals), first);
  EXPECT_EQ(first, "%@A=1");
  EXPECT_EQ(TestScriptFlag(3), 1);
  EXPECT_EQ(TestScriptFlag(4), 0);
}

TEST_F(SnapshotTest, SubSnapHoldsGlobalsLocalsFlagsAndFrames) {
  ASSERT_EQ(Execute("%@G := 1 : %L := 2 : FLAG ON=7\n"), "");
  // The frame is pushed by hand, as a script that has run to its end would leave none to be saved.
  script_.Frames().push_back(CallFrame{script_.FirstCommand(), nullptr});
  TakeSubSnap(&script_);
  EXPECT_TRUE(host_.roll_back_enabled());
  // %NEW and %@NEW did not exist at the snapshot, so they must be gone after the recovery from
  // locals and globals alike.
  ASSERT_EQ(Execute("%@G := 5 : %L := 6 : %NEW := 1 : %@NEW := 1 : FLAG OFF=7\n"), "");
  script_.Frames().clear();
  RecoverSubSnap(&script_);
  EXPECT_EQ(test::DumpMap(Context().globals), "%@G=1");
  EXPECT_EQ(test::DumpMap(script_.Locals()), "%L=2");
  EXPECT_EQ(TestScriptFlag(7), 1);
  // The frame is counted in the stored snapshot, so a recovery leaves the snapshot filled for
  // another use.
  EXPECT_EQ(Context().subsnap.frames.size(), 1u);
}

TEST_F(SnapshotTest, ClearingTheRollBackPointClearsItsResumeRecord) {
  ASSERT_EQ(Execute("%@G := 1 : %L := 2 : FLAG ON=7\n"), "");
  TakeSubSnap(&script_);
  // Set after the snapshot is taken, since ClearSubSnap is expected to reset it in the interpreter
  // that the snapshot belongs to.
  script_.SetResumeCommand(script_.FirstCommand());
  ClearSubSnap();
  EXPECT_FALSE(host_.roll_back_enabled());
  EXPECT_EQ(script_.ResumeCommand(), nullptr);
  // Nothing is held any more: a recovery leaves everything alone.
  RecoverSubSnap(&script_);
  EXPECT_EQ(test::DumpMap(Context().globals), "%@G=1");
  EXPECT_EQ(test::DumpMap(script_.Locals()), "%L=2");
  EXPECT_EQ(TestScriptFlag(7), 1);
}

TEST_F(SnapshotTest, AnInterpreterGoneLeavesNoOwnerBehind) {
  {
    // The snapshot keeps a plain pointer to its interpreter. The end of this block destroys
    // `nested`, which must take itself out of the context or the pointer would dangle.
    test::MemoryScript nested;
    TakeSubSnap(&nested);
    EXPECT_EQ(Context().subsnap.owner, &nested);
  }
  EXPECT_EQ(Context().subsnap.owner, nullptr);
  ClearSubSnap();  // must not touch the deleted interpreter
}

using CompileTest = test::ScriptTest;

TEST_F(CompileTest, ErrorsAreKeptAndIncludesFreed) {
  platform::ScopedDebugCapture capture;
  script_.files["sub.txt"] = "%A := 1\n\n%B := 10 / 0\n";
  EXPECT_EQ(Execute("%X := 1\nINCLUDE \"sub.txt\"\n"),
            "error: sub.txt(3): 0015: ゼロで割り算をしました");
  EXPECT_EQ(script_.LastError().line, 3);
  EXPECT_EQ(script_.LastError().message, "0015: ゼロで割り算をしました");
  // The error leaves the lexer in the middle of sub.txt, so the include stack must be unwound
  // before the interpreter is used again.
  EXPECT_EQ(script_.GetLexer().IncludeDepth(), 0u);
  EXPECT_EQ(capture.Text(), "sub.txt(3): Compile Error: 0015: ゼロで割り算をしました\n");
}

TEST_F(CompileTest, EveryScriptEndsWithReturnNamedByTrailingLabels) {
  test::MemoryScript empty;
  empty.Compile("", "e.txt");
  ASSERT_EQ(empty.Count(), 1);
  // Even an empty text compiles to one record, the closing RETURN, whose code is 18.
  EXPECT_EQ(empty.FirstCommand()->code, 18);
  ASSERT_EQ(Execute("%A := 1\n:last"), "");
  // The label stands at the very end, without a line break, and names the record just before the
  // closing RETURN. Running the script leaves the label's name in $@_LASTLABEL_.
  EXPECT_EQ(script_.FindLabel("LAST"), script_.LastCommand()->Prev());
  EXPECT_EQ(script_.LastCommand()->code, 18);
  EXPECT_EQ(test::DumpMap(Context().globals), "$@_LASTLABEL_=\"LAST\"");
}

TEST_F(SnapshotTest, DumpGlobalVariablesWritesValueTxt) {
  ASSERT_EQ(Execute("%@A := 1 : $@S := \"a\\nb\" : &@M{%K} := 1 : %L := 2\n"), "");
  vesqua::test::TempDir dir;
  std::string path = dir.Path("value.txt");
  ASSERT_TRUE(DumpGlobalVariables(path.c_str()));
  std::string text = vesqua::test::ReadHostFile(path);
  // The total length equals the two expected lines together, and both are found below, so nothing
  // else was written: neither the local %L nor the associative &@M. Their order is left open here.
  EXPECT_EQ(text.size(), std::string("%@A=1\r\n$@S=\"a\r\nb\"\r\n").size());
  EXPECT_NE(text.find("%@A=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("$@S=\"a\r\nb\"\r\n"), std::string::npos);
  // A path that cannot be opened is reported by the return value, not by an exception.
  EXPECT_FALSE(DumpGlobalVariables(dir.Path("no/such/folder/value.txt").c_str()));
}

TEST(ScriptMessages, SixteenNumberedTextsInCodePage932) {
  const char8_t* const kTexts[] = {
      u8"0000: None",
      u8"0001: 文字列の書き方に間違いがあります",
      u8"0002: ラベル (%s) がすでに定義されています",
      u8"0003: ラベル (%s) が定義されていません",
      u8"0004: 変数 (%s) が存在しません",
      u8"0005: パラメータの指定に間違いがあります",
      u8"0006: 対応する IF コマンドがありません",
      u8"0007: 対応する WHILE / SWITCH コマンドがありません",
      u8"0008: 計算式に間違いがあります",
      u8"0009: CG番号 (%d) が範囲を超えています",
      u8"0010: CGデータがロードされていません (バンク %d)",
      u8"0011: スプライトが作成されていません (%d番)",
      u8"0012: メニューが見つかりません",
      u8"0013: 文字列以外で全角文字が使われています",
      u8"0014: パラメータの指定に間違いがあります (%s)",
      u8"0015: ゼロで割り算をしました",
  };
  // The list above must hold at least kMsgCount texts; a message added to the code needs one here
  // too, or the loop reads past its end.
  for (int i = 0; i < kMsgCount; ++i) {
    EXPECT_EQ(ScriptMessageText(i), platform::Utf8ToCp932(vesqua::test::U8(kTexts[i]))) << i;
  }
  // The CP932 bytes themselves, for one text.
  EXPECT_EQ(std::string(ScriptMessageText(kMsgDivideByZero)).substr(6),
            "\x83\x5B\x83\x8D\x82\xC5\x8A\x84\x82\xE8\x8E\x5A\x82\xF0\x82\xB5\x82\xDC\x82"
            "\xB5\x82\xBD");
  // A number out of range falls back to the first text.
  EXPECT_STREQ(ScriptMessageText(-1), "0000: None");
}

}  // namespace
}  // namespace vesqua::script
