// Store factory, whole-entry loading and the data-file search.
#include "base/archive/store.h"

#include <cstdlib>
#include <cstring>

#include "base/archive/saf_archive.h"
#include "base/byte_order.h"
#include "base/context.h"
#include "base/detail/archive_folder.h"
#include "base/exception_handle.h"
#include "platform/text_codec.h"

namespace vesqua::base {

using Lock = std::lock_guard<std::recursive_mutex>;

Archive* OpenArchive(const char* name) {
  platform::File file = platform::File::Open(name ? name : "", platform::FileMode::kRead);
  if (!file.IsOpen()) return nullptr;
  uint8_t header[4];
  if (file.ReadAt(header, sizeof header, 0) != sizeof header) return nullptr;
  file.Close();
  LeReader fields(header, sizeof header);
  fields.Skip(1);  // the flags
  int version = fields.U8();
  int count = fields.U16();
  Archive* store = CreateSafArchive(version);
  if (!store) return nullptr;
  if (version == 3) store->SetEntryTable(std::vector<uint8_t>(static_cast<size_t>(count) * 24));
  if (!store->ArchiveOpen(name)) {
    store->Release();
    return nullptr;
  }
  return store;
}

Archive* OpenArchiveFolder(const char* path) {
  Archive* store = new ArchiveFolder;
  if (path) store->ArchiveOpen(path);
  return store;
}

platform::File* ArchiveGetHandle(Archive* store) {
  return store->GetHandle();
}
uint32_t ArchiveTell(Archive* store) {
  return store->Tell();
}
const char* ArchiveFolderPath(Archive* store) {
  return store->FolderPath();
}

void ArchiveRelease(Archive* store) {
  if (!store) return;
  store->Close();
  store->Release();
}

int ArchiveHasEntry(Archive* store, const char* name) {
  Lock lock(store->Mutex());
  if (!store->SelectEntry(name)) return 0;
  store->EndEntry();
  return 1;
}

uint32_t ArchiveEntrySize(Archive* store, const char* name) {
  Lock lock(store->Mutex());
  if (!store->SelectEntry(name)) return 0;
  uint32_t unpacked = store->GetUnpackedSize();
  return unpacked ? unpacked : store->GetPackedSize();
}

void ArchiveEndEntry(Archive* store) {
  store->EndEntry();
}

void ArchiveReadCurrent(Archive* store, void* buffer, uint32_t count) {
  Lock lock(store->Mutex());
  if (store->GetUnpackedSize()) {
    store->ReadDecode(buffer, count);
  } else {
    store->Read(buffer, count);
  }
}

const void* ArchiveGetTable(Archive* store, int* count) {
  return store->GetTable(count);
}

namespace {

// Reads the entry into a buffer with `extra` spare bytes; raises the
// store's "File not found" error when it cannot.
void* LoadEntry(Archive* store, const char* name, void* buffer, size_t capacity, size_t extra,
                uint32_t* size_out) {
  Lock lock(store->Mutex());
  uint32_t size = 0;
  if (store->SelectEntry(name)) {
    size = store->GetUnpackedSize();
    if (size == 0) size = store->GetPackedSize();
  }
  if (size == 0 || (buffer && size + extra > capacity)) {
    store->EndEntry();
    VESQUA_THROW("File not found '%s'.", name);
  }
  void* target = buffer ? buffer : std::malloc(size + extra);
  if (!target) {
    store->EndEntry();
    VESQUA_THROW("File not found '%s'.", name);
  }
  bool ok = true;
  try {
    if (store->GetUnpackedSize()) {
      store->ReadDecode(target, size);
    } else {
      ok = store->Read(target, size) != 0;
    }
  } catch (...) {
    store->EndEntry();
    if (!buffer) std::free(target);
    throw;
  }
  store->EndEntry();
  if (!ok) {
    // A file cut short under us reads as missing rather than as garbage.
    if (!buffer) std::free(target);
    VESQUA_THROW("File not found '%s'.", name);
  }
  if (size_out) *size_out = size;
  return target;
}

}  // namespace

void* LoadArchiveEntry(Archive* store, const char* name, void* buffer, size_t capacity,
                       uint32_t* size_out) {
  return LoadEntry(store, name, buffer, capacity, 0, size_out);
}

char* LoadArchiveText(Archive* store, const char* name, char* buffer, size_t capacity,
                      uint32_t* size_out) {
  uint32_t size = 0;
  char* text = static_cast<char*>(LoadEntry(store, name, buffer, capacity, 1, &size));
  text[size] = '\0';
  if (size_out) *size_out = size + 1;
  return text;
}

int ArchiveExtract(Archive* store, const char* name, const char* destination) {
  return store->ExtractToFile(name, destination);
}

bool HasPathSeparator(const char* name) {
  std::string_view text = name ? name : "";
  for (size_t i = 0; i < text.size();) {
    size_t n = platform::Cp932CharLength(text, i);
    if (n == 1 && platform::IsPathSeparator(text[i])) return true;
    i += n;
  }
  return false;
}

void ClearSearchPath() {
  Context().search_path.clear();
}

int ParseSearchPath(const char* text) {
  std::vector<std::string>& path = Context().search_path;
  path.clear();
  std::string_view t = text ? text : "";
  int added = 0;
  std::string folder;
  bool ends_with_separator = false;
  auto finish = [&] {
    if (folder.empty()) return;
    if (!ends_with_separator) folder += '\\';
    path.push_back(folder);
    ++added;
    folder.clear();
    ends_with_separator = false;
  };
  for (size_t i = 0; i < t.size();) {
    size_t n = platform::Cp932CharLength(t, i);
    char c = t[i];
    if (n == 1 && (c == ' ' || c == '\t')) {
      // dropped wherever it stands
    } else if (n == 1 && c == ';') {
      finish();
    } else {
      folder.append(t.substr(i, n));
      ends_with_separator = n == 1 && platform::IsPathSeparator(c);
    }
    i += n;
  }
  finish();
  return added;
}

int FindDataFile(Archive* store, const char* name, std::string* found) {
  std::string bare = name ? name : "";
  if (HasPathSeparator(bare.c_str())) {
    if (found) *found = bare;
    return ArchiveHasEntry(store, bare.c_str());
  }
  if (ArchiveHasEntry(store, bare.c_str())) {
    if (found) *found = bare;
    return 1;
  }
  for (const std::string& folder : Context().search_path) {
    std::string candidate = folder + bare;
    if (ArchiveHasEntry(store, candidate.c_str())) {
      if (found) *found = candidate;
      return 1;
    }
  }
  return 0;
}

}  // namespace vesqua::base
