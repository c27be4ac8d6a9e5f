// The scene's process-wide state object.
#include "scene/scene_context.h"

#include "graphics/font.h"

namespace vesqua::scene {

platform::LogFont SceneContext::DefaultFontDescription() {
  platform::LogFont d;
  d.height = 16;
  d.weight = 400;
  d.char_set = 1;
  d.pitch_and_family = 1;
  d.SetFaceName("ＭＳ ゴシック");
  return d;
}

platform::LogFont SceneContext::SetFontDescription() {
  platform::LogFont d;
  d.height = 16;
  d.weight = 400;
  d.char_set = 128;
  d.out_precision = 4;
  d.quality = 2;
  d.pitch_and_family = 0x31;
  d.SetFaceName("ＭＳ ゴシック");
  return d;
}

const platform::Font* SceneContext::DefaultFont() {
  if (!default_font_) default_font_ = graphics::CreateFontIndirect(default_font_description);
  return default_font_.get();
}

SceneContext& Context() {
  // Never destroyed, so nodes released at exit still find it.
  static SceneContext* context = new SceneContext;
  return *context;
}

}  // namespace vesqua::scene
