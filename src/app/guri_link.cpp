// The recorder behind FUNCTION's GURI_* functions.
#include "app/guri_link.h"

#include "app/guri_recorder.h"
#include "game/picture_loading.h"
#include "script/context.h"

namespace vesqua::app {
namespace {

// A missing picture raises the picture loader's error.
base::Ref<graphics::Surface> LoadMeshPicture(const std::string& name) {
  // The store is read from the script context at each load, so a start uses the store set at that
  // moment.
  return game::LoadImageByName(script::Context().script_store, name, false, false);
}

}  // namespace

// The caller's reference to the mask moves on to the recorder. An error from a mesh picture passes
// up through here and leaves no recorder.
int32_t GuriLink::StartRecord(const std::vector<std::string>& mesh,
                              base::Ref<graphics::Surface> mask, int32_t capacity, int32_t layers) {
  return GuriStartRecord(mesh, std::move(mask), capacity, layers, LoadMeshPicture);
}

// The record file is tested before any mesh picture is loaded, so a missing file answers -1
// without calling LoadMeshPicture.
int32_t GuriLink::StartReplay(const std::vector<std::string>& mesh,
                              base::Ref<graphics::Surface> mask, const std::string& file,
                              int32_t layers) {
  return GuriStartReplay(mesh, std::move(mask), file, layers, LoadMeshPicture);
}

int32_t GuriLink::End() {
  return GuriEnd();
}

int32_t GuriLink::AddHistory() {
  return GuriAddHistory();
}

int32_t GuriLink::SaveHistory(const std::string& file, int32_t mode) {
  return GuriSaveHistory(file, mode);
}

int32_t GuriLink::ReplayNext() {
  return GuriReplayNext();
}

int32_t GuriLink::Replay(game::ReplayField field) {
  using F = game::ReplayField;
  // kLeft, kRight and kMiddle are the held state; the repeat and edge fields have accessors of
  // their own. There is no default case, so a compiler that checks enum switches can point out a
  // field without one.
  switch (field) {
    case F::kX: return GuriReplayMouseX();
    case F::kY: return GuriReplayMouseY();
    case F::kWheel: return GuriReplayMouseZ();
    case F::kLeft: return GuriReplayMouseL();
    case F::kRight: return GuriReplayMouseR();
    case F::kMiddle: return GuriReplayMouseM();
    case F::kLeftRepeat: return GuriReplayMouseLRep();
    case F::kRightRepeat: return GuriReplayMouseRRep();
    case F::kMiddleRepeat: return GuriReplayMouseMRep();
    case F::kLeftEdge: return GuriReplayMouseLEdge();
    case F::kRightEdge: return GuriReplayMouseREdge();
    case F::kMiddleEdge: return GuriReplayMouseMEdge();
  }
  // Reached only by a value outside the cases above; 0 is also what the accessors answer without a
  // current record.
  return 0;
}

int32_t GuriLink::MeshCodeAt(int32_t x, int32_t y, int32_t layer) {
  return GuriMeshCodeAt(x, y, layer);
}

int32_t GuriLink::MaskHit(int32_t x, int32_t y) {
  return GuriMaskHit(x, y);
}

}  // namespace vesqua::app
