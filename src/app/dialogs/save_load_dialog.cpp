// The save and load dialog's rules: the rows, what a selection shows and
// what each button does to the table.
#include "app/dialogs/save_load_dialog.h"

#include <cstdio>

#include "platform/message_box.h"

namespace vesqua::app {
namespace {

// "%02d %s": a slot's number and a caption.
std::string NumberedText(int32_t number, const std::string& text) {
  // Room for the widest int32_t (11 characters), the blank and the final zero, so the number is
  // never cut.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d ", number);
  return digits + text;
}

// `format` must hold exactly one %d, which takes the slot number as the player sees it (index +
// 1). Any answer other than Yes counts as a refusal.
bool Ask(const char* format, int32_t number, const char* caption) {
  char text[96];
  std::snprintf(text, sizeof text, format, number);
  return platform::MessageBox(text, caption, platform::MessageBoxButtons::kYesNo,
                              platform::MessageBoxIcon::kQuestion) == platform::kAnswerYes;
}

}  // namespace

// The columns begin at 0 (sign), 1 (number), 4 (caption), 25 (comment) and 56 (time); the view
// places its headings by these numbers, so change both together. %-20s and %-30s pad but don't
// cut, so a longer text would push the later columns to the right.
std::string SlotRowText(const SlotRow& row, int32_t i, bool head) {
  const char sign = head ? '>' : ' ';
  char text[160];
  if (!row.used) {
    std::snprintf(text, sizeof text,
                  "%c%02d -------------------- ------------------------------ ----/--/-- --:--:--",
                  sign, i + 1);
    return text;
  }
  const SlotTime& t = row.time;
  std::snprintf(text, sizeof text, "%c%02d %-20s %-30s %04d/%02d/%02d %02d:%02d:%02d", sign, i + 1,
                row.caption.c_str(), row.comment.c_str(), t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

SaveLoadDialog::SaveLoadDialog(SaveLoadMode mode, SlotTable* table, std::string scene_caption,
                               std::function<SlotTime()> now)
    : mode_(mode), table_(table), scene_caption_(std::move(scene_caption)), now_(std::move(now)) {
  FillRows();
  // A head outside 0..14 leaves nothing selected, which is why the actions below test selected_
  // themselves.
  Select(table_->head);
}

const char* SaveLoadDialog::caption() const {
  return mode_ == SaveLoadMode::kSave ? "セーブ" : "ロード";
}

const char* SaveLoadDialog::ok_text() const {
  return mode_ == SaveLoadMode::kSave ? "セーブ" : "&OK";
}

// rows_ holds finished texts, not references to the table, so it must be rebuilt after an edit
// that the open list should show.
void SaveLoadDialog::FillRows() {
  rows_.clear();
  for (int32_t i = 0; i < kListedSlots; ++i) {
    rows_.push_back(SlotRowText(table_->rows[i], i, i == table_->head));
  }
}

void SaveLoadDialog::Select(int32_t row) {
  selected_ = row >= 0 && row < kListedSlots ? row : -1;
  SelectionChanged();
}

void SaveLoadDialog::SelectionChanged() {
  // Without a selection the texts and the enabled flags keep their last values.
  if (selected_ < 0) return;
  const SlotRow& row = table_->rows[selected_];
  // Save mode shows the caption about to be stored, not the row's old one: row 4 gives "05 " and
  // the scene caption. It returns before the enabled flags, which stay true, because an empty slot
  // can be saved into.
  if (mode_ == SaveLoadMode::kSave) {
    slot_text_ = NumberedText(selected_ + 1, scene_caption_);
    comment_ = row.used ? row.comment : "";
    return;
  }
  // In load mode an empty row offers nothing to load, fix or delete.
  ok_enabled_ = fix_enabled_ = delete_enabled_ = row.used;
  comment_ = row.used ? row.comment : "";
  slot_text_ = row.used ? NumberedText(selected_ + 1, row.caption) : "";
}

void SaveLoadDialog::TypeComment(std::string cp932) {
  comment_ = game::CutText(cp932, kTypedCommentBytes);
}

void SaveLoadDialog::FocusComment(bool has_focus) {
  editing_ = mode_ == SaveLoadMode::kLoad && has_focus;
}

std::optional<int32_t> SaveLoadDialog::Ok() {
  if (mode_ == SaveLoadMode::kLoad) {
    // While the comment is edited, OK stores it and keeps the dialog open; editing_ is cleared so
    // that the next OK loads the slot.
    if (editing_) {
      Fix();
      editing_ = false;
      focus_list_ = true;
      return std::nullopt;
    }
    return DoubleClick();
  }
  if (selected_ < 0) return std::nullopt;
  SlotRow& row = table_->rows[selected_];
  // The question comes before any change, so a refusal leaves the row as it was; an empty slot is
  // filled without asking.
  if (row.used && !Ask("%d番のデータに上書きしてもよろしいですか？", selected_ + 1, "上書き")) {
    return std::nullopt;
  }
  row.used = true;
  row.caption = game::CutText(scene_caption_, game::kSlotCaptionBytes);
  row.comment = game::CutText(comment_, kTypedCommentBytes);
  row.time = now_();
  return selected_;
}

std::optional<int32_t> SaveLoadDialog::DoubleClick() {
  // Load mode's OK ends through this test too, so both ways of choosing accept the same rows.
  if (mode_ != SaveLoadMode::kLoad || selected_ < 0 || !table_->rows[selected_].used) {
    return std::nullopt;
  }
  return selected_;
}

void SaveLoadDialog::Fix() {
  if (mode_ != SaveLoadMode::kLoad || selected_ < 0) return;
  // The comment goes into the table first, since the two calls after it read the list text and the
  // shown comment back from there.
  table_->rows[selected_].comment = game::CutText(comment_, kTypedCommentBytes);
  FillRows();
  SelectionChanged();
}

void SaveLoadDialog::Delete() {
  if (selected_ < 0 || !table_->rows[selected_].used) return;
  if (!Ask("%d番のデータを削除してもよろしいですか？", selected_ + 1, "削除")) return;
  // Only the mark is cleared; the row's caption, comment and time stay in the table but are no
  // longer shown.
  table_->rows[selected_].used = false;
  FillRows();
  SelectionChanged();
}

}  // namespace vesqua::app
