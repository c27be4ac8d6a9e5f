// The node base: messages, routes, flags and leaving the tree.
#include "scene/scene_node.h"

#include "scene/group_node.h"
#include "scene/node_messages.h"

namespace vesqua::scene {

// Keeps a node's flags and its way out of the tree. Release runs Destroy and then deletes; Destroy
// leaves the parent link null, so the destructor that follows does not remove the node twice.
// Siblings are linked in a ring, so the sibling getters stop at the parent's first and last child
// instead of at a null link.
SceneNode::~SceneNode() {
  if (parent_) parent_->RemoveChild(this);
}

void SceneNode::Destroy() {
  // Sent while the parent is still linked: a sprite passes its old rectangle up to it from here.
  OnMessage(kMsgDestroyed, 0, 0);
  Hide();
  if (parent_) parent_->RemoveChild(this);
  parent_ = nullptr;
  next_ = nullptr;
}

void SceneNode::Release() {
  Destroy();
  delete this;
}

uint32_t SceneNode::OnMessage(uint32_t code, intptr_t a, intptr_t /*b*/) {
  if (code != kMsgCount) return 0;
  if (a) ++*reinterpret_cast<uint32_t*>(a);
  return 1;
}

uint32_t SceneNode::Dispatch(int route, uint32_t code, intptr_t a, intptr_t b) {
  if (route < 0 || route > 3) return 0;
  return OnMessage(code, a, b);
}

void SceneNode::SetFlags(uint16_t mask, bool on) {
  flags_ = static_cast<uint16_t>(on ? flags_ | mask : flags_ & ~mask);
}

void SceneNode::Show() {
  if (!Visible()) SetFlags(kNodeVisible, true);
}

void SceneNode::Hide() {
  if (Visible()) SetFlags(kNodeVisible, false);
}

SceneNode* SceneNode::NextSibling() const {
  if (!parent_ || parent_->LastChild() == this) return nullptr;
  return next_;
}

SceneNode* SceneNode::PrevSibling() const {
  if (!parent_ || parent_->FirstChild() == this) return nullptr;
  SceneNode* node = parent_->FirstChild();
  while (node && node->next_ != this) {
    node = node->next_;
    if (node == parent_->FirstChild()) return nullptr;  // not in the ring
  }
  return node;
}

}  // namespace vesqua::scene
