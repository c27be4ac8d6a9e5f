// The mouse-path recorder and the operations on the context's one.
#include "app/guri_recorder.h"

#include <algorithm>
#include <memory>

#include "app/context.h"
#include "platform/host_file.h"
#include "script/script_error.h"

namespace vesqua::app {

// Records mouse input one record per call or plays a path back, and answers hit tests by mesh code
// or mask bit. Both start functions end the context's recorder, fill a new one and install it when
// it is ready; the other Guri functions then work on it, and without one answer 0, or -1 for a
// save. GuriAddHistory appends from the shared input state, while GuriReplayNext writes the mouse
// position into it. Mesh codes pack a pure colour into bits, blue 1, green 2, red 4, so red 0,
// green 255, blue 255 gives 3.
uint8_t MeshCodeOf(uint8_t red, uint8_t green, uint8_t blue) {
  auto pure = [](uint8_t c) { return c == 0 || c == 255; };
  if (!pure(red) || !pure(green) || !pure(blue)) return 0;
  const uint8_t code = (blue ? 1 : 0) | (green ? 2 : 0) | (red ? 4 : 0);
  return code == 7 ? 0 : code;  // white is no region
}

void GuriRecorder::BuildMesh(const std::vector<std::string>& names, int32_t layers,
                             const MeshPictureLoader& load) {
  // Cut to the names given: 5 layers with 3 names make 3, and a negative number makes 0.
  const int32_t count = std::clamp<int32_t>(layers, 0, static_cast<int32_t>(names.size()));
  // Emptied before anything is loaded and filled in only after the last layer, so an error on the
  // way leaves a mesh whose codes are all 0.
  mesh_.clear();
  layer_count_ = mesh_width_ = mesh_height_ = 0;
  if (count == 0) return;
  base::Ref<graphics::Surface> picture = load(names[0]);
  const int32_t width = picture ? picture->Bounds().right : 0;
  const int32_t height = picture ? picture->Bounds().bottom : 0;
  // The first picture is loaded ahead of the loop because its size fixes the buffer: 640 by 480
  // with 2 layers takes 614400 bytes.
  std::vector<uint8_t> mesh(size_t(width) * size_t(height) * size_t(count));
  for (int32_t layer = 0; layer < count; ++layer) {
    if (layer > 0) picture = load(names[layer]);
    // A null picture counts as 0 by 0. If the first is null, the row loop below does not run, so
    // the pointer is never followed; a null after a real picture fails the size test.
    const int32_t w = picture ? picture->Bounds().right : 0;
    const int32_t h = picture ? picture->Bounds().bottom : 0;
    if (w != width || h != height) {
      throw script::ScriptError2(0, "メッシュデータの大きさが揃っていません。(%s)",
                                 names[layer].c_str());
    }
    uint8_t* out = mesh.data() + size_t(layer) * width * height;
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* p = picture->PixelAt(0, y);  // blue, green, red, T
      for (int32_t x = 0; x < width; ++x, p += 4) *out++ = MeshCodeOf(p[2], p[1], p[0]);
    }
    picture.reset();
  }
  mesh_ = std::move(mesh);
  mesh_width_ = width;
  mesh_height_ = height;
  layer_count_ = count;
}

void GuriRecorder::LoadRecords(const std::string& file) {
  index_ = 0;
  platform::File f = platform::File::Open(file, platform::FileMode::kRead);
  if (!f.IsOpen()) {
    // Covers a file that exists but does not open, as GuriStartReplay has already sorted out
    // missing ones. Next succeeds three times over these four records.
    records_.assign(4, MousePathRecord{400, 300, 0, 0, 0, 0});
    return;
  }
  uint8_t head[4] = {};
  const uint64_t size = f.Size();
  const uint32_t count = f.ReadAt(head, 4, 0) == 4 ? MousePathCount(head, 4) : 0;
  // Only what the file holds is read, whatever its count says.
  const uint64_t held = size < 4 ? 0 : (size - 4) / kMousePathRecordSize;
  // A head that claims 1000 records over bytes for ten and a half gives 10; the division drops the
  // partial one.
  const size_t n = static_cast<size_t>(std::min<uint64_t>(count, held));
  std::vector<uint8_t> bytes(n * kMousePathRecordSize);
  const size_t got = f.ReadAt(bytes.data(), bytes.size(), 4);
  // The bytes really read are passed on, so a short read is known to the decoder.
  ReadMousePathRecords(bytes.data(), got, n, &records_);
}

void GuriRecorder::SetCapacity(int32_t capacity) {
  // Clamped while still signed: -5 becomes 0, where a plain cast to size_t would make it huge.
  capacity_ = static_cast<size_t>(std::clamp<int32_t>(capacity, 0, kMaxPathRecords));
}

int32_t GuriRecorder::Add(const MousePathRecord& record) {
  // A full recording drops further records without an error: at capacity 2 the third Add still
  // answers 2. A replay is left unchanged.
  if (mode_ == kRecording && records_.size() < capacity_) records_.push_back(record);
  return static_cast<int32_t>(records_.size());
}

bool GuriRecorder::Next() {
  // Written as index_ + 1 because size() - 1 would wrap for an empty list. With 4 records the
  // index stops at 3, so Current stays on the last one.
  if (mode_ != kReplaying || index_ + 1 >= records_.size()) return false;
  ++index_;
  return true;
}

const MousePathRecord* GuriRecorder::Current() const {
  if (mode_ != kReplaying || index_ >= records_.size()) return nullptr;
  return &records_[index_];
}

int32_t GuriRecorder::MeshCodeAt(int32_t x, int32_t y, int32_t layer) const {
  if (layer < 0 || layer >= layer_count_ || x < 0 || y < 0 || x >= mesh_width_ ||
      y >= mesh_height_) {
    return 0;
  }
  // On a 640 by 480 mesh, layer 1 at (10, 2) is (480 + 2) * 640 + 10 = 308490.
  return mesh_[(size_t(layer) * mesh_height_ + y) * mesh_width_ + x];
}

namespace {

GuriRecorder* Recorder() {
  return Context().recorder.get();
}

// The starts end the old recorder first and build the new one whole before
// it goes in, so a failed build leaves none.
void Install(std::unique_ptr<GuriRecorder> recorder) {
  Context().recorder = std::move(recorder);
}

int32_t Bit(uint32_t bits, uint32_t bit) {
  return (bits & bit) ? 1 : 0;
}

// The replay accessors all read through here, so no recorder, a recording and an empty replay
// alike give 0.
template <class F>
int32_t ReadCurrent(F field) {
  const GuriRecorder* r = Recorder();
  const MousePathRecord* record = r ? r->Current() : nullptr;
  return record ? field(*record) : 0;
}

}  // namespace

int32_t GuriStartRecord(const std::vector<std::string>& names, base::Ref<graphics::Surface> mask,
                        int32_t capacity, int32_t layers, const MeshPictureLoader& load) {
  GuriEnd();
  auto recorder = std::make_unique<GuriRecorder>(GuriRecorder::kRecording);
  recorder->BuildMesh(names, layers, load);
  recorder->SetMask(std::move(mask));
  recorder->SetCapacity(capacity);
  Install(std::move(recorder));
  return 1;
}

int32_t GuriStartReplay(const std::vector<std::string>& names, base::Ref<graphics::Surface> mask,
                        const std::string& file, int32_t layers, const MeshPictureLoader& load) {
  GuriEnd();
  auto recorder = std::make_unique<GuriRecorder>(GuriRecorder::kReplaying);
  // Set before the file test, so mask hits work even in the empty recorder installed for a missing
  // file.
  recorder->SetMask(std::move(mask));
  if (!platform::FileExists(file)) {
    Install(std::move(recorder));
    return -1;
  }
  recorder->BuildMesh(names, layers, load);
  recorder->LoadRecords(file);
  // Counted before the move, after which the pointer is null.
  const auto count = static_cast<int32_t>(recorder->records().size());
  Install(std::move(recorder));
  return count;
}

int32_t GuriEnd() {
  // Taken out of the context at once; the local destroys the recorder on return, after its count
  // is read.
  std::unique_ptr<GuriRecorder> recorder = std::move(Context().recorder);
  if (!recorder || recorder->mode() != GuriRecorder::kRecording) return 0;
  return static_cast<int32_t>(recorder->records().size());
}

int32_t GuriAddHistory() {
  GuriRecorder* r = Recorder();
  return r ? r->Add(RecordOf(Context().input)) : 0;
}

int32_t GuriSaveHistory(const std::string& file, int32_t mode) {
  const GuriRecorder* r = Recorder();
  if (!r) return -1;
  if (mode == 0 && platform::FileExists(file)) return 0;
  const std::string bytes = EncodeMousePathFile(r->records());
  platform::AtomicFileWriter writer;
  // Stops at the first failure, so Commit cannot put an incomplete file in place of the old one.
  if (!writer.Open(file) || !writer.Write(bytes.data(), bytes.size()) || !writer.Commit()) {
    return -1;
  }
  return 1;
}

int32_t GuriReplayNext() {
  GuriRecorder* r = Recorder();
  if (!r || !r->Next()) return 0;
  InputState& input = Context().input;
  // Current cannot be null right after a successful Next. Only the position is written; wheel and
  // buttons are read through the accessors. The first call lands on the second record, as the
  // first is current from the start.
  input.mouse_x = r->Current()->x;
  input.mouse_y = r->Current()->y;
  return 1;
}

// clang-format off
int32_t GuriReplayMouseX() { return ReadCurrent([](const MousePathRecord& r) { return r.x; }); }
int32_t GuriReplayMouseY() { return ReadCurrent([](const MousePathRecord& r) { return r.y; }); }
int32_t GuriReplayMouseZ() { return ReadCurrent([](const MousePathRecord& r) { return r.wheel; }); }
int32_t GuriReplayMouseL() { return ReadCurrent([](const MousePathRecord& r) { return Bit(r.held, kBitMouseLeft); }); }
int32_t GuriReplayMouseR() { return ReadCurrent([](const MousePathRecord& r) { return Bit(r.held, kBitMouseRight); }); }
int32_t GuriReplayMouseM() { return ReadCurrent([](const MousePathRecord& r) { return Bit(r.held, kBitMouseMiddle); }); }
int32_t GuriReplayMouseLRep() { return ReadCurrent([](const MousePathRecord& r) { return Bit(r.repeat, kBitMouseLeft); }); }
int32_t GuriReplayMouseRRep() { return ReadCurrent([](const MousePathRecord& r) { return Bit(r.repeat, kBitMouseRight); }); }
int32_t GuriReplayMouseMRep() { return ReadCurrent([](const MousePathRecord& r) { return Bit(r.repeat, kBitMouseMiddle); }); }
int32_t GuriReplayMouseLEdge() { return ReadCurrent([](const MousePathRecord& r) { return Bit(r.pressed, kBitMouseLeft); }); }
int32_t GuriReplayMouseREdge() { return ReadCurrent([](const MousePathRecord& r) { return Bit(r.pressed, kBitMouseRight); }); }
int32_t GuriReplayMouseMEdge() { return ReadCurrent([](const MousePathRecord& r) { return Bit(r.pressed, kBitMouseMiddle); }); }
// clang-format on

int32_t GuriMeshCodeAt(int32_t x, int32_t y, int32_t layer) {
  const GuriRecorder* r = Recorder();
  return r ? r->MeshCodeAt(x, y, layer) : 0;
}

int32_t GuriMaskHit(int32_t x, int32_t y) {
  const GuriRecorder* r = Recorder();
  graphics::Surface* mask = r ? r->mask() : nullptr;
  if (!mask) return 0;
  const AppContext& app = Context();
  if (x < 0 || y < 0 || x >= app.screen_width || y >= app.screen_height) return 0;
  // Both limits count: a mask larger than the screen is hit only within the screen, a smaller one
  // only within itself.
  const base::Rect& bounds = mask->Bounds();
  if (x >= bounds.right || y >= bounds.bottom || mask->BitsPerPixel() != 32) return 0;
  // Only the lowest bit decides: blue 255 is a hit, 254 is not.
  return mask->PixelAt(x, y)[0] & 1;  // blue
}

}  // namespace vesqua::app
