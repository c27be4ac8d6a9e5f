// What SYSTEM keeps for the process: the scene title the save slots are
// captioned with, the version texts, the menu items STATUS took out, and
// the desktop's wallpaper values from before the game changed them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "game/system_services.h"
#include "platform/menu.h"
#include "platform/wallpaper.h"

namespace vesqua::game {

// The longest scene title, in bytes.
inline constexpr size_t kSceneTitleBytes = 63;

struct SystemState {
  std::string scene_title;  // CP932, set by SYSTEM SNAP CAPTION
  VersionTexts version;     // set by SYSTEM HELP
  // The last description of each item STATUS took out of the menu.
  std::optional<platform::MenuItem> save_item;
  std::optional<platform::MenuItem> load_item;
  // Read before the first WALLPAPER set since the last restore.
  platform::WallpaperValues saved_wallpaper;
};

}  // namespace vesqua::game
