// The group node that carries the redraw messages: every container of the
// game's scene (layers, windows, views, the screen root) is a layer.
#pragma once

#include "scene/group_node.h"

namespace vesqua::scene {

class Layer : public GroupNode {
 public:
  Layer() = default;

  using GroupNode::SetPos;
  // SetPos(float, float) with the point's values.
  void SetPos(Point p) override;
  // Stores the position and marks every child moved (0x4067 with 1).
  void SetPos(float x, float y) override;
  // Changing the visible bit alone marks every child shown or hidden
  // (0x4067 with 16), so their areas are repainted.
  void SetFlags(uint16_t mask, bool on) override;
  // 0x4065: composes the layer's transform and passes the message to every
  // child (hidden layers too); 0x4066 and 0x4067 go to every child; 0x4068
  // goes up to the parent; others to GroupNode.
  uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b) override;
};

}  // namespace vesqua::scene
