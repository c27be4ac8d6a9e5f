// Mouse cursors from ".cur" and ".ani" file bytes: our own decoder of the
// icon directory (DIB or PNG images with their AND mask, the hotspot) and
// of the RIFF "ACON" animation (anih, rate, seq, the LIST of frames). The
// window shows them as colour cursors; one that does not decode is the
// system's arrow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesqua::platform {

struct CursorImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hot_x = 0;
  int32_t hot_y = 0;
  std::vector<uint8_t> rgba;  // width * height pixels, R G B A, top row first
};

class Cursor {
 public:
  // The arrow.
  Cursor() = default;
  // Decodes a ".cur" or ".ani" file held in memory (the kind goes by the
  // content); bytes that do not decode give the arrow.
  static Cursor FromBytes(const uint8_t* data, size_t size);

  bool IsArrow() const { return images_.empty(); }
  const std::vector<CursorImage>& Images() const { return images_; }
  // The image shown `ms` milliseconds after the cursor was set; the
  // animation loops. 0 for a still cursor.
  size_t ImageAt(uint32_t ms) const;
  bool Animated() const { return steps_.size() > 1; }

  // One step of an animation: the image and how long it shows, in
  // jiffies (1/60 s).
  struct Step {
    size_t image = 0;
    uint32_t jiffies = 0;
  };
  const std::vector<Step>& Steps() const { return steps_; }

 private:
  friend class CursorDecoder;
  std::vector<CursorImage> images_;
  std::vector<Step> steps_;
  uint32_t total_jiffies_ = 0;
};

}  // namespace vesqua::platform
