// Saving and loading through the slot chooser.
#include "game/save_slot_chooser.h"

#include "base/utility.h"
#include "game/context.h"
#include "game/save_file.h"
#include "platform/message_box.h"

namespace vesqua::game {

// Runs a save through the chooser and writes the chosen slot with the table that came back;
// loading passes on just the slot number, and the fallback here answers a cancelled choice.
SlotChoice NoSlotChooser::ChooseSaveSlot(int mode) {
  base::DebugPrintf("the %s dialog is not available\n", mode == kSlotDialogSave ? "save" : "load");
  return SlotChoice{};
}

int32_t SaveThroughDialog() {
  const SlotChoice choice = Chooser().ChooseSaveSlot(kSlotDialogSave);
  if (choice.slot < 0) return -1;
  const bool saved =
      SaveSlot(Saves(), choice.slot, nullptr, nullptr, choice.table ? &*choice.table : nullptr);
  platform::MessageBox(saved ? "セーブしました" : "セーブできませんでした", "セーブ");
  // A failed write still answers the slot; the message alone tells the difference.
  return choice.slot;
}

int32_t ChooseLoadSlot() {
  return Chooser().ChooseSaveSlot(kSlotDialogLoad).slot;
}

}  // namespace vesqua::game
