// The mouse-path recorder: records the player's input frame by frame or
// replays a record file, and holds a mesh of region codes made from pure
// colours and an optional mask picture for hit tests. At most one exists;
// it lives in the shell's context.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/mouse_path.h"
#include "base/ref.h"
#include "graphics/surface.h"

namespace vesqua::app {

// Loads a mesh picture by its base name; raises the loader's error when it
// cannot (the recorder is then not made).
using MeshPictureLoader = std::function<base::Ref<graphics::Surface>(const std::string& name)>;

// The mesh code of a colour: pure blue 1, green 2, cyan 3, red 4, magenta 5,
// yellow 6, anything else 0.
uint8_t MeshCodeOf(uint8_t red, uint8_t green, uint8_t blue);

// The most records a recording keeps, whatever its capacity says.
inline constexpr int32_t kMaxPathRecords = 1 << 20;

class GuriRecorder {
 public:
  enum Mode { kRecording = 0, kReplaying = 1 };

  explicit GuriRecorder(Mode mode) : mode_(mode) {}

  // The first `layers` names (at most names.size()) become the mesh: the
  // first picture's size is the mesh size; a later picture of another size
  // raises script::ScriptError2 "メッシュデータの大きさが揃っていません。(%s)"
  // with its name (line 0: the command gives its own).
  void BuildMesh(const std::vector<std::string>& names, int32_t layers,
                 const MeshPictureLoader& load);
  // Reads the record file at the engine path: the records it holds, at most
  // as many as its count says. A file that cannot be opened gives four
  // records at (400, 300).
  void LoadRecords(const std::string& file);

  Mode mode() const { return mode_; }
  // Recording: keeps at most `capacity` records (below 0: none).
  void SetCapacity(int32_t capacity);
  void SetMask(base::Ref<graphics::Surface> mask) { mask_ = std::move(mask); }
  graphics::Surface* mask() const { return mask_.get(); }

  // Recording: appends while below the capacity. Answers the record count.
  int32_t Add(const MousePathRecord& record);
  const std::vector<MousePathRecord>& records() const { return records_; }
  // Replay: steps to the next record; false at the last one (or with none).
  bool Next();
  // The replay's current record; null while recording or past the records.
  const MousePathRecord* Current() const;

  // 0..6; 0 outside the mesh or for a layer outside 0..layer count - 1.
  int32_t MeshCodeAt(int32_t x, int32_t y, int32_t layer) const;
  int32_t mesh_width() const { return mesh_width_; }
  int32_t mesh_height() const { return mesh_height_; }
  int32_t layer_count() const { return layer_count_; }

 private:
  Mode mode_;
  int32_t mesh_width_ = 0;
  int32_t mesh_height_ = 0;
  int32_t layer_count_ = 0;
  std::vector<uint8_t> mesh_;  // layer after layer, row after row
  std::vector<MousePathRecord> records_;
  size_t capacity_ = 0;
  size_t index_ = 0;  // the replay's current record
  base::Ref<graphics::Surface> mask_;
};

// The operations on the context's recorder. A start ends the recorder there
// first; the mask picture is held until the recorder ends.

// Recording with room for `capacity` records (clamped to 0..kMaxPathRecords;
// the buffer grows as records come). Answers 1. Raises BuildMesh's errors,
// the old recorder already gone.
int32_t GuriStartRecord(const std::vector<std::string>& names, base::Ref<graphics::Surface> mask,
                        int32_t capacity, int32_t layers, const MeshPictureLoader& load);
// Replaying the record file at the engine path `file`: answers its record
// count, or -1 when it does not exist (the recorder then replays nothing and
// has no mesh).
int32_t GuriStartReplay(const std::vector<std::string>& names, base::Ref<graphics::Surface> mask,
                        const std::string& file, int32_t layers, const MeshPictureLoader& load);
// Ends the recorder unsaved: answers a recording's record count, else 0.
int32_t GuriEnd();
// Appends the frame's input state to a recording; answers the record count
// (0 without a recorder).
int32_t GuriAddHistory();
// Writes the records to the engine path `file`: 1 written, 0 when the file
// exists and `mode` is 0 (it stays untouched), -1 when it cannot be written
// (the old file stays) or without a recorder.
int32_t GuriSaveHistory(const std::string& file, int32_t mode);
// Replay: steps to the next record and moves the input state's mouse to it;
// 1 moved, 0 at the last record or without a replay.
int32_t GuriReplayNext();

// The current replay record's fields; 0 without one. The button accessors
// answer the left (0x1000), right (0x2000) or middle (0x4000) bit as 0 or 1.
int32_t GuriReplayMouseX();
int32_t GuriReplayMouseY();
int32_t GuriReplayMouseZ();
int32_t GuriReplayMouseL();
int32_t GuriReplayMouseR();
int32_t GuriReplayMouseM();
int32_t GuriReplayMouseLRep();
int32_t GuriReplayMouseRRep();
int32_t GuriReplayMouseMRep();
int32_t GuriReplayMouseLEdge();
int32_t GuriReplayMouseREdge();
int32_t GuriReplayMouseMEdge();

// The mesh code at a point of a layer; 0 without a recorder.
int32_t GuriMeshCodeAt(int32_t x, int32_t y, int32_t layer);
// 1 when the mask's pixel at the point has an odd blue value; 0 without a
// recorder or mask, outside the screen or outside the mask.
int32_t GuriMaskHit(int32_t x, int32_t y);

}  // namespace vesqua::app
