// A transform node with children: the child ring, the focus, the group size,
// and drawing the children under the group's transform.
#pragma once

#include <cstdint>

#include "scene/transform_node.h"

namespace vesqua::scene {

// Children form a ring in drawing order (first to last). The group owns
// them: Destroy, Release and the destructor release every child still in
// the ring, last first.
class GroupNode : public TransformNode {
 public:
  GroupNode() = default;
  // Releases the children still attached (hidden first, last first).
  ~GroupNode() override;

  // Hides every child (last to first), releases every child (last first),
  // clears the focus, then destroys the group as a node.
  void Destroy() override;
  // Messages 0 (counts the subtree), 0x4001 to 0x4004; others to SceneNode.
  uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b) override;
  // Route 0 itself, 1 the focus child, 2 the first child, 3 itself and then
  // every child along route 3.
  uint32_t Dispatch(int route, uint32_t code, intptr_t a, intptr_t b) override;
  // The update callback, then every child's Update from the first. Each
  // child may release itself.
  void Update() override;
  // When visible: composes its transform into the linked matrix, draws every
  // child from the first, then restores the matrix.
  void Draw(DrawContext* ctx) override;
  // (x, y) the screen position, extended by the width and height scaled by
  // the ancestors' scale product and the group's own scale.
  void GetRect(base::Rect* out) override;

  SceneNode* FirstChild() const;
  SceneNode* LastChild() const { return last_; }
  // Appends `child` (a detached node) as the last child and sends it
  // message 1.
  void AddChild(SceneNode* child);
  // Links `child` just before `before` (appends when `before` is null), and
  // sends no message 1.
  void InsertChild(SceneNode* child, SceneNode* before);
  // Takes `child` out of the ring and clears its links; the focus moves to
  // the ring successor. A node that is not this group's child is left alone.
  void RemoveChild(SceneNode* child);
  // Moves the focused flag from the old focus to `node` (null for none).
  void SetFocus(SceneNode* node);
  SceneNode* Focus() const { return focus_; }

  int16_t Width() const { return width_; }
  int16_t Height() const { return height_; }
  void SetSize(int16_t width, int16_t height) {
    width_ = width;
    height_ = height;
  }

 protected:
  // Destroy's steps for the children: hide all, release all, no focus.
  void ReleaseChildren();
  // Sends a message to every child from the first.
  void SendToChildren(uint32_t code, intptr_t a, intptr_t b);
  // The group's own transform around drawing or reporting its children:
  // ResetParams, Accumulate, push the linked matrix, BuildMatrix on it ...
  void BeginChildren();
  // ... and pop it back.
  void EndChildren();

 private:
  uint32_t HitTest(Point* point, uint32_t* hit);

  SceneNode* last_ = nullptr;
  SceneNode* focus_ = nullptr;
  int16_t width_ = 0;
  int16_t height_ = 0;
};

}  // namespace vesqua::scene
