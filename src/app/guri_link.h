// The game's side of the mouse-path recorder: FUNCTION's GURI_* calls on
// the shell's recorder, the mesh pictures loaded from the script store.
#pragma once

#include "game/path_recorder.h"

namespace vesqua::app {

class GuriLink : public game::PathRecorder {
 public:
  int32_t StartRecord(const std::vector<std::string>& mesh, base::Ref<graphics::Surface> mask,
                      int32_t capacity, int32_t layers) override;
  int32_t StartReplay(const std::vector<std::string>& mesh, base::Ref<graphics::Surface> mask,
                      const std::string& file, int32_t layers) override;
  int32_t End() override;
  int32_t AddHistory() override;
  int32_t SaveHistory(const std::string& file, int32_t mode) override;
  int32_t ReplayNext() override;
  int32_t Replay(game::ReplayField field) override;
  int32_t MeshCodeAt(int32_t x, int32_t y, int32_t layer) override;
  int32_t MaskHit(int32_t x, int32_t y) override;
};

}  // namespace vesqua::app
