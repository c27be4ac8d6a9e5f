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

using Lock = std::lock_guard<StoreMutex>;

// Opens stores, loads whole entries from them and resolves data file names. Opening an archive
// takes two steps: a look at the four header bytes picks the kind of store, then the store opens
// the file itself. The whole-entry loaders all run through LoadEntry, which selects, reads and
// ends the entry under one hold of the store's lock and reports failure by an exception. The name
// search builds on the existence test and walks the folder list that ParseSearchPath leaves in the
// shared context.
Archive* OpenArchive(const char* name) {
  platform::File file = platform::File::Open(name ? name : "", platform::FileMode::kRead);
  if (!file.IsOpen()) return nullptr;
  uint8_t header[4];
  if (file.ReadAt(header, sizeof header, 0) != sizeof header) return nullptr;
  file.Close();
  LeReader fields(header, sizeof header);
  fields.Skip(1);  // the flags
  int version = fields.U8();
  // Stored low byte first: header bytes 00 03 02 00 give version 3 and count 2.
  int count = fields.U16();
  Archive* store = CreateSafArchive(version);
  if (!store) return nullptr;
  // The table is handed over before ArchiveOpen runs, zero-filled by the vector: a count of 2
  // makes 48 bytes.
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
  // Close is called whatever the reference count, so other holders of the store must be done
  // reading by now.
  store->Close();
  store->Release();
}

// An entry of size 0 still counts as present here, though LoadEntry raises for it.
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
  // An unpacked size of 0 marks an entry stored uncompressed, whose packed size is then its real
  // size.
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

// Reads the entry into `into` with `extra` bytes after it (a text's NUL);
// answers the entry's size. Raises the store's "File not found" error when
// it cannot.
uint32_t LoadEntry(Archive* store, const char* name, ReadTarget& into, uint32_t extra) {
  Lock lock(store->Mutex());
  uint32_t size = 0;
  if (store->SelectEntry(name)) {
    size = store->GetUnpackedSize();
    if (size == 0) size = store->GetPackedSize();
  }
  // The sum is made in 64 bits: a size of 0xFFFFFFFF plus 1 would wrap to 0 in 32.
  uint8_t* target = size ? into.Reserve(uint64_t{size} + extra) : nullptr;
  bool ok = target != nullptr;
  try {
    if (!ok) {
      // missing, empty, too large for the caller's buffer, or no memory
    } else if (store->GetUnpackedSize()) {
      store->ReadDecode(target, size);
    } else {
      // A file cut short under us reads as missing rather than as garbage.
      ok = store->Read(target, size) != 0;
    }
  } catch (...) {
    // The selection must end on this path too, or the entry would stay selected after the lock is
    // gone.
    store->EndEntry();
    into.Drop();
    throw;
  }
  store->EndEntry();
  if (!ok) {
    into.Drop();
    VESQUA_THROW("File not found '%s'.", name);
  }
  return size;
}

uint32_t LoadText(Archive* store, const char* name, ReadTarget& into) {
  // The extra byte is reserved along with the data, so the NUL fits: a 3-byte text needs room for
  // 4, has its NUL at index 3 and answers 4.
  uint32_t size = LoadEntry(store, name, into, 1);
  into.data()[size] = '\0';
  return size + 1;
}

}  // namespace

Block LoadArchiveEntry(Archive* store, const char* name) {
  ReadTarget into;
  LoadEntry(store, name, into, 0);
  return into.TakeBlock();
}

// With a null buffer the entry goes into a temporary block that is freed on return, so only the
// size comes back.
uint32_t LoadArchiveEntry(Archive* store, const char* name, void* buffer, size_t capacity) {
  ReadTarget into(buffer, capacity);
  return LoadEntry(store, name, into, 0);
}

Block LoadArchiveText(Archive* store, const char* name) {
  ReadTarget into;
  LoadText(store, name, into);
  return into.TakeBlock();
}

uint32_t LoadArchiveText(Archive* store, const char* name, char* buffer, size_t capacity) {
  ReadTarget into(buffer, capacity);
  return LoadText(store, name, into);
}

int ArchiveExtract(Archive* store, const char* name, const char* destination) {
  return store->ExtractToFile(name, destination);
}

bool HasPathSeparator(const char* name) {
  std::string_view text = name ? name : "";
  for (size_t i = 0; i < text.size();) {
    // Stepping by whole characters matters because a CP932 trail byte can be 0x5C, the code of a
    // backslash, as in 83 5C.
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
    // The flag follows characters, not bytes, so a folder ending in a double-byte character with
    // trail byte 0x5C still gets its separator. For example, "data; bg/;;" gives "data\" and "bg/"
    // and answers 2.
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
  // The last folder needs no ';' after it.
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
    // Plain joining works because ParseSearchPath ends each folder with a separator. The first hit
    // wins, so folder order is priority.
    std::string candidate = folder + bare;
    if (ArchiveHasEntry(store, candidate.c_str())) {
      if (found) *found = candidate;
      return 1;
    }
  }
  return 0;
}

}  // namespace vesqua::base
