// The base of every leaf that covers a screen rectangle: its change bits
// and the rectangles it covered at the last drawn frame and covers now.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "scene/transform_node.h"

namespace vesqua::scene {

class ScreenRootBase;
class DirtyRectList;

// Change bits.
enum ChangeBit : uint32_t {
  kChangeMoved = 1,
  kChangeContent = 8,  // the picture's surface was drawn into
  kChangeShown = 16,   // shown, hidden, attached or repointed
};

class SpriteBase : public TransformNode {
 public:
  SpriteBase() = default;

  using TransformNode::SetPos;
  // SetPos(float, float) with the point's values.
  void SetPos(Point p) override;
  // Stores the position and adds change bit 1.
  void SetPos(float x, float y) override;
  // Changing the visible bit alone adds change bit 16.
  void SetFlags(uint16_t mask, bool on) override;
  // 1 (attached) adds bit 16; 2 (destroyed) sends the old rectangle up as
  // dirty; 0x4065 reports the old and new rectangles when anything changed;
  // 0x4066 commits; 0x4067 adds its bits; others to TransformNode.
  uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b) override;

  // (x, y, x, y) at the truncated position.
  virtual void GetPosRect(base::Rect* out);
  // The screen rectangle the leaf will cover; a plain sprite leaves `out`
  // as it is.
  virtual void GetBounds(ScreenRootBase* root, base::Rect* out);
  virtual void AddChangeBits(uint32_t bits) { change_bits_ |= bits; }

  uint32_t ChangeBits() const { return change_bits_; }
  // Covered at the last drawn frame / now (as the last 0x4065 found).
  const base::Rect& OldRect() const { return old_rect_; }
  const base::Rect& NewRect() const { return new_rect_; }

 protected:
  // 0x4065's steps around the bounds: add the old rectangle when anything
  // changed, recompute the new one, add it when anything changed.
  void ReportDirty(ScreenRootBase* root, DirtyRectList* list);
  // Adds `r` to the list (when not empty and any change bit is set);
  // pictures refine it.
  virtual void ReportRect(const base::Rect& r, DirtyRectList* list);
  // 0x4066: the new rectangle becomes the old one; no change bits.
  void Commit();

 private:
  uint32_t change_bits_ = 0;
  base::Rect old_rect_;
  base::Rect new_rect_;
};

}  // namespace vesqua::scene
