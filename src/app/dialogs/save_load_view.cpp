// The save and load dialog on screen, and the run of it over the save
// file's table.
#include "app/dialogs/dialog_view.h"
#include "app/dialogs/save_load_dialog.h"
#include "game/save_file.h"
#include "platform/message_box.h"

namespace vesqua::app {
namespace {

using platform::DialogControl;
using platform::DialogNotice;
using Kind = platform::DialogControlKind;

// Heading positions are computed from this width, so it has to agree with the width the list draws
// a character in.
constexpr int32_t kCharWidth = 8;  // a half-width character of the list font
constexpr int32_t kListTop = 24;
constexpr int32_t kListHeight = 308;

// The view keeps no dialog state of its own: each notice goes to the model, then Sync copies the
// model's answers into the controls. The model must outlive the view.
class SaveLoadView final : public platform::DialogModel {
 public:
  explicit SaveLoadView(SaveLoadDialog* model) : model_(model) {
    caption = model->caption();
    width = 620;
    height = 424;
    struct Heading {
      // Counted in characters from the row's start, as SlotRowText lays it out: the comment
      // follows the sign, two digits, a blank, 20 caption characters and another blank, which
      // makes 25.
      int32_t column;  // where its column begins in the rows
      const char* text;
    };
    for (const Heading& h : {Heading{1, "番号"}, Heading{4, "シーン"}, Heading{25, "コメント"},
                             Heading{56, "セーブ日時"}}) {
      // The comment heading, for example, lands at 8 + 25 * 8 = 208.
      controls.push_back(
          MakeControl(kStaticId, Kind::kLabel, 8 + h.column * kCharWidth, 2, 120, 20, h.text));
    }
    controls.push_back(MakeControl(kSlotList, Kind::kList, 0, kListTop, width, kListHeight));
    // The rows are aligned with padding blanks, so the columns and headings line up only in a
    // fixed-width font.
    controls.back().monospace = true;
    // 24 + 308 + 8 = 340; the controls under the list are placed relative to this.
    const int32_t below = kListTop + kListHeight + 8;
    controls.push_back(MakeControl(kSlotText, Kind::kLabel, 0, below, width, 20));
    controls.push_back(MakeControl(kStaticId, Kind::kLabel, 0, below + 28, 96, 20, "コメント入力"));
    controls.push_back(MakeControl(kCommentEdit, Kind::kEdit, 100, below + 26, 280, 24));
    controls.back().max_bytes = kTypedCommentBytes;
    // The buttons show their texts without the "&" mnemonic marks.
    controls.push_back(MakeControl(kFixButton, Kind::kButton, 388, below + 26, 72, 24, "修正"));
    // Save mode hides the button but still creates it, because Sync looks it up by id and uses the
    // result without a null check.
    controls.back().visible = model->fix_shown();
    controls.push_back(
        MakeControl(kDeleteButton, Kind::kButton, 468, below + 26, 88, 24, "削除(D)"));
    const bool save = model->mode() == SaveLoadMode::kSave;
    // OK must exist before Sync, which sets its enabled state.
    AddOkCancel(this, width - 192, height - 28, save ? "セーブ" : "OK", "ｷｬﾝｾﾙ");
    Sync();
  }

  void OnOpen() override { SetFocus(kSlotList); }

  void OnNotice(DialogControl& c, DialogNotice notice) override {
    if (c.id == kSlotList) {
      // The model takes the new row first, so a double click is judged by the model's selection
      // and not by the control's.
      if (notice == DialogNotice::kChanged) model_->Select(c.selected);
      if (notice == DialogNotice::kDoubleClicked) EndWith(model_->DoubleClick());
    } else if (c.id == kCommentEdit) {
      if (notice == DialogNotice::kChanged) model_->TypeComment(c.text);
      // The model needs both focus notices to decide whether OK in load mode stores the comment or
      // chooses the slot.
      if (notice == DialogNotice::kFocusGained) model_->FocusComment(true);
      if (notice == DialogNotice::kFocusLost) model_->FocusComment(false);
    } else if (notice == DialogNotice::kClicked) {
      switch (c.id) {
        case kFixButton: model_->Fix(); break;
        case kDeleteButton: model_->Delete(); break;
        case platform::kDialogOk: EndWith(model_->Ok()); break;
        case platform::kDialogCancel: End(model_->Cancel()); break;
        default: break;
      }
    }
    // Reading the request also clears it, so the focus moves to the list once and later notices
    // leave it alone.
    if (model_->TakeListFocus()) SetFocus(kSlotList);
    Sync();
  }

  // The 15 rows.
  std::string LogText() const override {
    std::string text;
    // The separator goes before each row except the first, so the text has no trailing line break.
    for (const std::string& row : model_->rows()) text += (text.empty() ? "" : "\r\n") + row;
    return text;
  }

 private:
  void EndWith(std::optional<int32_t> slot) {
    // No slot means that the model refused or only edited, and the dialog stays open.
    if (slot) End(*slot);
  }

  // Every control shows what the model holds.
  void Sync() {
    // Runs after each notice, so a comment the model has cut to 30 bytes, or a list rebuilt by an
    // edit, appears at once.
    DialogControl* list = Find(kSlotList);
    list->items = model_->rows();
    list->selected = model_->selected();
    Find(kSlotText)->text = model_->slot_text();
    Find(kCommentEdit)->text = model_->comment();
    Find(platform::kDialogOk)->enabled = model_->ok_enabled();
    Find(kFixButton)->enabled = model_->fix_enabled();
    Find(kDeleteButton)->enabled = model_->delete_enabled();
  }

  SaveLoadDialog* model_;
};

}  // namespace

int32_t ChooseSaveSlot(SaveLoadMode mode, game::SaveData& file, const ModalRunner& run,
                       const std::string& scene_caption, SlotTable* edited) {
  // The model edits this local table through a pointer; the file is not touched until the dialog
  // has ended.
  SlotTable table;
  if (!game::ReadSlotTableFile(file, &table)) {
    platform::MessageBox("セーブデータを読み込めませんでした",
                         mode == SaveLoadMode::kSave ? "セーブ" : "ロード",
                         platform::MessageBoxButtons::kOk, platform::MessageBoxIcon::kError);
    // Leaving here also keeps an unreadable file from being overwritten with an empty table.
    return -1;
  }
  SaveLoadDialog model(mode, &table, scene_caption);
  SaveLoadView view(&model);
  const std::optional<int> shown = run(view);
  if (!shown) return -1;  // nothing was shown, nothing changed
  // Results outside 0..14, Cancel's -1 among them, become -1.
  const int32_t slot = *shown >= 0 && *shown < kListedSlots ? *shown : -1;
  if (mode == SaveLoadMode::kSave && slot >= 0) {
    // The model has already filled the chosen row, but its '>' mark still followed the old head;
    // the head moves only now that the choice is final.
    table.head = slot;
    if (edited) {
      *edited = table;
      return slot;
    }
  }
  // Reached after a cancel as well, so comments fixed and entries deleted while the dialog was
  // open are kept: Cancel refuses the choice of a slot, not those edits.
  game::WriteSlotTableFile(file, table);
  return slot;
}

}  // namespace vesqua::app
