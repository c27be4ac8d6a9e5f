// The face animation: reading its definition and stepping the eyes.
#include "scene/face_anim.h"

#include <algorithm>

#include "base/utility.h"
#include "scene/detail/geometry.h"
#include "scene/picture_node.h"

namespace vesqua::scene {
namespace {

using base::DEFELEM;

int32_t ValueAt(const DEFELEM& item, int index) {
  return item.GetArray(index)->Value();
}

std::vector<graphics::SourceArea> ReadTextures(const DEFELEM& section) {
  std::vector<graphics::SourceArea> out;
  const DEFELEM* list = section.GetName("anim_tex");
  for (const DEFELEM* item = list->FirstChild(); item; item = list->NextChild(item)) {
    const int32_t x = ValueAt(*item, 0), y = ValueAt(*item, 1);
    // Clamped before the narrowing cast: 70000 becomes 65535, where a bare cast to uint16_t would
    // give 4464.
    const int32_t w = std::clamp<int32_t>(ValueAt(*item, 2), 0, UINT16_MAX);
    const int32_t h = std::clamp<int32_t>(ValueAt(*item, 3), 0, UINT16_MAX);
    graphics::SourceArea a;
    a.width = static_cast<uint16_t>(w);
    a.height = static_cast<uint16_t>(h);
    // The sums are taken in 64 bits, so x = 2147483640 with w = 10 ends at 2147483647 instead of
    // overflowing.
    a.rect = {x, y, detail::ClampToInt32(int64_t{x} + w), detail::ClampToInt32(int64_t{y} + h)};
    out.push_back(a);
  }
  return out;
}

std::vector<FaceAnim::Frame> ReadFrames(const DEFELEM& section, const char* name,
                                        size_t texture_count) {
  std::vector<FaceAnim::Frame> out;
  const DEFELEM* list = section.GetName(name);
  for (const DEFELEM* item = list->FirstChild(); item; item = list->NextChild(item)) {
    FaceAnim::Frame f;
    f.texture = ValueAt(*item, 0);
    f.x = static_cast<int16_t>(ValueAt(*item, 1));
    f.y = static_cast<int16_t>(ValueAt(*item, 2));
    // Must not be negative: Update casts it to uint32_t and counts it down, so -1 would last
    // 4294967295 frames.
    f.hold = static_cast<int16_t>(std::clamp<int32_t>(ValueAt(*item, 3), 0, INT16_MAX));
    // A texture number out of range is only reported; the frame keeps its place in the list and
    // its hold, and ShowFrame gives it an empty area.
    if (f.texture < 0 || static_cast<size_t>(f.texture) >= texture_count) {
      base::DebugPrintf("FaceAnim: %s frame %d: texture %d outside anim_tex (%d)\n", name,
                        static_cast<int>(out.size()), static_cast<int>(f.texture),
                        static_cast<int>(texture_count));
    }
    out.push_back(f);
  }
  return out;
}

}  // namespace

FaceAnim::FaceAnim(const base::DefParse& def, graphics::Surface* parts) {
  const DEFELEM& section = *def.GetSection("ANIM");
  // The textures come first because their count bounds the frames' texture numbers. All lists are
  // read before the pictures are made, so a read that throws leaves no picture without an owner.
  textures_ = ReadTextures(section);
  eye_frames_ = ReadFrames(section, "eye_anim", textures_.size());
  mouth_frames_ = ReadFrames(section, "mouth_anim", textures_.size());
  eye_ = new PictureNode(parts, nullptr, 0);
  mouth_ = new PictureNode(parts, nullptr, 0);
  eye_->Hide();
  mouth_->Hide();
  AddChild(eye_);
  AddChild(mouth_);
}

void FaceAnim::ShowFrame(PictureNode* picture, const std::vector<Frame>& frames, int i) {
  if (i < 0 || static_cast<size_t>(i) >= frames.size()) return;
  const Frame& f = frames[i];
  const bool known = f.texture >= 0 && static_cast<size_t>(f.texture) < textures_.size();
  // An unknown texture shows nothing (an empty area) for this frame.
  const graphics::SourceArea none;
  picture->SetSourceArea(known ? &textures_[f.texture] : &none);
  picture->SetPos(static_cast<float>(f.x), static_cast<float>(f.y));
}

void FaceAnim::ShowEyeFrame(int i) {
  ShowFrame(eye_, eye_frames_, i);
}

void FaceAnim::ShowMouthFrame(int i) {
  ShowFrame(mouth_, mouth_frames_, i);
}

void FaceAnim::StartEye() {
  if (eye_started_ || eye_frames_.empty()) return;
  eye_started_ = true;
  // From -1 the first Update steps to frame 0 and loads its hold. Frame 0 is set below already, so
  // the picture has its area and position before it becomes visible.
  eye_index_ = -1;
  eye_hold_ = 0;
  eye_pause_ = 0;
  ShowEyeFrame(0);
  eye_->Show();
}

void FaceAnim::StartMouth() {
  if (mouth_started_ || mouth_frames_.empty()) return;
  mouth_started_ = true;
  mouth_index_ = -1;
  ShowMouthFrame(0);
  mouth_->Show();
}

// Each call counts down the hold, counts down the pause or moves on. A hold of 3 set on call t
// reaches 0 on call t + 3, and the next frame comes on call t + 4.
void FaceAnim::Update() {
  if (!eye_started_) return;
  if (eye_hold_ != 0) {
    --eye_hold_;
    return;
  }
  if (eye_pause_ != 0) {
    --eye_pause_;
    return;
  }
  if (static_cast<size_t>(eye_index_ + 1) != eye_frames_.size()) {
    ++eye_index_;
    eye_hold_ = static_cast<uint32_t>(eye_frames_[eye_index_].hold);
    ShowEyeFrame(eye_index_);
    return;
  }
  // The last frame has had its time: it stays through a pause of 30 to 89.
  eye_index_ = 0;
  // With the index at 0, the step after the pause goes to frame 1; a single-frame list only starts
  // another pause.
  eye_pause_ = static_cast<uint32_t>(base::Random() % 60 + 30);
}

}  // namespace vesqua::scene
