// The layer: passing the redraw messages down to its children and dirty
// rectangles up to the screen root.
#include "scene/layer.h"

#include "scene/node_messages.h"

namespace vesqua::scene {

void Layer::SetPos(Point p) {
  SetPos(static_cast<float>(p.x), static_cast<float>(p.y));
}

void Layer::SetPos(float x, float y) {
  GroupNode::SetPos(x, y);
  OnMessage(kMsgInvalidate, 1, 0);
}

void Layer::SetFlags(uint16_t mask, bool on) {
  GroupNode::SetFlags(mask, on);
  if (mask == kNodeVisible) OnMessage(kMsgInvalidate, 16, 0);
}

uint32_t Layer::OnMessage(uint32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case kMsgReportDirty:
      BeginChildren();
      SendToChildren(code, a, b);
      EndChildren();
      return 1;
    case kMsgCommit: SendToChildren(code, a, b); return 1;
    case kMsgInvalidate: SendToChildren(code, a, 0); return 1;
    case kMsgAddDirty:
      if (GroupNode* parent = Parent()) parent->OnMessage(code, a, b);
      return 1;
    default: return GroupNode::OnMessage(code, a, b);
  }
}

}  // namespace vesqua::scene
