// The menu's holder layer.
#include "game/menu_holder.h"

#include "game/menu_data.h"

namespace vesqua::game {

MenuHolder::~MenuHolder() {
  if (!owner_) return;
  // The scene goes first (a thread left in its menu): the nodes go with
  // this layer, so the runtime must not reach them any more.
  owner_->holder = nullptr;
  owner_->window = nullptr;
  owner_->focus_picture = nullptr;
  owner_->normal.clear();
  owner_->focused.clear();
}

}  // namespace vesqua::game
