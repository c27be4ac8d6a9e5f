// The scene behind the frame step.
#include "app/scene_frame.h"

namespace vesqua::app {

void SceneFrame::Draw() {
  scene::DrawContext ctx;
  ctx.window = window_;
  ctx.copy_to_window = copy_to_window_;
  root_->Draw(&ctx);
}

void SceneFrame::SetSkip(int32_t counter, int32_t reload) {
  screen_->SetSkipCounter(counter);
  screen_->SetSkipReload(reload);
}

}  // namespace vesqua::app
