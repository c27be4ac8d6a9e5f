// The layer that holds every node of a running menu, and tells the menu
// when the scene releases it first.
#pragma once

#include "scene/layer.h"

namespace vesqua::game {

struct MenuRuntime;

class MenuHolder : public scene::Layer {
 public:
  explicit MenuHolder(MenuRuntime* owner) : owner_(owner) {}
  // Leaves the runtime without nodes when it still points here.
  ~MenuHolder() override;

  // The runtime no longer needs telling (it releases the holder itself).
  void Forget() { owner_ = nullptr; }

 private:
  MenuRuntime* owner_;
};

}  // namespace vesqua::game
