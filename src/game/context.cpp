// The game's process-wide state object.
#include "game/context.h"

namespace vesqua::game {

void GameContext::Reset() {
  scene.Teardown();
  screen_root = nullptr;
  system_store = nullptr;
  sound_store = nullptr;
  display = nullptr;
  options = nullptr;
  save = nullptr;
  default_options = DefaultOptionsHistories();
  default_save = DefaultSaveData();
  chooser = nullptr;
  system = nullptr;
  wallpaper = nullptr;
  desktop_wallpaper.reset();
  system_state = SystemState();
  dispatch = nullptr;
  recorder = nullptr;
}

platform::Wallpaper& WallpaperService() {
  GameContext& c = Context();
  if (c.wallpaper) return *c.wallpaper;
  if (!c.desktop_wallpaper) c.desktop_wallpaper = platform::MakeWallpaper("gsettings");
  return *c.desktop_wallpaper;
}

GameContext& Context() {
  // Never destroyed, so records freed at exit still find it.
  static GameContext* context = new GameContext;
  return *context;
}

}  // namespace vesqua::game
