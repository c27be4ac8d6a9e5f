// The save and load dialog's model: the rows in their fixed columns (as
// Python's % formatting makes them from the same bytes), the selection
// rules of both modes, the questions, the comment, and what reaches the
// save file's table.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "app/dialogs/save_load_dialog.h"
#include "game/save_file.h"
#include "platform/box_hooks.h"
#include "platform/context.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "test_support.h"

namespace vesqua::app {
namespace {

using platform::kAnswerNo;
using platform::kAnswerYes;

const SlotTime kTime{2024, 3, 5, 7, 9, 8, 6, 321};

SlotRow Used(std::string caption, std::string comment) {
  return SlotRow{true, std::move(caption), std::move(comment), kTime};
}

// A save file in memory that counts its replacements; an unreadable one is
// there but cannot be read.
struct MemoryFile : game::DefaultSaveData {
  bool readable = true;
  int writes = 0;
  game::SaveFileBytes ReadFile() override {
    return readable ? DefaultSaveData::ReadFile() : game::SaveFileBytes{EACCES, {}};
  }
  bool ReplaceFile(const std::string& bytes) override {
    ++writes;
    return DefaultSaveData::ReplaceFile(bytes);
  }
  SlotTable Table() {
    SlotTable table;
    EXPECT_TRUE(game::ReadSlotTableFile(*this, &table));
    return table;
  }
  // The file holds `table`; no write counted yet.
  void Hold(const SlotTable& table) {
    ASSERT_TRUE(game::WriteSlotTableFile(*this, table));
    writes = 0;
  }
};

std::string Dashes(char sign, int number) {
  char text[96];
  std::snprintf(text, sizeof text, "%c%02d %s", sign, number,
                "-------------------- ------------------------------ ----/--/-- --:--:--");
  return text;
}

TEST(SaveLoadDialog, AFreshLoadDialogShowsDashesAndCannotLoad) {
  SlotTable table;
  SaveLoadDialog d(SaveLoadMode::kLoad, &table, "");
  ASSERT_EQ(d.rows().size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(d.rows()[i], Dashes(i == 0 ? '>' : ' ', i + 1));
  EXPECT_EQ(d.selected(), 0);
  EXPECT_FALSE(d.ok_enabled());
  EXPECT_FALSE(d.fix_enabled());
  EXPECT_FALSE(d.delete_enabled());
  EXPECT_EQ(d.Ok(), std::nullopt);
  EXPECT_STREQ(d.caption(), "ロード");
  EXPECT_TRUE(d.fix_shown());
}

TEST(SaveLoadDialog, RowsAreWhatPythonsFormattingMakesOfTheSameBytes) {
  if (!test::HaveProgram("python3")) GTEST_SKIP() << "no python3";
  std::string kana20;
  for (int i = 0; i < 10; ++i) kana20 += "表";  // a 0x5C trail byte in every character
  const SlotRow rows[] = {
      Used("prologue", "first try"),
      Used(kana20, std::string(31, 'c')),
      Used("", ""),
      Used("ソ", "コメント"),
      SlotRow{},
  };
  std::string args;
  std::string expected;
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto hex = [](const std::string& s) {
      std::string out;
      char b[3];
      for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
      }
      return out + ".";  // never an empty argument
    };
    args += " " + hex(rows[i].caption) + " " + hex(rows[i].comment) + " " +
            std::to_string(rows[i].used);
    expected += SlotRowText(rows[i], static_cast<int32_t>(i) + 9, i == 1) + "\n";
  }
  const std::string program =
      "import sys\n"
      "a = sys.argv[1:]\n"
      "for i in range(0, len(a), 3):\n"
      "  cap, com = bytes.fromhex(a[i][:-1]), bytes.fromhex(a[i+1][:-1])\n"
      "  sign, n = (62 if i == 3 else 32), i // 3 + 10\n"
      "  if a[i+2] == '1':\n"
      "    row = b'%c%02d %-20s %-30s %04d/%02d/%02d %02d:%02d:%02d' % "
      "(sign, n, cap, com, 2024, 3, 7, 9, 8, 6)\n"
      "  else:\n"
      "    row = b'%c%02d -------------------- ------------------------------ ----/--/-- "
      "--:--:--' % (sign, n)\n"
      "  sys.stdout.buffer.write(row + b'\\n')\n";
  std::vector<std::string> argv = {"python3", "-c", program};
  for (size_t at = 1; at < args.size();) {
    const size_t end = args.find(' ', at);
    argv.push_back(args.substr(at, end - at));
    at = end == std::string::npos ? args.size() : end + 1;
  }
  const test::CommandResult r = test::RunCommand(argv);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

TEST(SaveLoadDialog, WhatASelectionShows) {
  SlotTable table;
  table.rows[2] = Used("雨の日", "傘");
  struct Case {
    SaveLoadMode mode;
    int32_t row;
    const char* slot_text;
    const char* comment;
    bool enabled;  // OK, 修正 and 削除
  };
  const Case cases[] = {
      {SaveLoadMode::kLoad, 2, "03 雨の日", "傘", true},
      {SaveLoadMode::kLoad, 3, "", "", false},
      {SaveLoadMode::kSave, 2, "03 今の場面", "傘", true},
      {SaveLoadMode::kSave, 3, "04 今の場面", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SaveLoadDialog d(c.mode, &table, "今の場面");
    d.TypeComment("typed");
    d.Select(c.row);
    EXPECT_EQ(d.slot_text(), c.slot_text);
    EXPECT_EQ(d.comment(), c.comment);
    EXPECT_EQ(d.ok_enabled(), c.enabled);
    EXPECT_EQ(d.delete_enabled(), c.enabled);
    d.Select(-1);  // no row: what was shown stays
    EXPECT_EQ(d.slot_text(), c.slot_text);
    EXPECT_EQ(d.selected(), -1);
  }
}

TEST(SaveLoadDialog, SavingIntoAUsedSlotAsksFirst) {
  SlotTable table;
  table.rows[4] = Used("old", "kept");
  const SlotTable before = table;
  platform::ScopedMessageBoxScript boxes;
  boxes.sink().Answer({kAnswerNo, kAnswerYes});
  SaveLoadDialog d(SaveLoadMode::kSave, &table, "new scene", [] { return kTime; });
  d.Select(4);
  d.TypeComment("mine");
  EXPECT_EQ(d.Ok(), std::nullopt);  // No: the dialog stays, the table as it was
  EXPECT_EQ(table, before);
  EXPECT_EQ(d.Ok(), 4);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "5番のデータに上書きしてもよろしいですか？");
  EXPECT_EQ(boxes.Shown()[0].caption, "上書き");
  EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageBoxButtons::kYesNo);
  EXPECT_EQ(table.rows[4], Used("new scene", "mine"));
  // An empty slot takes the save without a question.
  d.Select(5);
  EXPECT_EQ(d.Ok(), 5);
  EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST(SaveLoadDialog, LongCaptionsAndCommentsAreCutOnCharacterBoundaries) {
  std::string kana30;
  for (int i = 0; i < 30; ++i) kana30 += "あ";
  struct Case {
    std::string scene;  // 63 bytes, the longest scene title
    std::string typed;
    size_t caption_bytes;
    size_t comment_bytes;
  };
  const Case cases[] = {
      {kana30 + "xxx", kana30, 20, 30},
      {"x" + kana30 + "xx", "a" + kana30, 19, 29},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.scene.size(), 63u);
    SlotTable table;
    SaveLoadDialog d(SaveLoadMode::kSave, &table, c.scene);
    d.TypeComment(c.typed);
    EXPECT_EQ(d.comment(), c.typed.substr(0, c.comment_bytes));
    EXPECT_EQ(d.Ok(), 0);
    EXPECT_EQ(table.rows[0].caption, c.scene.substr(0, c.caption_bytes));
    EXPECT_EQ(table.rows[0].comment, c.typed.substr(0, c.comment_bytes));
  }
}

TEST(SaveLoadDialog, ACommentConfirmedWithEnterChangesThatRowOnly) {
  SlotTable table;
  table.rows[1] = Used("a", "one");
  table.rows[2] = Used("b", "two");
  SaveLoadDialog d(SaveLoadMode::kLoad, &table, "");
  d.Select(1);
  d.FocusComment(true);
  d.TypeComment("changed");
  EXPECT_EQ(d.Ok(), std::nullopt);  // Enter in the comment: 修正, no load
  EXPECT_TRUE(d.TakeListFocus());
  EXPECT_FALSE(d.TakeListFocus());
  EXPECT_EQ(table.rows[1].comment, "changed");
  EXPECT_EQ(table.rows[2].comment, "two");
  EXPECT_NE(d.rows()[1].find("changed"), std::string::npos);
  EXPECT_EQ(d.Ok(), 1);  // the focus is back on the list: OK loads
  EXPECT_EQ(d.DoubleClick(), 1);
  SaveLoadDialog save(SaveLoadMode::kSave, &table, "");
  save.Select(1);
  save.FocusComment(true);  // no editing in save mode
  EXPECT_FALSE(save.editing());
  EXPECT_EQ(save.DoubleClick(), std::nullopt);
}

// The dialog as the player or the hooks drive it, on a file in memory.
struct Player {
  std::vector<int32_t> presses;
  int32_t row = -1;
  ModalRunner Runner() {
    return [this](platform::DialogModel& view) -> std::optional<int> {
      view.OnOpen();
      if (row >= 0) {
        view.Find(kSlotList)->selected = row;
        view.Notify(kSlotList, platform::DialogNotice::kChanged);
      }
      for (int32_t id : presses) view.Press(id);
      return view.Result();
    };
  }
};

TEST(SaveLoadDialog, DeletingAndCancellingStillWritesTheTable) {
  MemoryFile file;
  SlotTable held;
  held.rows[2] = Used("c", "d");
  file.Hold(held);
  platform::ScopedMessageBoxScript boxes;
  boxes.sink().Answer({kAnswerYes});
  Player player{{kDeleteButton, platform::kDialogCancel}, 2};
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kLoad, file, player.Runner(), ""), -1);
  EXPECT_EQ(file.writes, 1);
  EXPECT_FALSE(file.Table().rows[2].used);
  EXPECT_EQ(file.Table().rows[2].comment, "d");  // only the flag goes
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "3番のデータを削除してもよろしいですか？");
  EXPECT_EQ(boxes.Shown()[0].caption, "削除");
}

TEST(SaveLoadDialog, TheSignFollowsTheHeadThatSavingSets) {
  MemoryFile file;
  SlotTable held;
  held.head = 6;
  file.Hold(held);
  Player player{{platform::kDialogOk}, 3};
  SlotTable edited;
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kSave, file, player.Runner(), "s", &edited), 3);
  EXPECT_EQ(file.writes, 0);  // the caller writes it with the slot
  EXPECT_EQ(edited.head, 3);
  EXPECT_TRUE(edited.rows[3].used);
  SaveLoadDialog reopened(SaveLoadMode::kLoad, &edited, "");
  EXPECT_EQ(reopened.rows()[3][0], '>');
  EXPECT_EQ(reopened.rows()[6][0], ' ');
  EXPECT_EQ(reopened.selected(), 3);
  // Without a table to hand back the dialog writes it itself.
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kSave, file, player.Runner(), "s"), 3);
  EXPECT_EQ(file.writes, 1);
  EXPECT_EQ(file.Table().head, 3);
  // Slot 16 is saved only by the script: no row shows it.
  held.head = 15;
  SaveLoadDialog past(SaveLoadMode::kLoad, &held, "");
  EXPECT_EQ(past.selected(), -1);
  for (const std::string& row : past.rows()) EXPECT_EQ(row[0], ' ');
}

TEST(SaveLoadDialog, AnUnreadableFileIsSaidAndAnswersNone) {
  MemoryFile file;
  file.readable = false;
  platform::ScopedMessageBoxScript boxes;
  Player player{{platform::kDialogOk}, 0};
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kSave, file, player.Runner(), "s"), -1);
  EXPECT_EQ(file.writes, 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "セーブデータを読み込めませんでした");
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kLoad, file, ModalOver(nullptr), "s"), -1);
}

// The hooks' "slot:N" through the null window: row N+1 and OK; an
// overwrite question takes the next answer; the log holds the 15 rows.
TEST(SaveLoadDialog, ScriptedSlotsAndQuestions) {
  test::TempDir dir;
  const std::string log = dir.Path("box.log");
  platform::Hooks().Configure("slot:2,no,slot:2,yes,slot:3,cancel", log.c_str());
  std::unique_ptr<platform::Window> window;
  ASSERT_EQ(platform::CreateWindow("null", {}, &window), platform::kDisplayOk);
  MemoryFile file;
  SlotTable held;
  held.rows[2] = Used("old", "");
  file.Hold(held);
  const ModalRunner run = ModalOver(&window->Dialogs());
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kSave, file, run, "new"), -1);  // no: cancelled
  EXPECT_EQ(file.Table().rows[2].caption, "old");
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kSave, file, run, "new"), 2);
  EXPECT_EQ(file.Table().rows[2].caption, "new");
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kLoad, file, run, ""), -1);  // an empty row
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kLoad, file, run, ""), -1);
  const std::string text = test::ReadHostFile(log);
  EXPECT_NE(text.find(test::U8(u8"上書き\t3番のデータに上書きしてもよろしいですか？\tno\n")),
            std::string::npos)
      << text;
  // The question comes first: the dialog is logged once it ends.
  const std::string first_rows = test::U8(u8"\nセーブ\t>01 --------------------");
  EXPECT_NE(text.find(first_rows), std::string::npos) << text;
  EXPECT_NE(text.find("\\n 15 --------------------"), std::string::npos);
  platform::Context().Reset();
}

}  // namespace
}  // namespace vesqua::app
