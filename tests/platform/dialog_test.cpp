// Dialog models answered without a screen (the null window): the scripted
// answers, the model's own refusals, nested boxes, radio groups and presses.
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include "platform/box_hooks.h"
#include "platform/context.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "test_support.h"

namespace vesqua::platform {
namespace {

DialogControl Control(int32_t id, DialogControlKind kind, std::string text = "") {
  DialogControl c;
  c.id = id;
  c.kind = kind;
  c.text = std::move(text);
  return c;
}

// A slot list whose OK asks before taking a used row and refuses an empty
// one, as the save dialog does.
struct SlotDialog : DialogModel {
  SlotDialog() {
    caption = "セーブ";
    DialogControl edit = Control(1023, DialogControlKind::kEdit);
    edit.max_chars = 3;
    controls.push_back(edit);
    DialogControl list = Control(1021, DialogControlKind::kList);
    list.items = {"01 used", "02 -----", "03 used"};
    controls.push_back(list);
    controls.push_back(Control(kDialogOk, DialogControlKind::kButton, "OK"));
    controls.push_back(Control(kDialogCancel, DialogControlKind::kButton, "ｷｬﾝｾﾙ"));
  }
  void OnNotice(DialogControl& c, DialogNotice notice) override {
    if (c.id == kDialogOk && notice == DialogNotice::kClicked) {
      const int32_t row = Find(1021)->selected;
      if (row < 0 || row == 1) return;  // nothing chosen, or an empty row
      if (MessageBox("上書きしてもよろしいですか？", "上書き", MessageBoxButtons::kYesNo) ==
          kAnswerYes) {
        End(row);
      }
      return;
    }
    DialogModel::OnNotice(c, notice);
  }
  std::string LogText() const override { return "comment=" + Find(1023)->text; }
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CreateWindow("null", WindowParams(), &window_), kDisplayOk); }
  void TearDown() override { Context().Reset(); }
  int Run(const char* answers, DialogModel& model) {
    Hooks().Configure(answers, log_.c_str());
    return window_->Dialogs().RunModal(model);
  }
  std::unique_ptr<Window> window_;
  test::TempDir dir_;
  std::string log_ = dir_.Path("log");
};

TEST_F(DialogTest, ScriptedAnswersDriveTheModel) {
  struct Case {
    const char8_t* answers;  // UTF-8, as the environment holds them
    int result;
    const char* comment;
  };
  const Case cases[] = {
      {u8"slot:2,yes", 2, ""},
      {u8"slot:0,no", -1, ""},                // the question said no: the dialog is cancelled
      {u8"slot:1", -1, ""},                   // an empty row: OK does nothing
      {u8"slot:9", -1, ""},                   // no such row: nothing is chosen
      {u8"text:あいうえ,yes", -1, "あいう"},  // three characters at most; no row chosen
      {u8"cancel", -1, ""},
      {u8"", -1, ""},  // used up: the default button, OK, which refuses
  };
  for (const Case& c : cases) {
    const std::string answers = test::U8(c.answers);
    SCOPED_TRACE(answers);
    SlotDialog dialog;
    EXPECT_EQ(Run(answers.c_str(), dialog), c.result);
    EXPECT_EQ(dialog.Find(1023)->text, c.comment);
  }
  // Each dialog and each question in it is logged once, the question first.
  const std::string log = test::ReadHostFile(log_);
  EXPECT_EQ(log.substr(0, log.find('\n', log.find('\n') + 1) + 1),
            test::U8(u8"上書き\t上書きしてもよろしいですか？\tyes\nセーブ\tcomment=\tslot:2\n"));
}

TEST_F(DialogTest, PlainModelsEndOnOkAndCancelEvenWithoutTheButtons) {
  DialogModel bare;  // no controls at all
  EXPECT_EQ(Run("ok", bare), 0);
  DialogModel bare2;
  EXPECT_EQ(Run("no", bare2), -1);
  DialogModel disabled;
  disabled.controls.push_back(Control(kDialogOk, DialogControlKind::kButton, "OK"));
  disabled.controls.back().enabled = false;
  EXPECT_EQ(Run("ok", disabled), -1);  // a grayed OK cannot be pressed
}

TEST(DialogModel, RadioButtonsClearTheirGroupOnly) {
  DialogModel m;
  for (int32_t id : {1, 2, 3, 4}) {
    m.controls.push_back(Control(id, DialogControlKind::kRadio));
    m.controls.back().group = id <= 2 ? 1 : 2;
  }
  m.CheckRadio(1);
  m.CheckRadio(3);
  m.CheckRadio(2);
  EXPECT_FALSE(m.Find(1)->checked);
  EXPECT_TRUE(m.Find(2)->checked);
  EXPECT_TRUE(m.Find(3)->checked);
  EXPECT_FALSE(m.Find(4)->checked);
}

}  // namespace
}  // namespace vesqua::platform
