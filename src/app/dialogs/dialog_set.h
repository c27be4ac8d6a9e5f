// The dialogs the menu commands, start-up and the script host open, over
// the game window: settings with live volumes, version, debug, the driver
// chooser, the save and load dialog, and the number and text input of
// INPUTNUM and INPUTSTR.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/dialog_view.h"
#include "app/dialogs/settings_dialog.h"
#include "app/dialogs/slot_chooser.h"
#include "app/game_services.h"
#include "app/shell_dialogs.h"

namespace vesqua::app {

// The volumes of the settings dialog handed to the game while it is open.
class GameVolumes final : public VolumeSink {
 public:
  explicit GameVolumes(GameServices* game) : game_(game) {}
  void SetMasterVolume(int32_t percent) override { Set(&GameOptionValues::master_volume, percent); }
  void SetSoundVolume(int32_t percent) override { Set(&GameOptionValues::sound_volume, percent); }
  void SetVoiceVolume(int32_t percent) override { Set(&GameOptionValues::voice_volume, percent); }
  void SetBgmVolume(int32_t percent) override { Set(&GameOptionValues::bgm_volume, percent); }

 private:
  void Set(int32_t GameOptionValues::*volume, int32_t percent);
  GameServices* game_;
};

class DialogSet : public ShellDialogs {
 public:
  // Both through the game's slot chooser (the save its own and the box).
  int32_t SaveThroughDialog() override;
  int32_t ChooseLoadSlot() override;
  int SettingsDialog(SettingsDialogValues* values) override;
  void VersionDialog() override;
  void DebugDialog() override;
  int ChooseDriver(int count, const graphics::DisplayDriverRecord* drivers) override;

  // The save and load dialog the game chooses its slots with.
  game::SaveSlotChooser* SlotChooser() { return &slot_chooser_; }

 private:
  DialogSlotChooser slot_chooser_;
};

// Runs dialogs over the game window; none can be shown while it is missing.
ModalRunner OverGameWindow();

// The script host's input dialogs over the game window (script::DialogResult).
int GameInputNum(const std::string& title, int32_t initial, int32_t* value);
int GameInputStr(const std::string& title, const std::string& initial, std::string* text);

}  // namespace vesqua::app
