// The folder store.
#include "base/detail/archive_folder.h"

#include <cstdlib>
#include <cstring>

namespace vesqua::base {

using Lock = std::lock_guard<StoreMutex>;

// Serves a plain folder through the store interface, with entries being files below path_.
// ArchiveOpen sets the path and the folder tree, SelectEntry then opens one file as entry_, and
// the read, seek and size calls work on that file until EndEntry, Close or another selection.
// Extraction and OpenEntryData open files of their own and leave the selection alone.
std::string ArchiveFolder::Join(const char* name) const {
  return path_ + "/" + (name ? name : "");
}

platform::File ArchiveFolder::OpenFile(const char* name, uint64_t* size) {
  return tree_->OpenFile(name ? name : "", size);
}

int ArchiveFolder::ArchiveOpen(const char* name) {
  Lock lock(Mutex());
  // Close takes the lock again, which works because StoreMutex is recursive. The answer is 1
  // whether or not the folder exists; a missing file shows only when an entry is opened.
  Close();
  path_ = name ? name : "";
  has_path_ = true;
  tree_ = std::make_unique<platform::FolderTree>(path_);
  return 1;
}

void ArchiveFolder::Close() {
  Lock lock(Mutex());
  entry_.Close();
  path_.clear();
  has_path_ = false;
  tree_.reset();
}

uint32_t ArchiveFolder::Tell() {
  Lock lock(Mutex());
  int64_t pos = entry_.Tell();
  return pos < 0 ? 0 : static_cast<uint32_t>(pos);
}

platform::File* ArchiveFolder::GetHandle() {
  Lock lock(Mutex());
  return entry_.IsOpen() ? &entry_ : nullptr;
}

int ArchiveFolder::FindEntry(const void*, int, const char*) {
  return -1;
}

std::unique_ptr<MappedFile> ArchiveFolder::OpenEntryStream(const char* name) {
  Lock lock(Mutex());
  auto mapped = std::make_unique<MappedFile>();
  if (!mapped->Open(Join(name).c_str(), MappedFile::kReadOnly) ||
      !mapped->Map(0, mapped->FileSize())) {
    return nullptr;
  }
  return mapped;
}

int ArchiveFolder::SelectEntry(const char* name) {
  Lock lock(Mutex());
  // The old entry is closed first, so a failed selection leaves none open rather than the previous
  // one.
  entry_.Close();
  if (!has_path_) return 0;
  entry_ = OpenFile(name, &entry_size_);
  return entry_.IsOpen() ? 1 : 0;
}

void ArchiveFolder::EndEntry() {
  Lock lock(Mutex());
  entry_.Close();
}

uint32_t ArchiveFolder::GetPackedSize() {
  Lock lock(Mutex());
  uint64_t size = entry_.IsOpen() ? entry_size_ : 0;
  // Entries are at most 4 GiB - 1 bytes, as in an archive's directory.
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

int ArchiveFolder::Read(void* buffer, uint32_t count) {
  Lock lock(Mutex());
  if (!entry_.IsOpen()) return 0;
  // A short read answers 0 even though some bytes may already be in the buffer.
  return entry_.Read(buffer, count) == count ? 1 : 0;
}

bool ArchiveFolder::ReadEntry(const char*, uint32_t, ReadTarget&) {
  return false;
}

bool ArchiveFolder::ReadEntryRaw(const void*, uint32_t size, ReadTarget& into) {
  Lock lock(Mutex());
  if (!entry_.IsOpen() || (into.CallerBuffer() && size == 0)) return false;
  // Size 0 means the whole file, which is why a caller's fixed buffer was refused above: its room
  // would be unknown.
  if (size == 0) size = GetPackedSize();
  uint8_t* target = into.Reserve(size);
  if (!target) return false;
  if (entry_.ReadAt(target, size, 0) != size) {
    into.Drop();
    return false;
  }
  return true;
}

uint32_t ArchiveFolder::SeekInEntry(int32_t units, int origin) {
  Lock lock(Mutex());
  if (!entry_.IsOpen() || (origin != 0 && origin != 1)) return 0;
  // Widened before multiplying: 1048576 units are 2147483648 bytes, one more than int32_t holds.
  int64_t pos = entry_.Seek(static_cast<int64_t>(units) * 2048, origin);
  // Rounds down to whole units, so byte 5000 answers 2.
  return pos < 0 ? 0 : static_cast<uint32_t>(pos / 2048);
}

const void* ArchiveFolder::GetTable(int* count) {
  if (count) *count = 0;
  return nullptr;
}

int ArchiveFolder::ExtractToFile(const char* name, const char* destination) {
  platform::File source;
  {
    // The lock covers only the opening; the copy runs on a private file, so a long extraction does
    // not hold up other threads using the store.
    Lock lock(Mutex());
    if (has_path_) source = OpenFile(name, nullptr);
  }
  if (!source.IsOpen()) return kExtractNotFound;
  platform::AtomicFileWriter out;
  if (!out.Open(destination ? destination : "")) return kExtractNoDestination;
  char buffer[65536];
  uint64_t offset = 0;
  for (;;) {
    size_t n = source.ReadAt(buffer, sizeof buffer, offset);
    if (n == 0) break;
    if (!out.Write(buffer, n)) return kExtractNoDestination;
    offset += n;
  }
  // A read that fails also ends the loop with 0 bytes, so the total is checked before Commit makes
  // the copy final.
  if (offset != source.Size()) return kExtractNoDestination;
  return out.Commit() ? kExtractDone : kExtractNoDestination;
}

bool ArchiveFolder::OpenEntryData(const char* name, EntryData* out) {
  Lock lock(Mutex());
  if (!has_path_) return false;
  uint64_t size = 0;
  // The reader shares ownership of this separate file, so closing the store or selecting another
  // entry does not end its reads.
  auto file = std::make_shared<platform::File>(OpenFile(name, &size));
  if (!file->IsOpen()) return false;
  *out = EntryData();
  out->size = size;
  out->file = std::move(file);
  return true;
}

}  // namespace vesqua::base
