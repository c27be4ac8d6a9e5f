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
  dispatch = nullptr;
  recorder = nullptr;
}

GameContext& Context() {
  // Never destroyed, so records freed at exit still find it.
  static GameContext* context = new GameContext;
  return *context;
}

}  // namespace vesqua::game
