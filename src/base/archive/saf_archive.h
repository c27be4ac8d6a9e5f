// The ".saf" archive stores: SafArchive reads every version from its
// SafFormat; Archive3 to Archive6 (detail/archive_versions.h) choose the format.
// OpenArchive makes them from the version byte.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "base/archive/archive.h"
#include "base/archive/saf_format.h"

namespace vesqua::base {

// A new, unopened archive store of a version 3 to 6; null for another
// version.
Archive* CreateSafArchive(int version);

// The whole directory (and version 6 name table) is read at ArchiveOpen and
// kept unscrambled; entry data are read positionally at an emulated file
// pointer, so the shared file is never moved. A damaged directory fails the
// open; an entry whose data lie outside the file, or whose unpacked size no
// zlib stream of its stored size can reach, counts as missing (with a debug
// line).
class SafArchive : public Archive {
 public:
  int ArchiveOpen(const char* name) override;
  void Close() override;
  uint32_t Tell() override;
  platform::File* GetHandle() override;
  int FindEntry(const void* table, int count, const char* name) override;
  std::unique_ptr<MappedFile> OpenEntryStream(const char* name) override;
  int SelectEntry(const char* name) override;
  void EndEntry() override {}
  uint32_t GetPackedSize() override;
  uint32_t GetUnpackedSize() override;
  void ReadDecode(void* buffer, size_t capacity) override;
  int Read(void* buffer, uint32_t count) override;
  bool ReadEntry(const char* name, uint32_t size, ReadTarget& into) override;
  bool ReadEntryRaw(const void* record, uint32_t size, ReadTarget& into) override;
  uint32_t SeekInEntry(int32_t units, int origin) override;
  const void* GetTable(int* count) override;
  const void* GetCurrentEntry() override;
  int ExtractToFile(const char* name, const char* destination) override;
  bool OpenEntryData(const char* name, EntryData* out) override;

  const SafFormat& Format() const { return format_; }

 protected:
  explicit SafArchive(const SafFormat& format);
  ~SafArchive() override;

  // Version 3: a table OpenArchive sized from the header, used by the next
  // ArchiveOpen when its size fits.
  std::vector<uint8_t> handed_table_;

 private:
  // Where an entry's stored bytes lie.
  struct Span {
    uint64_t start = 0;
    uint32_t stored = 0;
    uint32_t unpacked = 0;
  };

  bool ReadDirectory(platform::File& file, const char** problem);
  bool DirectoryIsSound(const char** problem) const;
  int FindFlat(const uint8_t* table, int count, std::string_view name) const;
  int FindInTree(const uint8_t* table, int count, std::string_view name) const;
  int FindChild(const uint8_t* table, int directory, uint32_t first, uint32_t count,
                std::string_view name, bool as_folder) const;
  std::string_view TableName(uint32_t offset) const;
  bool OwnTable(const uint8_t* table, int count) const {
    return table == table_.data() && count == count_;
  }
  // The index of a usable entry and its span (when asked), or -1 (missing
  // or damaged).
  int Locate(const char* name, Span* span = nullptr);
  bool SpanOf(int index, Span* span) const;
  const uint8_t* Record(int index) const { return table_.data() + index * format_.record_size; }
  // Inflates with one call; null on success, else zlib's message or "???".
  static const char* Inflate(const uint8_t* in, uint32_t in_size, uint8_t* out, uint32_t out_size);

  const SafFormat& format_;
  std::shared_ptr<platform::File> file_;
  uint64_t file_size_ = 0;
  std::vector<uint8_t> table_;  // the directory records, unscrambled
  std::vector<uint8_t> names_;  // version 6: the name table, unscrambled
  // The lookup index and memo over table_ and names_, and what inflates
  // compressed entries.
  struct Lookup;
  const std::unique_ptr<Lookup> lookup_;
  int count_ = 0;
  int current_ = -1;
  Span span_;             // of the current entry
  int64_t position_ = 0;  // the emulated file pointer
};

}  // namespace vesqua::base
