// The slot chooser over the game's save file.
#include "app/dialogs/slot_chooser.h"

#include "app/dialogs/dialog_set.h"
#include "app/dialogs/save_load_dialog.h"
#include "game/context.h"
#include "game/save_file.h"

namespace vesqua::app {
namespace {

// The table of the file's chunk list; a write puts it back into the list
// and rewrites the file with every chunk as loaded.
class SaveFileTable final : public SlotTableFile {
 public:
  explicit SaveFileTable(game::SaveData* file) : file_(file) {}

  bool Read(SlotTable* table) override {
    loaded_ = game::LoadSaveData(*file_);
    if (loaded_.state == game::SaveFileState::kUnreadable) return false;
    table->head = game::HeadSlot(loaded_.list);
    table->rows = game::ReadTable(loaded_.list);
    return true;
  }

  bool Write(const SlotTable& table) override {
    game::SetHeadSlot(loaded_.list, table.head);
    game::WriteTable(loaded_.list, table.rows);
    return game::WriteSaveData(*file_, loaded_);
  }

 private:
  game::SaveData* file_;
  game::LoadedSaveData loaded_;
};

}  // namespace

game::SlotChoice DialogSlotChooser::ChooseSaveSlot(int mode) {
  const bool save = mode == game::kSlotDialogSave;
  SaveFileTable file(&game::Saves());
  SlotTable edited;
  game::SlotChoice choice;
  choice.slot = app::ChooseSaveSlot(save ? SaveLoadMode::kSave : SaveLoadMode::kLoad, file,
                                    run_ ? run_ : OverGameWindow(), game::SceneTitle(),
                                    save ? &edited : nullptr);
  if (save && choice.slot >= 0) choice.table = edited.rows;
  return choice;
}

}  // namespace vesqua::app
