// Where the game's data lie: the data root, the three stores (folders or
// ".saf" archives) opened under it, and the screen mode the options and
// the script store choose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "base/archive/archive.h"
#include "base/ref.h"

namespace vesqua::app {

// The data root: the -R text when given; else "./" when the folder
// "script" or the file "system.saf" lies in the current folder; else
// "../data/". A prefix: the store names follow it directly.
std::string ChooseDataRoot(const StartOptions& options);

struct DataStores {
  base::Ref<base::Archive> system;
  base::Ref<base::Archive> script;
  base::Ref<base::Archive> sound;
  // The system store could not be opened: an empty folder store stands in,
  // and the system sounds are not looked for.
  bool system_missing = false;
  bool folders = false;  // folder stores, not archives
};

// The folder stores root + "script/system", "script/data", "script/sound"
// when root + "script/data/_start.txt" is a file and -A was not given;
// else the archives root + "system.saf", "script.saf", "sound.saf". A
// script or sound store that cannot be opened raises ExceptionHandle
// "データがありません。".
DataStores OpenDataStores(const std::string& root, bool archives);

// Screen modes 0 to 3; any other number is 800 x 600.
struct ScreenChoice {
  int32_t mode = 2;
  int32_t width = 800;
  int32_t height = 600;
  bool launcher = false;  // runs "_start0.txt" in a 320 x 240 window, settings untouched
};

// Without -C: launcher mode (mode 0) when the script store holds
// "_start0.txt", else mode 2; with -C<n>: mode n, never launcher mode.
ScreenChoice ChooseScreen(std::optional<int32_t> option_mode, base::Archive* script_store);

}  // namespace vesqua::app
