// The game's side of the shell.
#include "app/game_link.h"

#include "app/guri_recorder.h"
#include "game/context.h"
#include "game/main_run.h"
#include "game/picture_loading.h"

namespace vesqua::app {

int GameLink::RunMainScript(const char* file, int mode) {
  return game::RunMainScript(file, mode);
}

base::Ref<graphics::Surface> GameLink::LoadSkin(base::Archive* system_store) {
  if (!system_store) return nullptr;
  return game::LoadImageByName(system_store, "SYSTEM", true, false);
}

void GameLink::StopAllSoundBanks() {
  for (int channel = 0; channel < game::kSoundBankCount; ++channel) {
    game::Options().StopChannel(channel);
  }
}

void GameLink::EndMousePath() {
  GuriEnd();
}

void GameLink::AddScriptHistory(const std::string& name) {
  game::AddUniqueName(game::Options().Histories().scripts, game::FileTitle(name));
}

void GameLink::SetLoadRequestSlot(int slot) {
  game::Saves().SetPendingLoadSlot(slot);
}

}  // namespace vesqua::app
