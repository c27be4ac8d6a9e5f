// The folder store: a plain folder standing in for an archive. Every lookup
// opens the file named by the folder, a '/' and the name (subfolders and
// either separator work; letter case is ignored by the file layer), found
// through the folder's index of names read when the store opened.
#pragma once

#include <memory>
#include <string>

#include "base/archive/archive.h"
#include "platform/folder_tree.h"

namespace vesqua::base {

class ArchiveFolder : public Archive {
 public:
  int ArchiveOpen(const char* name) override;
  void Close() override;
  uint32_t Tell() override;
  platform::File* GetHandle() override;
  int FindEntry(const void* table, int count, const char* name) override;
  std::unique_ptr<MappedFile> OpenEntryStream(const char* name) override;
  int SelectEntry(const char* name) override;
  void EndEntry() override;
  uint32_t GetPackedSize() override;
  uint32_t GetUnpackedSize() override { return 0; }
  void ReadDecode(void*, size_t) override {}
  int Read(void* buffer, uint32_t count) override;
  bool ReadEntry(const char* name, uint32_t size, ReadTarget& into) override;
  bool ReadEntryRaw(const void* record, uint32_t size, ReadTarget& into) override;
  uint32_t SeekInEntry(int32_t units, int origin) override;
  const void* GetTable(int* count) override;
  const void* GetCurrentEntry() override { return nullptr; }
  int ExtractToFile(const char* name, const char* destination) override;
  bool OpenEntryData(const char* name, EntryData* out) override;
  const char* FolderPath() const override { return has_path_ ? path_.c_str() : nullptr; }

 protected:
  ~ArchiveFolder() override = default;

 private:
  std::string Join(const char* name) const;
  platform::File OpenFile(const char* name, uint64_t* size);

  std::string path_;
  bool has_path_ = false;
  std::unique_ptr<platform::FolderTree> tree_;
  platform::File entry_;     // the selected entry's file
  uint64_t entry_size_ = 0;  // its size when it opened
};

}  // namespace vesqua::base
