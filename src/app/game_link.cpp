// The game's side of the shell.
#include "app/game_link.h"

#include "app/guri_recorder.h"
#include "game/context.h"
#include "game/main_run.h"
#include "game/picture_loading.h"
#include "game/sound_banks.h"

namespace vesqua::app {

// Passes the shell's requests on to the game's own functions and to its shared options and saves.
// The class adds no fields, so what one instance sets another can read back.
int GameLink::RunMainScript(const char* file, int mode) {
  return game::RunMainScript(file, mode);
}

base::Ref<graphics::Surface> GameLink::LoadSkin(base::Archive* system_store) {
  // Without a system store there is nothing to load from, and the caller gets a null skin.
  if (!system_store) return nullptr;
  return game::LoadImageByName(system_store, "SYSTEM", true, false);
}

void GameLink::SetOptions(const GameOptionValues& values) {
  game::SetBgmEnabled(values.bgm_on);
  game::SetVoiceEnabled(values.voice_on);
  game::SetSoundEnabled(values.se_on);
  game::SetMasterVolume(values.master_volume);
  game::SetSoundVolume(values.sound_volume);
  game::SetVoiceVolume(values.voice_volume);
  game::SetBgmVolume(values.bgm_volume);
  // Bound by reference, so the two setters below change the shared options and not a local copy.
  game::GameOptions& o = game::Options().Values();
  o.SetMessageWait(values.message_wait);
  o.SetMessageSkip(values.message_skip);
}

GameOptionValues GameLink::Options() {
  const game::GameOptions& o = game::Options().Values();
  // Filled by position: the order must stay that of GameOptionValues, with switches and volumes
  // each paired to their field. Two swapped volumes could still compile and would then be written
  // to the wrong settings.
  return {o.bgm_enabled,           o.voice_enabled,        o.sound_enabled,
          game::GetMasterVolume(), game::GetSoundVolume(), game::GetVoiceVolume(),
          game::GetBgmVolume(),    o.message_wait_index,   o.message_skip_index};
}

void GameLink::StopAllSoundBanks() {
  game::StopAllSoundBanks();
}

void GameLink::EndMousePath() {
  GuriEnd();
}

void GameLink::AddScriptHistory(const std::string& name) {
  game::Options().AddScriptHistory(name);
}

void GameLink::SetLoadRequestSlot(int slot) {
  game::Saves().SetPendingLoadSlot(slot);
}

}  // namespace vesqua::app
