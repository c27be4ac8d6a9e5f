// The save and load dialog: the player picks a slot to save into or load
// from, edits a slot's comment and deletes a slot's entry, on the slot
// table of the save file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/dialog_view.h"
#include "game/save_data.h"
#include "game/slot_table.h"

namespace vesqua::app {

using game::SlotRow;
using game::SlotTable;
using game::SlotTime;

enum class SaveLoadMode : int32_t { kSave = 0, kLoad = 1 };

constexpr int32_t kListedSlots = 15;       // the dialog lists slots 0..14
constexpr size_t kTypedCommentBytes = 30;  // the dialog's comment field

// Control ids.
enum SaveLoadControl : int32_t {
  kSlotList = 1021,
  kSlotText = 1022,
  kCommentEdit = 1023,
  kFixButton = 1024,
  kDeleteButton = 1025,
};

// Row i of the list: '>' for the HEAD slot (else a blank), the slot's
// number i + 1, then its caption, comment and time in fixed columns, or
// dashes for an empty slot.
std::string SlotRowText(const SlotRow& row, int32_t i, bool head);

class SaveLoadDialog {
 public:
  // `table` is edited in place and must outlive the dialog; `scene_caption`
  // is the scene title a save stores; `now` gives the time of saving.
  SaveLoadDialog(SaveLoadMode mode, SlotTable* table, std::string scene_caption,
                 std::function<SlotTime()> now = game::LocalSlotTime);

  SaveLoadMode mode() const { return mode_; }
  // "セーブ" or "ロード".
  const char* caption() const;
  // Save mode has no 修正 button and its OK button says "セーブ".
  bool fix_shown() const { return mode_ == SaveLoadMode::kLoad; }
  const char* ok_text() const;

  const std::vector<std::string>& rows() const { return rows_; }
  int32_t selected() const { return selected_; }
  bool ok_enabled() const { return ok_enabled_; }
  bool fix_enabled() const { return fix_enabled_; }
  bool delete_enabled() const { return delete_enabled_; }
  // The static text of the selected slot and the comment field.
  const std::string& slot_text() const { return slot_text_; }
  const std::string& comment() const { return comment_; }
  bool editing() const { return editing_; }

  // A row selected in the list (-1 or a row past the list: none).
  void Select(int32_t row);
  // The comment field: at most 30 bytes are kept, cut on a character
  // boundary.
  void TypeComment(std::string cp932);
  void FocusComment(bool has_focus);

  // OK: the slot when the dialog ends with it, none when it stays open.
  // Save mode asks before overwriting a used slot and then fills its row;
  // load mode ends on a used row, and while the comment field has the
  // focus it acts as 修正 and hands the focus back to the list.
  std::optional<int32_t> Ok();
  // A double click on a row: OK on a used row in load mode, else nothing.
  std::optional<int32_t> DoubleClick();
  // 修正 (load mode): the comment replaces the selected row's.
  void Fix();
  // 削除: asks, then marks the selected used row empty.
  void Delete();
  int32_t Cancel() const { return -1; }
  // True once after OK handed the focus back to the list.
  bool TakeListFocus() { return std::exchange(focus_list_, false); }

 private:
  void FillRows();
  void SelectionChanged();

  SaveLoadMode mode_;
  SlotTable* table_;
  std::string scene_caption_;
  std::function<SlotTime()> now_;
  std::vector<std::string> rows_;
  int32_t selected_ = -1;
  bool ok_enabled_ = true;
  bool fix_enabled_ = true;
  bool delete_enabled_ = true;
  std::string slot_text_;
  std::string comment_;
  bool editing_ = false;
  bool focus_list_ = false;
};

// Runs the dialog on the slot table of the save file: the slot chosen
// (0..14), or -1.
// An unreadable file shows "セーブデータを読み込めませんでした" and answers
// -1. In save mode a chosen slot becomes the table's HEAD and, when
// `edited` is given, the table is handed back there unwritten, so that the
// caller writes it with the slot's content in one replacement; otherwise
// (load mode, a cancel) the edited table is written back here.
int32_t ChooseSaveSlot(SaveLoadMode mode, game::SaveData& file, const ModalRunner& run,
                       const std::string& scene_caption, SlotTable* edited = nullptr);

}  // namespace vesqua::app
