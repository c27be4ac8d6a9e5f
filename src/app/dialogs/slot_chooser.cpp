// The slot chooser over the game's save file.
#include "app/dialogs/slot_chooser.h"

#include "app/dialogs/dialog_set.h"
#include "app/dialogs/save_load_dialog.h"
#include "game/context.h"

namespace vesqua::app {

// Turns the mode into one dialog run and its answer into a SlotChoice. An edited table is asked
// for only when saving, and is passed on only when a slot of 0 or more came back.
game::SlotChoice DialogSlotChooser::ChooseSaveSlot(int mode) {
  const bool save = mode == game::kSlotDialogSave;
  game::SlotTable edited;
  game::SlotChoice choice;
  choice.slot = app::ChooseSaveSlot(save ? SaveLoadMode::kSave : SaveLoadMode::kLoad, game::Saves(),
                                    run_ ? run_ : OverGameWindow(), game::SceneTitle(),
                                    save ? &edited : nullptr);
  if (save && choice.slot >= 0) choice.table = edited;
  return choice;
}

}  // namespace vesqua::app
