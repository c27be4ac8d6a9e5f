// The animated picture: frame table, start, stop and the timed step.
#include "scene/anim_picture_node.h"

#include <algorithm>

#include "scene/node_messages.h"
#include "scene/scene_context.h"

namespace vesqua::scene {
namespace {

// speed x duration / 1000 in 64 bits, cut to 32.
uint32_t ScaledDuration(uint16_t speed, uint32_t duration) {
  // Speed 1000 keeps the table's time and a larger one slows the animation: 1500 x 200 / 1000 =
  // 300 ms. Speed 0 gives 0, so each Update of a running animation moves on a frame.
  const uint64_t ms = uint64_t{speed} * duration / 1000;
  return static_cast<uint32_t>(std::min<uint64_t>(ms, UINT32_MAX));
}

}  // namespace

AnimPictureNode::AnimPictureNode(graphics::Surface* surface, const graphics::SourceArea* area,
                                 uint32_t blit_flags)
    : PictureNode(surface, area, blit_flags) {
  SetOrigin(0, 0, 0);
}

uint32_t AnimPictureNode::OnMessage(uint32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case kMsgSetFrames:
      SetFrames(reinterpret_cast<const AnimFrame*>(a), static_cast<int32_t>(b));
      return 1;
    case kMsgStartAnim: Start(static_cast<uint32_t>(a), static_cast<uint32_t>(b)); return 1;
    case kMsgStopAnim: Stop(); return 1;
    default: return PictureNode::OnMessage(code, a, b);
  }
}

void AnimPictureNode::SetFrames(const AnimFrame* frames, int32_t count) {
  loop_ = kAnimStopped;
  // The cap lets the 16-bit index_ reach the frame count, which Update needs to see the end; with
  // 65536 frames it would wrap to 0 first.
  const int32_t n = frames ? std::clamp<int32_t>(count, 0, UINT16_MAX) : 0;
  frames_.assign(frames, frames + n);
  index_ = 0;
}

void AnimPictureNode::Start(uint32_t mode, uint32_t speed) {
  speed_ = static_cast<uint16_t>(speed);
  // Stop leaves index_ alone, so a Start after it resumes on that frame and gives it its full time
  // again.
  if (index_ < frames_.size()) ShowFrame();
  loop_ = mode;
  start_ = Context().GetClock().Milliseconds();
}

void AnimPictureNode::ShowFrame() {
  const AnimFrame& f = frames_[index_];
  SetPos(static_cast<float>(f.x), static_cast<float>(f.y));
  SetSourceArea(&f.area);
  AddChangeBits(kChangeShown);
  duration_ = ScaledDuration(speed_, f.duration);
}

void AnimPictureNode::Update() {
  if (loop_ == kAnimStopped || frames_.empty()) return;
  const uint32_t now = Context().GetClock().Milliseconds();
  // Holds across the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  if (now - start_ < duration_) return;
  // Counted from now, not from when the frame was due, so a late Update delays the later frames
  // too.
  start_ = now;
  if (++index_ >= frames_.size()) {
    index_ = 0;
    if (loop_ != kAnimRepeat) {
      loop_ = kAnimStopped;  // the last frame stays shown; a new Start begins at 0
      return;
    }
  }
  ShowFrame();
}

void AnimPictureNode::GetBounds(ScreenRootBase* root, base::Rect* out) {
  // The pushed matrix confines the origin's shift to this one measurement.
  MatrixStackPush(*matrix_);
  matrix_->Translate(Origin());
  PictureNode::GetBounds(root, out);
  MatrixStackPop(*matrix_);
}

}  // namespace vesqua::scene
