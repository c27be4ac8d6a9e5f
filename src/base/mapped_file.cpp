// Memory-mapped windows on files, over the platform's mapped views.
#include "base/mapped_file.h"

#include <algorithm>

namespace vesqua::base {

int MappedFile::Open(const char* name, int mode) {
  Close();
  if (mode != kReadOnly && mode != kReadWrite) return 0;
  owned_ =
      platform::File::Open(name ? name : "", mode == kReadOnly ? platform::FileMode::kRead
                                                               : platform::FileMode::kReadWrite);
  if (!owned_.IsOpen()) return 0;
  if (!Attach(&owned_, mode)) {
    owned_.Close();
    return 0;
  }
  return 1;
}

int MappedFile::Attach(platform::File* file, int mode) {
  // Open passes `owned_` itself, which must not be closed here. Any other file replaces what was
  // open before.
  if (file != &owned_) Close();
  Unmap();
  if (!file || !file->IsOpen() || (mode != kReadOnly && mode != kReadWrite)) return 0;
  file_ = file;
  mode_ = mode;
  file_size_ = file->Size();
  return 1;
}

void MappedFile::SetGranularity(uint64_t granularity) {
  // A value that is not a whole multiple of the page size falls back to 0: with 4096-byte pages,
  // 65536 is kept but 6000 is not. It applies from the next Map.
  uint64_t page = platform::MappedView::PageSize();
  granularity_ = granularity >= page && granularity % page == 0 ? granularity : 0;
}

void* MappedFile::Map(uint64_t offset, uint64_t length) {
  Unmap();
  // The last test stops `offset + length` from wrapping round to a small end that would pass the
  // size checks below.
  if (!file_ || length == 0 || offset > UINT64_MAX - length) return nullptr;
  uint64_t end = offset + length;
  if (mode_ == kReadOnly) {
    // Touching a mapped page past the end of a file is SIGBUS here.
    file_size_ = file_->Size();
    if (end > file_size_) return nullptr;
  } else if (end > file_->Size()) {
    uint64_t size = file_->Size();
    // The grow procedure writes at the file position, so that is moved to the end first. A file of
    // 1000 bytes mapped at 4096 for 4096 bytes has an end of 8192 and grows by 7192.
    if (file_->Seek(static_cast<int64_t>(size), 0) < 0 || !grow_(*file_, end - size)) {
      return nullptr;
    }
    file_size_ = file_->Size();
    // A grow procedure may report success after adding too little, so Truncate extends the rest
    // and the size is read again before mapping.
    if (file_size_ < end && !file_->Truncate(end)) return nullptr;
    file_size_ = file_->Size();
    if (file_size_ < end) return nullptr;
  }
  if (!view_.Map(*file_, offset, length, mode_ == kReadWrite, granularity_)) return nullptr;
  return view_.Data();
}

void MappedFile::Unmap() {
  view_.Unmap();
}

int MappedFile::Close() {
  Unmap();
  file_ = nullptr;
  // Only a file opened by Open is closed; an attached one is merely forgotten and stays with its
  // caller.
  owned_.Close();
  file_size_ = 0;
  return 1;
}

bool MappedFile::GrowZero(platform::File& file, uint64_t count) {
  static const char kZeros[32768] = {};
  while (count > 0) {
    size_t piece = static_cast<size_t>(std::min<uint64_t>(count, sizeof kZeros));
    size_t written = file.Write(kZeros, piece);
    if (written == 0) return false;
    count -= written;
    // A short write counts as failure, though the bytes already written stay in the file.
    if (written < piece) return false;
  }
  return true;
}

}  // namespace vesqua::base
