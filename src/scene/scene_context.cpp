// The scene's process-wide state object.
#include "scene/scene_context.h"

namespace vesqua::scene {

SceneContext& Context() {
  // Never destroyed, so nodes released at exit still find it.
  static SceneContext* context = new SceneContext;
  return *context;
}

}  // namespace vesqua::scene
