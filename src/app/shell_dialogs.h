// The modal dialogs the menu commands and start-up open. They come with
// their own code; until a dialog exists, its command shows a box saying so
// and goes on as when the player cancelled.
#pragma once

#include <cstdint>

#include "app/dialogs/settings_dialog.h"
#include "graphics/ddraw_device.h"

namespace vesqua::app {

// What the settings dialog shows and the player changes.
using SettingsDialogValues = SettingsValues;

class ShellDialogs {
 public:
  virtual ~ShellDialogs() = default;
  // The save dialog, the chosen slot saved and the outcome said in a box:
  // the slot, or -1 when none was chosen.
  virtual int32_t SaveThroughDialog();
  // The load dialog: the slot chosen, or -1.
  virtual int32_t ChooseLoadSlot();
  // The settings dialog over the game window: 1 OK, -1 Cancel. The volumes
  // may be applied live while it is open.
  virtual int SettingsDialog(SettingsDialogValues* values);
  virtual void VersionDialog();
  virtual void DebugDialog();
  // The display chooser of --SELDRIVER: an index below `count`, or -1.
  virtual int ChooseDriver(int count, const graphics::DisplayDriverRecord* drivers);
};

// The dialogs the shell state names, else the missing ones.
ShellDialogs& CurrentDialogs();

}  // namespace vesqua::app
