// The common base of every node of the scene tree: its place in the
// parent's child ring, its visible and focused flags, and the operations
// every node answers.
#pragma once

#include <cstdint>

namespace vesqua::scene {

class GroupNode;
struct DrawContext;

// Flag bits.
enum NodeFlag : uint16_t {
  kNodeVisible = 1,
  kNodeFocused = 4,  // set and cleared by GroupNode::SetFocus
};

// A node is made detached and visible, attached by its parent's AddChild or
// InsertChild, taken out by Destroy and deleted by Release. Nodes are made
// with new and owned by the tree: a parent releases its children when it is
// released or deleted. Main thread only.
class SceneNode {
 public:
  SceneNode() = default;
  // Leaves the parent's ring when still in one (without message 2).
  virtual ~SceneNode();
  SceneNode(const SceneNode&) = delete;
  SceneNode& operator=(const SceneNode&) = delete;

  // Sends itself message 2, hides itself and leaves its parent's ring.
  virtual void Destroy();
  // Destroy, then delete. The node is gone afterwards.
  virtual void Release();
  // Handles a node message (codes in node_messages.h). Unknown codes answer
  // 0; message 0 counts this node.
  virtual uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b);
  // Delivers a message along a route: a plain node takes routes 0 to 3
  // itself and ignores others (answering 0).
  virtual uint32_t Dispatch(int route, uint32_t code, intptr_t a, intptr_t b);
  // The per-frame state step; nothing for a plain node.
  virtual void Update() {}
  // Draws into the context; nothing for a plain node.
  virtual void Draw(DrawContext* /*ctx*/) {}
  // `on`: ORs `mask` into the flags; otherwise clears those bits.
  virtual void SetFlags(uint16_t mask, bool on);
  // SetFlags(kNodeVisible, ...) only when the visible bit changes.
  virtual void Show();
  virtual void Hide();

  // The next sibling; null for the parent's last child and when detached.
  SceneNode* NextSibling() const;
  // The previous sibling; null for the parent's first child and when
  // detached. Walks the ring.
  SceneNode* PrevSibling() const;
  GroupNode* Parent() const { return parent_; }
  uint16_t Flags() const { return flags_; }
  bool Visible() const { return flags_ & kNodeVisible; }

 private:
  friend class GroupNode;  // keeps the ring links

  GroupNode* parent_ = nullptr;
  SceneNode* next_ = nullptr;  // ring successor while in a parent
  uint16_t flags_ = kNodeVisible;
};

}  // namespace vesqua::scene
