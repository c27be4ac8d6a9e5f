// The variable list: one row per record of a variable map, in map order;
// the row chosen picks its record.
#pragma once

#include <string>
#include <vector>

#include "app/dialogs/dialog_view.h"
#include "script/variables.h"

namespace vesqua::app {

// A record's row: "%NAME=5", "$NAME=\"text\"", and for arrays
// "%NAME=[n]", "$NAME=[n]" and "#NAME=[n]" with their element count.
std::string VariableRow(const script::VarEntry& record);

class VariableListDialog {
 public:
  // `map` null: an empty list. The map must not change while the dialog
  // lives.
  VariableListDialog(const script::VariableMap* map, bool global);

  // "グローバル変数" or "ローカル変数".
  const char* caption() const { return global_ ? "グローバル変数" : "ローカル変数"; }
  const std::vector<std::string>& rows() const { return rows_; }
  int selected() const { return selected_; }
  // -1 or a row outside the list selects none.
  void Select(int row);
  // OK: the selected row's record, null without a selection.
  const script::VarEntry* Ok() const;

 private:
  const script::VariableMap* map_;
  bool global_;
  std::vector<std::string> rows_;
  int selected_ = -1;
};

// Shows the list over the game window; the record chosen, or null after
// Cancel, without a selection, or when it cannot be shown.
const script::VarEntry* ChooseVariable(const ModalRunner& run, const script::VariableMap* map,
                                       bool global);

}  // namespace vesqua::app
