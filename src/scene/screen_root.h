// The screen root: the layer at the top of the game's scene that gathers
// the dirty area, renders it in strips of at most 800 x 8 pixels through a
// small work surface, hands each strip to a strip target, and counts the
// frames it skips.
#pragma once

#include <cstdint>

#include "base/ref.h"
#include "graphics/surface32.h"
#include "scene/dirty_rect_list.h"
#include "scene/layer.h"

namespace vesqua::scene {

class StripTarget;

inline constexpr int32_t kStripWidth = 800;
inline constexpr int32_t kStripHeight = 8;

class ScreenRootBase : public Layer {
 public:
  ScreenRootBase();

  // Once per frame (through the root group's Draw): renders and commits the
  // dirty area when the skip counter is 0, then reloads or counts down.
  void Draw(DrawContext* ctx) override = 0;
  // Makes the work surface and sets the screen rectangle to (0, 0, width,
  // height). Answers 0.
  virtual int Init(int32_t width, int32_t height) = 0;
  // A new surface of the screen's size holding the whole scene rendered
  // now; the caller holds its one reference. Null before Init or when the
  // surface cannot be made.
  virtual graphics::Surface* Capture() = 0;

  // The frame step's adaptive skip and the FADE command read and set these:
  // a frame is drawn when the counter is 0, which then becomes the reload;
  // any other value counts down by one per frame.
  int32_t SkipCounter() const { return skip_counter_; }
  void SetSkipCounter(int32_t n) { skip_counter_ = n; }
  int32_t SkipReload() const { return skip_reload_; }
  void SetSkipReload(int32_t n) { skip_reload_ = n; }

  DirtyRectList& DirtyList() { return dirty_; }
  const base::Rect& ScreenBounds() const { return screen_rect_; }
  // The 800 x 8 work surface; null before Init.
  graphics::Surface32* WorkSurface() const { return work_.get(); }

 protected:
  DirtyRectList dirty_;
  int32_t skip_reload_ = 0;
  int32_t skip_counter_ = 0;
  base::Ref<graphics::Surface32> work_;
  base::Rect screen_rect_;
};

class ScreenRoot : public ScreenRootBase {
 public:
  ScreenRoot() = default;

  void Draw(DrawContext* ctx) override;
  int Init(int32_t width, int32_t height) override;
  graphics::Surface* Capture() override;
  // 0x4068 adds a rectangle to the dirty list; 0x4069 adds one and renders
  // the dirty area at once into the strip target in b (the dirty list is
  // kept); others to Layer.
  uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b) override;

  // Renders the dirty list (the whole screen when `full`, which resets the
  // list first) into `ctx`'s target strip by strip, cleared to transparent
  // black before the children draw; with `copy` each strip goes to
  // `window` (when not null). Without `ctx` the work surface is the target.
  // Nothing before Init.
  void RenderDirty(StripTarget* window, bool full, DrawContext* ctx, bool copy);
};

}  // namespace vesqua::scene
