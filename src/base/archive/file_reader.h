// FileReader: the reference-counted byte source through which decoders read
// a disk file (DiskReader) or one entry of a store (ArchiveEntryReader).
#pragma once

#include <cstdint>

#include "base/archive/archive.h"
#include "base/ref_object.h"
#include "platform/host_file.h"

namespace vesqua::base {

class FileReader : public RefObject {
 public:
  // Opens by name (closing what was open); 1 opened, 0 failed.
  virtual int Open(const char* name) = 0;
  // Answers 1.
  virtual int Close() = 0;
  // Reads up to `count` bytes at the position; answers the bytes actually
  // delivered (0 at or past the end, or when closed).
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  // origin 0 from the start, 1 from the position, 2 from the end; another
  // origin leaves the position. The position is not bounded.
  virtual void Seek(int32_t offset, int origin) = 0;
  // Position from the start of the file or entry.
  virtual uint32_t Tell() = 0;
  // Size of the open file or entry; 0 when closed.
  virtual uint64_t GetSize() = 0;
};

class DiskReader : public FileReader {
 public:
  // A new closed reader with count 1.
  static DiskReader* Create() { return new DiskReader; }

  int Open(const char* name) override;
  int Close() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  void Seek(int32_t offset, int origin) override;
  uint32_t Tell() override;
  uint64_t GetSize() override { return size_; }

 protected:
  ~DiskReader() override = default;

 private:
  DiskReader() = default;
  platform::File file_;
  uint64_t size_ = 0;
};

// Reads one entry of a store. Open takes the entry's own data record from
// the store (a stored entry's file and span, or a compressed entry inflated
// whole), so reads never depend on what the store selects later. The store
// is not referenced; it must outlive the Open calls.
class ArchiveEntryReader : public FileReader {
 public:
  // A new closed reader with count 1 on `store`.
  static ArchiveEntryReader* Create(Archive* store) { return new ArchiveEntryReader(store); }

  // 0 for a missing or empty entry.
  int Open(const char* name) override;
  int Close() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  void Seek(int32_t offset, int origin) override;
  uint32_t Tell() override;
  uint64_t GetSize() override { return entry_.size; }

 protected:
  ~ArchiveEntryReader() override = default;

 private:
  explicit ArchiveEntryReader(Archive* store) : store_(store) {}
  Archive* store_;
  EntryData entry_;
  int64_t position_ = 0;  // from the entry's first byte
};

}  // namespace vesqua::base
