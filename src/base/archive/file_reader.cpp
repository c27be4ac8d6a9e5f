// The disk-file and store-entry readers.
#include "base/archive/file_reader.h"

#include <algorithm>
#include <cstring>

namespace vesqua::base {

// Gives decoders one reading interface over two sources. DiskReader passes calls on to a file with
// its own position, while ArchiveEntryReader keeps position_ itself and reads from the data its
// Open took. Both close what they had before opening, so a failed Open leaves the reader closed.
int DiskReader::Open(const char* name) {
  Close();
  file_ = platform::File::Open(name ? name : "", platform::FileMode::kRead);
  if (!file_.IsOpen()) return 0;
  size_ = file_.Size();
  return 1;
}

int DiskReader::Close() {
  file_.Close();
  size_ = 0;
  return 1;
}

uint32_t DiskReader::Read(void* buffer, uint32_t count) {
  return static_cast<uint32_t>(file_.Read(buffer, count));
}

void DiskReader::Seek(int32_t offset, int origin) {
  file_.Seek(offset, origin);
}

uint32_t DiskReader::Tell() {
  int64_t pos = file_.Tell();
  return pos < 0 ? 0 : static_cast<uint32_t>(pos);
}

int ArchiveEntryReader::Open(const char* name) {
  Close();
  EntryData entry;
  if (!store_ || !store_->OpenEntryData(name, &entry) || entry.size == 0) return 0;
  entry_ = std::move(entry);
  position_ = 0;
  return 1;
}

int ArchiveEntryReader::Close() {
  entry_ = EntryData();
  position_ = 0;
  return 1;
}

uint32_t ArchiveEntryReader::Read(void* buffer, uint32_t count) {
  int64_t size = static_cast<int64_t>(entry_.size);
  // A closed reader has size 0 and returns here, before the null file pointer could be used.
  if (position_ < 0 || position_ >= size) return 0;
  // Cut at the entry's end: at position 900 of 1000, a request for 200 bytes gives 100.
  uint32_t n = static_cast<uint32_t>(std::min<int64_t>(count, size - position_));
  size_t got;
  if (entry_.decoded) {
    std::memcpy(buffer, entry_.bytes.data() + position_, n);
    got = n;
  } else {
    got = entry_.file->ReadAt(buffer, n, entry_.start + static_cast<uint64_t>(position_));
  }
  // Moves by the bytes delivered, so after a short read the next one continues without a gap.
  position_ += static_cast<int64_t>(got);
  return static_cast<uint32_t>(got);
}

void ArchiveEntryReader::Seek(int32_t offset, int origin) {
  switch (origin) {
    case 0: position_ = offset; break;
    case 1: position_ += offset; break;
    case 2: position_ = static_cast<int64_t>(entry_.size) + offset; break;
    default: break;
  }
}

uint32_t ArchiveEntryReader::Tell() {
  return static_cast<uint32_t>(position_);
}

}  // namespace vesqua::base
