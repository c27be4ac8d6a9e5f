// The save and load dialog as the game's slot chooser: the table of the
// game's save file shown over the game window, the player's edits written
// back.
#pragma once

#include "app/dialogs/dialog_view.h"
#include "game/save_slot_chooser.h"

namespace vesqua::app {

class DialogSlotChooser final : public game::SaveSlotChooser {
 public:
  // `run` shows the dialog; without one, over the game window.
  explicit DialogSlotChooser(ModalRunner run = {}) : run_(std::move(run)) {}

  // Mode 0 saves, any other loads. A file that cannot be read is said in a
  // box and answers -1, the file untouched. A save into a slot hands the
  // table back unwritten; every other end writes the edits back here.
  game::SlotChoice ChooseSaveSlot(int mode) override;

 private:
  ModalRunner run_;
};

}  // namespace vesqua::app
