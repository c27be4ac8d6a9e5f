// The debug dialog's model: the flag part, setting variables by name, and
// the record a variable-list row fills in.
#include <gtest/gtest.h>

#include "app/context.h"
#include "app/dialogs/debug_dialog.h"
#include "app/dialogs/variable_list_dialog.h"
#include "platform/message_box.h"
#include "script/context.h"
#include "script/script_flags.h"

namespace vesqua::app {
namespace {

class DebugDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { script::Context().Reset(); }
  void TearDown() override {
    script::Context().Reset();
    Context().Reset();
  }
  static int FlagsSet() {
    int n = 0;
    for (int i = 0; i < script::ScriptFlags::kCount; ++i) n += script::TestScriptFlag(i);
    return n;
  }
  script::VariableMap locals_;
};

TEST_F(DebugDialogTest, TheFlagPart) {
  script::SetScriptFlag(5, 1);
  DebugDialog d(5, &locals_);
  EXPECT_EQ(d.flag_text(), "5");
  EXPECT_TRUE(d.flag_shown_on());
  d.TypeFlagText("6");
  EXPECT_FALSE(d.flag_shown_on());
  d.TypeFlagText("x");  // not a number: the state stays shown
  EXPECT_FALSE(d.flag_shown_on());

  // The up-down control holds the number in 0..2047.
  struct Step {
    const char* typed;
    int delta;
    const char* shown;
  };
  for (const Step& s : {Step{"2048", 1, "2047"}, Step{"2048", -1, "2047"}, Step{"2047", 1, "2047"},
                        Step{"0", -1, "0"}, Step{"9", 1, "10"}, Step{"x", 1, "6"}}) {
    d.TypeFlagText(s.typed);
    d.StepFlag(s.delta);
    EXPECT_EQ(d.flag_text(), s.shown) << s.typed << " " << s.delta;
  }

  // 3000 lies past the flags: ON sets nothing, OK keeps the number.
  d.TypeFlagText("3000");
  d.ClickOnOff(true);
  EXPECT_EQ(FlagsSet(), 1);
  EXPECT_TRUE(d.Ok());
  EXPECT_EQ(d.flag_number(), 5);

  d.TypeFlagText("12");
  d.ClickOnOff(true);
  EXPECT_EQ(script::TestScriptFlag(12), 1);
  d.ClickOnOff(false);
  EXPECT_EQ(script::TestScriptFlag(12), 0);
}

TEST_F(DebugDialogTest, EnterInTheFlagEditOnlyRefreshes) {
  script::SetScriptFlag(40, 1);
  DebugDialog d(0, &locals_);
  d.FocusFlagEdit(true);
  d.TypeFlagText("40");
  d.ClickOnOff(false);           // shown OFF, flag 40 cleared ...
  script::SetScriptFlag(40, 1);  // ... and set again behind the dialog's back
  EXPECT_FALSE(d.Ok());          // Enter: only the state is shown again
  EXPECT_TRUE(d.flag_shown_on());
  EXPECT_FALSE(d.editing());
  EXPECT_EQ(d.flag_number(), 0);
  EXPECT_TRUE(d.Ok());  // the focus is on OK now
  EXPECT_EQ(d.flag_number(), 40);
  DebugDialog closed(0, &locals_);
  closed.TypeFlagText("41");
  closed.Cancel();
  EXPECT_EQ(closed.flag_number(), 41);
}

TEST_F(DebugDialogTest, ChangeSetsVariablesByName) {
  struct Case {
    bool global;
    std::string name;
    std::string content;
    const char* set;  // the record made, as the variable list shows it; null: the error box
  };
  const std::string long_name = "$" + std::string(130, 'n');
  const Case cases[] = {
      {false, "%score", "10", "%SCORE=10"},
      {true, "$msg", "やあ", "$MSG=\"やあ\""},
      {true, "%big", "99999999999", "%BIG=2147483647"},
      {false, "%ヂa", "1", "%ヂA=1"},   // the trail byte 'a' of ヂ is not upper-cased
      {true, long_name, "x", nullptr},  // checked below: 126 letters of the name remain
      {true, "$name", "", nullptr},
      {true, "%x", "-1", nullptr},
      {true, "%x", "1a", nullptr},
      {true, "%", "1", nullptr},
      {true, "score", "1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script::Context().globals.Clear();
    locals_.Clear();
    platform::ScopedMessageBoxScript boxes;
    DebugDialog d(0, &locals_);
    d.fields(c.global).name = c.name;
    d.fields(c.global).content = c.content;
    const bool done = d.Change(c.global);
    script::VariableMap& map = c.global ? script::Context().globals : locals_;
    if (c.name == long_name) {
      ASSERT_TRUE(done);
      ASSERT_EQ(map.Count(), 1);
      EXPECT_EQ(map.begin()->second->name, std::string(126, 'N'));
      continue;
    }
    EXPECT_EQ(done, c.set != nullptr);
    if (c.set) {
      ASSERT_EQ(map.Count(), 1);
      EXPECT_EQ(VariableRow(*map.begin()->second), c.set);
      EXPECT_TRUE(boxes.Shown().empty());
    } else {
      EXPECT_EQ(map.Count(), 0);
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, "書式が間違っています");
      EXPECT_EQ(boxes.Shown()[0].caption, "エラー");
    }
  }
  // No interpreter: nothing local can be set.
  platform::ScopedMessageBoxScript boxes;
  DebugDialog d(0, nullptr);
  d.fields(false) = {"%a", "1"};
  EXPECT_FALSE(d.Change(false));
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(DebugDialogTest, AChosenRecordFillsTheEdits) {
  script::VariableMap& g = script::Context().globals;
  const script::VarEntry* n = g.SetInt("@N", -3);
  const script::VarEntry* s = g.SetString("@S", "表示");
  const script::VarEntry* a = g.CreateArray(script::kVarIntArray, "@A", 2);
  DebugDialog d(0, nullptr);
  d.FillFrom(true, n);
  EXPECT_EQ(d.fields(true).name, "%@N");
  EXPECT_EQ(d.fields(true).content, "-3");
  d.FillFrom(true, s);
  EXPECT_EQ(d.fields(true).name, "$@S");
  EXPECT_EQ(d.fields(true).content, "表示");
  d.FillFrom(true, a);
  d.FillFrom(true, nullptr);
  EXPECT_EQ(d.fields(true).name, "$@S");
}

TEST_F(DebugDialogTest, TheFlagNumberIsRememberedBetweenOpenings) {
  std::vector<std::string> shown;
  const char* typed = "12";
  const ModalRunner run = [&](platform::DialogModel& view) -> std::optional<int> {
    view.OnOpen();
    platform::DialogControl* edit = view.Find(kFlagEdit);
    shown.push_back(edit->text);
    edit->text = typed;
    view.Notify(kFlagEdit, platform::DialogNotice::kChanged);
    view.Press(platform::kDialogCancel);  // closing takes the number too
    return view.Result();
  };
  OpenDebugDialog(run);
  typed = "4000";  // past the flags: the number stays
  OpenDebugDialog(run);
  OpenDebugDialog(run);
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "12", "12"}));
  OpenDebugDialog(ModalOver(nullptr));  // not shown: nothing changes
  EXPECT_EQ(Context().dialogs.debug_flag_number, 12);
}

}  // namespace
}  // namespace vesqua::app
