// What FUNCTION's GURI_* functions ask of the mouse-path recorder. The
// shell keeps the recorder and puts its side in GameContext::recorder;
// without one every function answers as without a recorder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref.h"
#include "graphics/surface.h"

namespace vesqua::game {

// The fields of the current replay record the accessors read.
enum class ReplayField {
  kX,
  kY,
  kWheel,
  kLeft,  // held bits
  kRight,
  kMiddle,
  kLeftRepeat,
  kRightRepeat,
  kMiddleRepeat,
  kLeftEdge,  // pressed bits
  kRightEdge,
  kMiddleEdge,
};

class PathRecorder {
 public:
  virtual ~PathRecorder() = default;
  // Each start ends the recorder there first. The mesh pictures are the
  // first `layers` names (base names in the script store); the mask is held
  // until the recorder ends. A mesh that cannot be built raises the
  // loader's or the size error; no recorder is left then.
  virtual int32_t StartRecord(const std::vector<std::string>& mesh,
                              base::Ref<graphics::Surface> mask, int32_t capacity,
                              int32_t layers) = 0;
  // The record count, or -1 when `file` (an engine path) does not exist.
  virtual int32_t StartReplay(const std::vector<std::string>& mesh,
                              base::Ref<graphics::Surface> mask, const std::string& file,
                              int32_t layers) = 0;
  // A recording's record count, else 0.
  virtual int32_t End() = 0;
  virtual int32_t AddHistory() = 0;
  // 1 written, 0 kept (mode 0 and an existing file), -1 failed.
  virtual int32_t SaveHistory(const std::string& file, int32_t mode) = 0;
  virtual int32_t ReplayNext() = 0;
  virtual int32_t Replay(ReplayField field) = 0;
  virtual int32_t MeshCodeAt(int32_t x, int32_t y, int32_t layer) = 0;
  virtual int32_t MaskHit(int32_t x, int32_t y) = 0;
};

}  // namespace vesqua::game
