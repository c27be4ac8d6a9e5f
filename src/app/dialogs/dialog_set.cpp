// The shell's dialogs on the game window.
#include "app/dialogs/dialog_set.h"

#include "app/context.h"
#include "app/dialogs/debug_dialog.h"
#include "app/dialogs/driver_dialog.h"
#include "app/dialogs/input_dialog.h"
#include "app/dialogs/version_dialog.h"
#include "app/game_window.h"

namespace vesqua::app {

// Connects the shell's dialogs to the game and its window. The settings, version, debug and input
// dialogs fetch a fresh runner from OverGameWindow at each call, while saving and loading go
// through the game's own functions and the driver chooser gets no runner. GameVolumes::Set reads
// all the options, changes one field and writes the set back, so the other options keep their
// values; without a game it does nothing.
void GameVolumes::Set(int32_t GameOptionValues::*volume, int32_t percent) {
  if (!game_) return;
  GameOptionValues values = game_->Options();
  values.*volume = percent;
  game_->SetOptions(values);
}

ModalRunner OverGameWindow() {
  // Either link may be null, the game window or the platform window inside it; both cases give a
  // runner that shows nothing.
  GameWindow* game_window = Context().shell.window;
  platform::Window* window = game_window ? game_window->Window() : nullptr;
  return ModalOver(window ? &window->Dialogs() : nullptr);
}

int32_t DialogSet::SaveThroughDialog() {
  // The qualifier is needed: without it the method would call itself.
  return game::SaveThroughDialog();
}

int32_t DialogSet::ChooseLoadSlot() {
  return game::ChooseLoadSlot();
}

int DialogSet::SettingsDialog(SettingsDialogValues* values) {
  // Lives only for this call, which is as long as the settings dialog may use it.
  GameVolumes volumes(Context().shell.game);
  return RunSettingsDialog(OverGameWindow(), values, &volumes);
}

void DialogSet::VersionDialog() {
  ShowVersionDialog(OverGameWindow(), Context().dialogs.version_texts);
}

void DialogSet::DebugDialog() {
  OpenDebugDialog(OverGameWindow());
}

int DialogSet::ChooseDriver(int count, const graphics::DisplayDriverRecord* drivers) {
  return ShowDriverSelectDialog(count, drivers);
}

int GameInputNum(const std::string& title, int32_t initial, int32_t* value) {
  return InputNum(OverGameWindow(), title, initial, value);
}

int GameInputStr(const std::string& title, const std::string& initial, std::string* text) {
  return InputStr(OverGameWindow(), title, initial, text);
}

}  // namespace vesqua::app
