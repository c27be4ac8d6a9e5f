// Mapped views of host files (mmap).
#include "platform/mapped_view.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace vesqua::platform {

// Maps a byte range of an open file by widening it down to a boundary mmap accepts, keeping both
// the widened view and the range asked for. Map sets the fields only after mmap succeeds, Unmap
// returns them to empty, and a move empties its source so that each mapping is unmapped once.
uint64_t MappedView::PageSize() {
  return static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

MappedView::MappedView(MappedView&& other) noexcept {
  *this = std::move(other);
}

MappedView& MappedView::operator=(MappedView&& other) noexcept {
  if (this != &other) {
    Unmap();
    view_ = std::exchange(other.view_, nullptr);
    view_offset_ = std::exchange(other.view_offset_, 0);
    view_length_ = std::exchange(other.view_length_, 0);
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
  }
  return *this;
}

bool MappedView::Map(const File& file, uint64_t offset, uint64_t length, bool writable,
                     uint64_t granularity) {
  Unmap();
  // The last test keeps offset + length from wrapping round to a small end that would pass the
  // size check.
  if (!file.IsOpen() || length == 0 || offset > UINT64_MAX - length) return false;
  const uint64_t end = offset + length;
  if (end > file.Size()) return false;
  const uint64_t page = PageSize();
  const uint64_t g = granularity >= page && granularity % page == 0 ? granularity : page;
  // With g 65536, offset 70000 and length 100 give base 65536 and span 4564, and data_ lies 4464
  // bytes into the view.
  const uint64_t base = offset / g * g;
  const uint64_t span = end - base;
  const int prot = writable ? PROT_READ | PROT_WRITE : PROT_READ;
  void* view = mmap(nullptr, span, prot, MAP_SHARED, file.fd_, static_cast<off_t>(base));
  if (view == MAP_FAILED) return false;
  view_ = view;
  view_offset_ = base;
  view_length_ = span;
  data_ = static_cast<char*>(view) + (offset - base);
  length_ = length;
  return true;
}

void MappedView::Unmap() {
  if (view_) munmap(view_, view_length_);
  view_ = nullptr;
  view_offset_ = 0;
  view_length_ = 0;
  data_ = nullptr;
  length_ = 0;
}

}  // namespace vesqua::platform
