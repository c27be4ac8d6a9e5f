// A test-only ".saf" archive writer (versions 3 to 6): stored and zlib
// entries, folders, and the scrambled directory, written from the format's
// layout on its own so that the readers can be checked against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesqua::test {

class SafWriter {
 public:
  // `scrambled` sets flag bit 0: the directory (and name table) are written
  // scrambled.
  explicit SafWriter(int version, bool scrambled = false);

  // Adds a file, as a zlib stream when `compress`. Versions 4 to 6: the
  // folders of a '/'-separated path are made on first use; version 3 takes
  // the path as the name. Names are written as given (cut to the name field).
  void AddFile(const std::string& path, const std::string& data, bool compress = false);
  // Adds an entry with exactly these stored bytes and this unpacked size
  // (0: stored), for damaged or hand-made streams.
  void AddRaw(const std::string& path, const std::string& stored, uint32_t unpacked);
  // Adds a folder (versions 4 to 6); nothing when it exists.
  void AddFolder(const std::string& path);

  // The archive's bytes.
  std::string Build() const;
  // Writes the archive to a host file in pieces; false when writing failed.
  bool WriteTo(const std::string& host_path) const;

  // Record index of an added path in the built directory (-1: none), and the
  // byte offset of a record in the built archive.
  int IndexOf(const std::string& path) const;
  size_t RecordOffset(int index) const;
  // Byte offset of the name table (version 6) and of the data area.
  size_t NameTableOffset() const;
  size_t DataOffset() const;

 private:
  struct Node {
    std::string name;
    std::string path;
    bool folder = false;
    std::vector<int> children;  // node ids, in the order added
    std::string stored;
    uint32_t unpacked = 0;
  };
  struct Layout {
    std::vector<int> order;  // node ids by record index
    std::vector<uint32_t> first_child;
    std::string directory;
    std::string names;
    std::vector<uint64_t> sector;  // by record index
  };

  int FolderFor(const std::string& path);
  Layout MakeLayout() const;
  void Emit(const std::function<bool(std::string_view)>& sink, bool* ok) const;

  int version_;
  bool scrambled_;
  std::vector<Node> nodes_;  // node 0 is the root
};

}  // namespace vesqua::test
