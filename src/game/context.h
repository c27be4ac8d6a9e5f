// Process-wide state of the game command set: the game's scene and its
// tables, the stores and screen it is given, the options and histories,
// the save file and its slot chooser, the shell's services, SYSTEM's state
// and the dispatch, in one object with a reset.
#pragma once

#include <memory>

#include "game/game_scene.h"
#include "game/options_histories.h"
#include "game/save_data.h"
#include "game/save_slot_chooser.h"
#include "game/system_services.h"
#include "game/system_state.h"
#include "platform/wallpaper.h"

namespace vesqua::base {
class Archive;
}
namespace vesqua::graphics {
class DDrawDevice;
}
namespace vesqua::scene {
class ScreenRootBase;
}

namespace vesqua::game {

class CommandDispatch;
class PathRecorder;

struct GameContext {
  // Given by the run, not owned; null until then. The game's scene is built
  // under the screen root, its overlays of the screen root's size.
  scene::ScreenRootBase* screen_root = nullptr;
  base::Archive* system_store = nullptr;  // rule pictures, "SYSTEM"
  base::Archive* sound_store = nullptr;   // voices, music, sounds
  // The display device whose copy-to-window flag FADE holds off for one
  // frame; null: no device (the flag is not touched).
  graphics::DDrawDevice* display = nullptr;

  GameScene scene;

  // Not owned; null: the defaults below.
  OptionsHistories* options = nullptr;
  SaveData* save = nullptr;
  DefaultOptionsHistories default_options;
  DefaultSaveData default_save;

  // Not owned; null: the defaults below (no dialog, no window, the
  // desktop's own wallpaper service).
  SaveSlotChooser* chooser = nullptr;
  SystemServices* system = nullptr;
  platform::Wallpaper* wallpaper = nullptr;
  NoSlotChooser default_chooser;
  SystemServices default_system;
  std::unique_ptr<platform::Wallpaper> desktop_wallpaper;  // made on first use

  SystemState system_state;

  // Not owned; null: the game's own families (GameDispatch).
  const CommandDispatch* dispatch = nullptr;

  // The shell's mouse-path recorder (not owned); null: none.
  PathRecorder* recorder = nullptr;

  // The scene torn down, the services and stores forgotten, the defaults
  // back to their start values. Main fiber only.
  void Reset();
};

// The process-wide game state (main thread only). Never destroyed.
GameContext& Context();

// The context's options and histories, and its save file.
inline OptionsHistories& Options() {
  GameContext& c = Context();
  return c.options ? *c.options : c.default_options;
}
inline SaveData& Saves() {
  GameContext& c = Context();
  return c.save ? *c.save : c.default_save;
}
// The slot chooser, the shell's services and the wallpaper service.
inline SaveSlotChooser& Chooser() {
  GameContext& c = Context();
  return c.chooser ? *c.chooser : c.default_chooser;
}
inline SystemServices& System() {
  GameContext& c = Context();
  return c.system ? *c.system : c.default_system;
}
platform::Wallpaper& WallpaperService();
// The scene title the save dialog captions a slot with.
inline const std::string& SceneTitle() {
  return Context().system_state.scene_title;
}

}  // namespace vesqua::game
