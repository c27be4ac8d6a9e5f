// The face animation: eye and mouth parts cut from a parts picture and laid
// over a character, the eyes blinking at random intervals.
#pragma once

#include <cstdint>
#include <vector>

#include "base/defparse/def_parse.h"
#include "graphics/source_area.h"
#include "graphics/surface.h"
#include "scene/layer.h"

namespace vesqua::scene {

class PictureNode;

class FaceAnim : public Layer {
 public:
  // One eye or mouth frame.
  struct Frame {
    int16_t x = 0;  // the part's position inside the face layer
    int16_t y = 0;
    int32_t texture = 0;  // index into the textures; outside them shows nothing
    int16_t hold = 0;     // extra frames it stays, 0 or more
  };

  // Reads the lists "anim_tex" (x, y, width, height), "eye_anim" and
  // "mouth_anim" (texture, x, y, hold) of the section "ANIM" of `def`; a
  // missing section, list or value raises the definition reader's
  // ExceptionHandle. Negative sizes and holds count as 0; a texture number
  // outside "anim_tex" is reported on the debug output. Then makes the eye
  // and mouth pictures of `parts` (shared, whole surface, copied with blit
  // flags 0), hidden, as the first and second child.
  FaceAnim(const base::DefParse& def, graphics::Surface* parts);

  // The eye step, once per frame.
  void Update() override;

  // Start the part once (a second call changes nothing): its frame 0 shows.
  // A part with no frames never starts and stays hidden.
  void StartEye();
  void StartMouth();
  void ShowEyeFrame(int i);
  void ShowMouthFrame(int i);

  PictureNode* EyePicture() const { return eye_; }
  PictureNode* MouthPicture() const { return mouth_; }
  int32_t EyeFrameIndex() const { return eye_index_; }
  const std::vector<graphics::SourceArea>& Textures() const { return textures_; }
  const std::vector<Frame>& EyeFrames() const { return eye_frames_; }
  const std::vector<Frame>& MouthFrames() const { return mouth_frames_; }

 private:
  void ShowFrame(PictureNode* picture, const std::vector<Frame>& frames, int i);

  std::vector<graphics::SourceArea> textures_;
  std::vector<Frame> eye_frames_;
  std::vector<Frame> mouth_frames_;
  uint32_t eye_hold_ = 0;
  uint32_t eye_pause_ = 0;
  int32_t eye_index_ = 0;
  int32_t mouth_index_ = 0;
  bool eye_started_ = false;
  bool mouth_started_ = false;
  PictureNode* eye_ = nullptr;  // children, owned by the ring
  PictureNode* mouth_ = nullptr;
};

}  // namespace vesqua::scene
