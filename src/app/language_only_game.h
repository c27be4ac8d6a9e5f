// The game as far as it exists without the game's command set: the main
// script runs on the script language alone (INCLUDE from the script
// store), with the run results and system variables of a main-script run;
// the option values are kept as handed over; the skin is looked up by the
// picture extensions in their order.
#pragma once

#include "app/game_services.h"

namespace vesqua::app {

class LanguageOnlyGame : public GameServices {
 public:
  // Sets "@_RUNMODE_", "@_LOADFLAG_" and "@_LOADNUMBER_" from `mode`, runs
  // the file from its first command; a screen request (the exit request 2)
  // becomes kRestartResult + its mode, a mode outside 0..3 becoming 2.
  int RunMainScript(const char* file, int mode) override;
  base::Ref<graphics::Surface> LoadSkin(base::Archive* system_store) override;
  void SetOptions(const GameOptionValues& values) override { options_ = values; }
  GameOptionValues Options() override { return options_; }
  void StopAllSoundBanks() override;
  void EndMousePath() override {}
  void AddScriptHistory(const std::string&) override {}
  // No save file yet.
  bool SaveSlot(int) override { return false; }
  void SetLoadRequestSlot(int slot) override { load_slot_ = slot; }

 private:
  GameOptionValues options_;
  int load_slot_ = 0;
};

// The run result of a screen request for screen mode `mode`: modes outside
// 0..3 are mode 2 (800 x 600), so no mode can reach past the restart range.
int ScreenRequestResult(int32_t mode);

}  // namespace vesqua::app
