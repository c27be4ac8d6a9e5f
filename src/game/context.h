// Process-wide state of the game command set: the game's scene and its
// tables, the stores and screen it is given, the options and histories,
// the save file and the dispatch, in one object with a reset.
#pragma once

#include "game/game_scene.h"
#include "game/options_histories.h"
#include "game/save_data.h"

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

}  // namespace vesqua::game
