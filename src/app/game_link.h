// The shell's services on the game's command set: the main-script run, the
// skin, the option setters and getters, the sound banks, the save file's
// pending load slot and the script history.
#pragma once

#include "app/game_services.h"

namespace vesqua::app {

class GameLink : public GameServices {
 public:
  int RunMainScript(const char* file, int mode) override;
  // LoadImageByName "SYSTEM", missing allowed, no history.
  base::Ref<graphics::Surface> LoadSkin(base::Archive* system_store) override;
  // The enable setters, the volume setters, then the two choice indexes.
  void SetOptions(const GameOptionValues& values) override;
  GameOptionValues Options() override;
  // Stops streaming channels 0 to 3.
  void StopAllSoundBanks() override;
  // GuriEnd: the recorder's records are not saved.
  void EndMousePath() override;
  // The file's title goes to the script history.
  void AddScriptHistory(const std::string& name) override;
  void SetLoadRequestSlot(int slot) override;
};

}  // namespace vesqua::app
