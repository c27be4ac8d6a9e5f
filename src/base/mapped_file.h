// A memory-mapped window on a file: read-only, or read-write with the file
// grown (zero-filled) when the window reaches past its end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host_file.h"
#include "platform/mapped_view.h"

namespace vesqua::base {

class MappedFile {
 public:
  enum Mode { kReadOnly = 0, kReadWrite = 1 };
  // Appends `count` bytes at the file's end; false when a write failed.
  using GrowProc = bool (*)(platform::File& file, uint64_t count);

  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Opens a file by engine path (read-write mode creates a missing file)
  // and attaches it; the object then owns the file. 1 opened, 0 failed.
  int Open(const char* name, int mode);
  // Attaches a file the caller keeps open for the object's lifetime.
  // 1 attached, 0 for an unknown mode or a closed file.
  int Attach(platform::File* file, int mode);
  // Maps `length` bytes from `offset` and answers their address; null when
  // nothing is attached, `length` is 0, the range passes the end of a
  // read-only file, growing failed or the mapping failed. The previous
  // window is unmapped first.
  void* Map(uint64_t offset, uint64_t length);
  // Unmaps, and closes the file when owned. Answers 1.
  int Close();

  void* Data() const { return view_.Data(); }
  uint64_t Length() const { return view_.Length(); }
  uint64_t FileSize() const { return file_size_; }

  // Windows start at a multiple of this (the page size by default; a test
  // may choose a larger multiple of it).
  void SetGranularity(uint64_t granularity);
  // The view's start and span of the last Map, for tests.
  uint64_t ViewOffset() const { return view_.ViewOffset(); }
  uint64_t ViewLength() const { return view_.ViewLength(); }

  void SetGrowProcedure(GrowProc grow) { grow_ = grow; }
  // Writes `count` zero bytes at the file position in pieces of 32768.
  static bool GrowZero(platform::File& file, uint64_t count);

 private:
  void Unmap();

  platform::MappedView view_;
  platform::File* file_ = nullptr;
  platform::File owned_;
  uint64_t file_size_ = 0;
  int mode_ = kReadOnly;
  uint64_t granularity_ = 0;  // 0: the page size
  GrowProc grow_ = &MappedFile::GrowZero;
};

}  // namespace vesqua::base
