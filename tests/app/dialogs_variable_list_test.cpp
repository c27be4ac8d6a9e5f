// The variable list: a row for every record in map order, and the record
// a row picks.
#include <gtest/gtest.h>

#include "app/dialogs/variable_list_dialog.h"
#include "script/context.h"

namespace vesqua::app {
namespace {

// Checks the dialog twice: directly, through Select and Ok, and then through ChooseVariable with a
// runner that plays the user's steps on the dialog model. The expected rows are built by walking
// the same map, so row i stands for the i-th record whatever order the map keeps.
TEST(VariableListDialog, RowsAndTheRecordTheyChoose) {
  script::Context().Reset();
  script::VariableMap map;
  map.SetInt("N", -7);
  map.SetString("S", "a\"b");
  map.CreateArray(script::kVarIntArray, "IA", 3);
  map.CreateArray(script::kVarStringArray, "SA", 2);
  map.SetAssocInt("AA", "K1", 1);
  map.SetAssocString("AA", "K2", "v");
  map.CreateArray(script::kVarIntArray, "E", 0);
  std::vector<std::string> expected;
  for (const auto& [hash, r] : map) {
    // A string shows its text between quotes with the inner quote left unescaped. An array shows
    // its element count, so AA with keys K1 and K2 gives [2].
    const std::string wanted = r->name == "N"    ? "%N=-7"
                               : r->name == "S"  ? "$S=\"a\"b\""
                               : r->name == "IA" ? "%IA=[3]"
                               : r->name == "SA" ? "$SA=[2]"
                               : r->name == "AA" ? "#AA=[2]"
                                                 : "%E=[0]";
    expected.push_back(wanted);
  }
  VariableListDialog d(&map, false);
  EXPECT_STREQ(d.caption(), "ローカル変数");
  EXPECT_EQ(d.rows(), expected);
  EXPECT_EQ(d.Ok(), nullptr);  // nothing selected
  for (int row = 0; row < static_cast<int>(expected.size()); ++row) {
    d.Select(row);
    ASSERT_NE(d.Ok(), nullptr);
    EXPECT_EQ(VariableRow(*d.Ok()), expected[row]);
  }
  d.Select(99);
  EXPECT_EQ(d.Ok(), nullptr);

  VariableListDialog none(nullptr, true);
  EXPECT_STREQ(none.caption(), "グローバル変数");
  EXPECT_TRUE(none.rows().empty());
  script::Context().Reset();
}

TEST(VariableListDialog, CancelAndAnUnshownListChooseNone) {
  script::VariableMap map;
  map.SetInt("N", 1);
  for (int32_t press : {platform::kDialogOk, platform::kDialogCancel}) {
    // Plays the user: it opens the view, selects row 0, reports the change and presses one button.
    // The selection is the same both times, so the button alone decides between a record and null.
    const ModalRunner run = [press](platform::DialogModel& view) -> std::optional<int> {
      view.OnOpen();
      view.controls[0].selected = 0;
      view.Notify(view.controls[0].id, platform::DialogNotice::kChanged);
      view.Press(press);
      return view.Result();
    };
    const script::VarEntry* chosen = ChooseVariable(run, &map, true);
    EXPECT_EQ(chosen != nullptr, press == platform::kDialogOk);
  }
  EXPECT_EQ(ChooseVariable(ModalOver(nullptr), &map, true), nullptr);
}

}  // namespace
}  // namespace vesqua::app
