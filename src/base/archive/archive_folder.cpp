// The folder store.
#include "base/detail/archive_folder.h"

#include <cstdlib>
#include <cstring>

namespace vesqua::base {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string ArchiveFolder::Join(const char* name) const {
  return path_ + "/" + (name ? name : "");
}

int ArchiveFolder::ArchiveOpen(const char* name) {
  Lock lock(Mutex());
  Close();
  path_ = name ? name : "";
  has_path_ = true;
  return 1;
}

void ArchiveFolder::Close() {
  Lock lock(Mutex());
  entry_.Close();
  path_.clear();
  has_path_ = false;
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

MappedFile* ArchiveFolder::OpenEntryStream(const char* name) {
  Lock lock(Mutex());
  auto* mapped = new MappedFile;
  if (!mapped->Open(Join(name).c_str(), MappedFile::kReadOnly) ||
      !mapped->Map(0, mapped->FileSize())) {
    delete mapped;
    return nullptr;
  }
  return mapped;
}

int ArchiveFolder::SelectEntry(const char* name) {
  Lock lock(Mutex());
  entry_.Close();
  if (!has_path_) return 0;
  entry_ = platform::File::Open(Join(name), platform::FileMode::kRead);
  return entry_.IsOpen() ? 1 : 0;
}

void ArchiveFolder::EndEntry() {
  Lock lock(Mutex());
  entry_.Close();
}

uint32_t ArchiveFolder::GetPackedSize() {
  Lock lock(Mutex());
  uint64_t size = entry_.Size();
  // Entries are at most 4 GiB - 1 bytes, as in an archive's directory.
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

int ArchiveFolder::Read(void* buffer, uint32_t count) {
  Lock lock(Mutex());
  if (!entry_.IsOpen()) return 0;
  return entry_.Read(buffer, count) == count ? 1 : 0;
}

void* ArchiveFolder::ReadEntry(const char*, void*, uint32_t, uint32_t* size_out) {
  if (size_out) *size_out = 0;
  return nullptr;
}

void* ArchiveFolder::ReadEntryRaw(const void*, void* buffer, uint32_t size, uint32_t* size_out) {
  Lock lock(Mutex());
  if (size_out) *size_out = 0;
  if (!entry_.IsOpen() || (buffer && size == 0)) return nullptr;
  if (size == 0) size = GetPackedSize();
  void* target = buffer ? buffer : std::malloc(size ? size : 1);
  if (!target) return nullptr;
  if (entry_.ReadAt(target, size, 0) != size) {
    if (!buffer) std::free(target);
    return nullptr;
  }
  if (size_out) *size_out = size;
  return target;
}

uint32_t ArchiveFolder::SeekInEntry(int32_t units, int origin) {
  Lock lock(Mutex());
  if (!entry_.IsOpen() || (origin != 0 && origin != 1)) return 0;
  int64_t pos = entry_.Seek(static_cast<int64_t>(units) * 2048, origin);
  return pos < 0 ? 0 : static_cast<uint32_t>(pos / 2048);
}

const void* ArchiveFolder::GetTable(int* count) {
  if (count) *count = 0;
  return nullptr;
}

int ArchiveFolder::ExtractToFile(const char* name, const char* destination) {
  platform::File source;
  {
    Lock lock(Mutex());
    source = platform::File::Open(Join(name), platform::FileMode::kRead);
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
  if (offset != source.Size()) return kExtractNoDestination;
  return out.Commit() ? kExtractDone : kExtractNoDestination;
}

bool ArchiveFolder::OpenEntryData(const char* name, EntryData* out) {
  Lock lock(Mutex());
  if (!has_path_) return false;
  auto file =
      std::make_shared<platform::File>(platform::File::Open(Join(name), platform::FileMode::kRead));
  if (!file->IsOpen()) return false;
  *out = EntryData();
  out->size = file->Size();
  out->file = std::move(file);
  return true;
}

}  // namespace vesqua::base
