// What start-up fixes for the whole run (the executable, the options, the
// settings, the stores, the screen) and the shell's own process-wide
// values: the game window, the current cursor, the help address, the slot
// a load request loads, the restart mode and the variable dump's file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/data_stores.h"
#include "app/game_services.h"
#include "app/settings.h"
#include "app/shell_dialogs.h"

namespace vesqua::app {

class GameWindow;

struct ShellState {
  std::string executable;              // host path (UTF-8) of the running program
  std::string executable_folder;       // host path; the current folder during the run
  std::string settings_file;           // engine path, relative to that folder
  std::vector<std::string> arguments;  // the program's arguments as given (UTF-8)

  StartOptions options;
  GameSettings settings;  // as read; FullScreen as the run recorded it
  bool windowed = true;   // FullScreen = 0 or -W
  ScreenChoice screen;
  DataStores stores;

  GameWindow* window = nullptr;     // the game window object while it lives
  GameServices* game = nullptr;     // the game's side (not owned); null: none
  ShellDialogs* dialogs = nullptr;  // the dialogs (not owned); null: the missing ones
  ShellDialogs missing_dialogs;
  int32_t cursor_index = 0;                 // GetCursorIndex
  std::string help_address;                 // set by SYSTEM HELP (CP932)
  int32_t restart_mode = -1;                // -1: no restart
  std::optional<std::string> dump;          // VESQUA_DUMP: host path of the variable dump
  std::optional<std::string> last_globals;  // the dump as the last run left them
};

}  // namespace vesqua::app
