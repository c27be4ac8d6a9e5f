// The shell's services on the game's command set: the main-script run, the
// skin, the save file's pending load slot and the script history. The
// option values are kept here as the settings gave them until the game's
// option setters exist.
#pragma once

#include "app/game_services.h"

namespace vesqua::app {

class GameLink : public GameServices {
 public:
  int RunMainScript(const char* file, int mode) override;
  // LoadImageByName "SYSTEM", missing allowed, no history.
  base::Ref<graphics::Surface> LoadSkin(base::Archive* system_store) override;
  void SetOptions(const GameOptionValues& values) override { options_ = values; }
  GameOptionValues Options() override { return options_; }
  // Stops streaming channels 0 to 3.
  void StopAllSoundBanks() override;
  // GuriEnd: the recorder's records are not saved.
  void EndMousePath() override;
  // The file's title goes to the script history.
  void AddScriptHistory(const std::string& name) override;
  // No slot saving yet.
  bool SaveSlot(int) override { return false; }
  void SetLoadRequestSlot(int slot) override;

 private:
  GameOptionValues options_;
};

}  // namespace vesqua::app
