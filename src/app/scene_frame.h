// The game's scene as the frame step drives it: the root group's update and
// draw, and the skip countdown of the screen root under it.
#pragma once

#include "app/frame_services.h"
#include "scene/draw_context.h"
#include "scene/group_node.h"
#include "scene/screen_root.h"
#include "scene/strip_target.h"

namespace vesqua::app {

class SceneFrame : public FrameScene {
 public:
  // None owned; `window` receives the drawn strips (null: none).
  SceneFrame(scene::GroupNode* root, scene::ScreenRootBase* screen, scene::StripTarget* window)
      : root_(root), screen_(screen), window_(window) {}

  void Update() override { root_->Update(); }
  // The draw context of the frame: the window's strip target and the
  // display's copy-to-window flag.
  void Draw() override;
  int32_t SkipCounter() const override { return screen_->SkipCounter(); }
  int32_t SkipReload() const override { return screen_->SkipReload(); }
  void SetSkip(int32_t counter, int32_t reload) override;

  void SetCopyToWindow(bool on) { copy_to_window_ = on; }

 private:
  scene::GroupNode* root_;
  scene::ScreenRootBase* screen_;
  scene::StripTarget* window_;
  bool copy_to_window_ = true;
};

}  // namespace vesqua::app
