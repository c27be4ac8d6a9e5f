// A mapped view of part of an open host file: the bytes of the file seen
// in memory, read-only or writable (writes reach the file).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host_file.h"

namespace vesqua::platform {

// Move-only; unmaps on destruction. The file must stay open while a view of
// it exists.
class MappedView {
 public:
  MappedView() = default;
  ~MappedView() { Unmap(); }
  MappedView(MappedView&& other) noexcept;
  MappedView& operator=(MappedView&& other) noexcept;
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;

  // Maps `length` bytes of `file` from `offset`, unmapping any earlier view.
  // The view itself starts at the largest multiple of `granularity` (the
  // page size when 0 or not a multiple of it) not above `offset`. False when
  // the file is closed, `length` is 0, or the range passes the end of the
  // file (touching a page past it would be a bus error).
  bool Map(const File& file, uint64_t offset, uint64_t length, bool writable,
           uint64_t granularity = 0);
  void Unmap();

  // The byte at the mapped offset; null when nothing is mapped.
  void* Data() const { return data_; }
  uint64_t Length() const { return length_; }
  // Where the view starts in the file and how far it spans.
  uint64_t ViewOffset() const { return view_offset_; }
  uint64_t ViewLength() const { return view_length_; }

  static uint64_t PageSize();

 private:
  void* view_ = nullptr;
  uint64_t view_offset_ = 0;
  uint64_t view_length_ = 0;
  void* data_ = nullptr;
  uint64_t length_ = 0;
};

}  // namespace vesqua::platform
