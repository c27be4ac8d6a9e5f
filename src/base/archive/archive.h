// Stores: every data store (a ".saf" archive of version 3 to 6, or a plain
// folder standing in for one) is a reference-counted Archive with one
// interface, used by the rest of the engine through the free functions of
// store.h.
//
// Threads: a store is shared by the main thread and the sound thread. Every
// operation takes the store's own recursive lock; a sequence that selects an
// entry and then reads it holds the lock across the sequence (the free
// functions do). Entry data are read positionally, so a reader that opened
// an entry (OpenEntryData) never sees a later selection.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/block.h"
#include "base/mapped_file.h"
#include "base/ref_object.h"
#include "platform/host_file.h"

namespace vesqua::base {

// What a reader needs to read one entry on its own, taken at its Open.
struct EntryData {
  std::shared_ptr<platform::File> file;  // the file holding a stored entry
  uint64_t start = 0;                    // its first byte in that file
  uint64_t size = 0;                     // bytes the entry delivers
  bool decoded = false;                  // a compressed entry, inflated into `bytes`
  std::vector<uint8_t> bytes;
};

// A recursive lock whose re-entry by the thread holding it takes no atomic
// read-modify-write: the free functions hold a store's lock around
// operations that each take it again.
class StoreMutex {
 public:
  void lock() {
    const std::thread::id self = std::this_thread::get_id();
    // Only this thread ever stores its own id here, so a relaxed read that
    // sees it is certain.
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    mutex_.lock();
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }
  void unlock() {
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
  }

 private:
  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;
};

// ExtractToFile codes.
enum ExtractCode {
  kExtractDone = 0,
  kExtractNotFound = 1,       // no such entry (folder: the source did not open)
  kExtractNoDestination = 2,  // the destination could not be created or written
  kExtractInflateError = 3,   // no destination file is left
};

class Archive : public RefObject {
 public:
  // Version 3 only: takes over the entry table OpenArchive allocated.
  virtual void SetEntryTable(std::vector<uint8_t> /*table*/) {}
  // Opens the store: an archive reads its directory (raises ExceptionHandle
  // "ArchiveOpen: File not found '%s'." when the file cannot be opened and
  // answers 0 for a damaged file); a folder keeps the path. 1 on success.
  virtual int ArchiveOpen(const char* name) = 0;
  // Closes the file and frees the tables; the store can be opened again.
  virtual void Close() = 0;
  // Position of the store's file pointer (folder: in the open entry file).
  virtual uint32_t Tell() = 0;
  // The archive file, or the folder's open entry file; null when none.
  virtual platform::File* GetHandle() = 0;
  // Index of a name in a directory table, or -1 (folder: always -1).
  virtual int FindEntry(const void* table, int count, const char* name) = 0;
  // A new read-only mapping of the entry's stored bytes; null when missing.
  virtual std::unique_ptr<MappedFile> OpenEntryStream(const char* name) = 0;
  // Makes an entry current and puts the file pointer at its first byte.
  // 1 found, 0 not.
  virtual int SelectEntry(const char* name) = 0;
  // Ends the current entry (a folder closes its file).
  virtual void EndEntry() = 0;
  // Stored size of the current entry; 0 when none.
  virtual uint32_t GetPackedSize() = 0;
  // Size after inflating; 0 for a stored entry or none (folder: always 0).
  virtual uint32_t GetUnpackedSize() = 0;
  // Inflates the current entry into `buffer` (at least the unpacked size,
  // `capacity` bytes); raises ExceptionHandle with the version's inflate
  // error text on damaged data.
  virtual void ReadDecode(void* buffer, size_t capacity) = 0;
  // Reads `count` bytes at the file pointer and advances it; 1 when every
  // byte was read, 0 otherwise.
  virtual int Read(void* buffer, uint32_t count) = 0;
  // Finds an entry and reads its stored bytes undecoded (ReadEntryRaw);
  // false when missing (folder: always).
  virtual bool ReadEntry(const char* name, uint32_t size, ReadTarget& into) = 0;
  // Reads `size` bytes (the stored size when 0 or more) of a directory
  // record's entry, undecoded, into `into` (into.size() is then the count);
  // the caller's buffer needs a size (0 is refused). False for a record not
  // of this store's table, or bytes that cannot be read. A folder reads its
  // open entry file from the start, whatever the record.
  virtual bool ReadEntryRaw(const void* record, uint32_t size, ReadTarget& into) = 0;
  // Moves within the current entry in 2048-byte units (origin 0 from its
  // first byte, 1 from the file pointer); answers the new position in units.
  virtual uint32_t SeekInEntry(int32_t units, int origin) = 0;
  // The directory records and their count (folder: null, 0).
  virtual const void* GetTable(int* count) = 0;
  // The current entry's directory record, or null.
  virtual const void* GetCurrentEntry() = 0;
  // Writes an entry (inflated when compressed) to a file by engine path;
  // answers an ExtractCode. A failed extraction leaves no destination.
  virtual int ExtractToFile(const char* name, const char* destination) = 0;
  // Takes what a reader needs to read an entry without the store: the file
  // and span of a stored entry, or a compressed entry inflated whole.
  // False when missing or unreadable.
  virtual bool OpenEntryData(const char* name, EntryData* out) = 0;
  // The folder of a folder store; null for an archive.
  virtual const char* FolderPath() const { return nullptr; }

  // The store's lock, for sequences of operations.
  StoreMutex& Mutex() { return mutex_; }

 private:
  StoreMutex mutex_;
};

}  // namespace vesqua::base
