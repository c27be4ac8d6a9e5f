// The variable list's rows and its view.
#include "app/dialogs/variable_list_dialog.h"

namespace vesqua::app {

// Shows a script variable map as a list and hands back the record behind the chosen row.
// VariableListDialog holds the row texts and the selection, VariableListView displays them and
// forwards list changes, and ChooseVariable runs the two together. A row number is the only link
// to a record: the constructor walks the map to build the rows and Ok walks it again to count up
// to the selection, so both walks must meet the same records in the same order.
std::string VariableRow(const script::VarEntry& r) {
  const std::string count = "=[" + std::to_string(r.count) + "]";
  switch (r.kind) {
    case script::kVarInt: return "%" + r.name + "=" + std::to_string(r.value.integer);
    case script::kVarString: return "$" + r.name + "=\"" + r.Text() + "\"";
    case script::kVarIntArray: return "%" + r.name + count;
    case script::kVarStringArray: return "$" + r.name + count;
    default: {
      // A record without a map counts as 0 elements and its row ends in "=[0]".
      const int32_t n = r.value.map ? r.value.map->Count() : 0;
      return "#" + r.name + "=[" + std::to_string(n) + "]";
    }
  }
}

VariableListDialog::VariableListDialog(const script::VariableMap* map, bool global)
    : map_(map), global_(global) {
  if (!map_) return;
  for (const auto& [hash, record] : *map_) rows_.push_back(VariableRow(*record));
}

void VariableListDialog::Select(int row) {
  // With 3 rows, 0 to 2 are kept and 3 becomes -1, so selected_ is a valid row or -1.
  selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

const script::VarEntry* VariableListDialog::Ok() const {
  if (selected_ < 0 || !map_) return nullptr;
  int i = 0;
  for (const auto& [hash, record] : *map_) {
    if (i++ == selected_) return record;
  }
  return nullptr;
}

namespace {

constexpr int32_t kVariableList = 1031;

class VariableListView final : public platform::DialogModel {
 public:
  explicit VariableListView(VariableListDialog* model) : model_(model) {
    caption = model->caption();
    width = 420;
    height = 320;
    controls.push_back(MakeControl(kVariableList, platform::DialogControlKind::kList, 8, 8,
                                   width - 16, height - 48));
    controls.back().items = model->rows();
    controls.back().monospace = true;
    AddOkCancel(this, width - 96, height - 28, "OK", nullptr);
  }

  void OnNotice(platform::DialogControl& c, platform::DialogNotice notice) override {
    if (c.id == kVariableList && notice == platform::DialogNotice::kChanged) {
      model_->Select(c.selected);
      // Select may have turned the row into -1, so the control takes the model's value back and
      // the two agree.
      c.selected = model_->selected();
      return;
    }
    platform::DialogModel::OnNotice(c, notice);
  }

 private:
  VariableListDialog* model_;
};

}  // namespace

const script::VarEntry* ChooseVariable(const ModalRunner& run, const script::VariableMap* map,
                                       bool global) {
  VariableListDialog model(map, global);
  VariableListView view(&model);
  const std::optional<int> result = run(view);
  // Only result 0 confirms; another number or an empty result gives null even with a row selected.
  return result == 0 ? model.Ok() : nullptr;
}

}  // namespace vesqua::app
