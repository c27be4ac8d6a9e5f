// Choosing a save slot in the save and load dialog: the interface the
// dialog fills, and the save and load that go through it (SYSTEM SAVE and
// LOAD with -1, the menu's save and load items).
#pragma once

#include <cstdint>
#include <optional>

#include "game/slot_table.h"

namespace vesqua::game {

enum SlotDialogMode : int {
  kSlotDialogSave = 0,
  kSlotDialogLoad = 1,
};

struct SlotChoice {
  int32_t slot = -1;  // 0..14, or -1 when nothing was chosen
  // Save mode with a slot chosen: the table as the player left it (edited
  // comments, deleted rows, the chosen row filled in), written in the same
  // replacement as the slot's content, so a failed save changes nothing.
  std::optional<SlotTable> table;
};

class SaveSlotChooser {
 public:
  virtual ~SaveSlotChooser() = default;
  // Runs the dialog over the table of the context's save file
  // (ReadSlotTableFile of Saves()). In load mode, and in save mode when
  // cancelled, it writes the player's edits back itself
  // (WriteSlotTableFile); in save mode with a slot chosen it hands the
  // table back unwritten. A file that cannot be read is reported by the
  // dialog and answers -1.
  virtual SlotChoice ChooseSaveSlot(int mode) = 0;
};

// Without a dialog every choice is cancelled (a debug line).
class NoSlotChooser : public SaveSlotChooser {
 public:
  SlotChoice ChooseSaveSlot(int mode) override;
};

// The save through the dialog: the chosen slot is saved with the table the
// dialog handed back, then "セーブしました" (or, when the file could not be
// written, "セーブできませんでした") is shown with the caption "セーブ".
// Answers the slot, or -1 when none was chosen.
int32_t SaveThroughDialog();
// The load dialog's choice: a slot, or -1.
int32_t ChooseLoadSlot();

}  // namespace vesqua::game
