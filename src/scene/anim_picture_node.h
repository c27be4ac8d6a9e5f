// A picture that steps through a table of frames on the scene clock: the
// animated sprites.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/source_area.h"
#include "scene/picture_node.h"

namespace vesqua::scene {

// One frame: where the picture stands and what it shows while the frame
// lasts.
struct AnimFrame {
  int16_t x = 0;
  int16_t y = 0;
  graphics::SourceArea area;
  uint32_t duration = 0;  // milliseconds
};

// Loop modes.
enum AnimLoop : uint32_t {
  kAnimStopped = 0,
  kAnimRepeat = 2,  // any other value plays once and stops on the last frame
};

class AnimPictureNode : public PictureNode {
 public:
  // A stopped picture with no frames and its origin at 0.
  AnimPictureNode(graphics::Surface* surface, const graphics::SourceArea* area,
                  uint32_t blit_flags);

  // 0x406A SetFrames(a, b), 0x406B Start(a, b), 0x406C stops (the frame
  // shown stays), each answering 1; others to PictureNode.
  uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b) override;
  // Moves to the next frame once the current one has had its time, taken
  // as an unsigned difference of the wrapping clock; a frame lasts at least
  // one Update and none is skipped to catch up.
  void Update() override;
  // The picture's bounds with the origin added to the position.
  void GetBounds(ScreenRootBase* root, base::Rect* out) override;

  // Stops, copies `count` frames (a count below 0 or a null table gives
  // none; at most 65535) and rewinds to frame 0.
  void SetFrames(const AnimFrame* frames, int32_t count);
  // Speed (the low 16 bits, in thousandths of the frames' durations) and
  // loop mode; shows the current frame when there is one and starts its
  // time now.
  void Start(uint32_t mode, uint32_t speed);
  void Stop() { loop_ = kAnimStopped; }

  uint32_t LoopMode() const { return loop_; }
  uint16_t Speed() const { return speed_; }
  uint16_t FrameIndex() const { return index_; }
  uint16_t FrameCount() const { return static_cast<uint16_t>(frames_.size()); }
  uint32_t FrameDuration() const { return duration_; }

 private:
  // Position, source area and duration of the frame at index_.
  void ShowFrame();

  std::vector<AnimFrame> frames_;
  uint32_t loop_ = kAnimStopped;
  uint16_t speed_ = 1000;
  uint16_t index_ = 0;
  uint32_t duration_ = 0;
  uint32_t start_ = 0;
};

}  // namespace vesqua::scene
