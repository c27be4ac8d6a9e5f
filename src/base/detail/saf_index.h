// The lookup index of a ".saf" directory, built once when the archive
// opens: a name is found among a directory's children by its hash, not by
// comparing it with each of them, and the comparison of the archive's
// version decides every match.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/archive/saf_format.h"
#include "platform/flat_index.h"

namespace vesqua::base {

class SafIndex {
 public:
  static constexpr int kNotIndexed = -2;

  // Indexes the children of record 0 and of every directory record
  // (version 3: every record as one flat list). The table and the name
  // table must stay in place until Clear.
  void Build(const SafFormat& format, const uint8_t* table, uint32_t count, std::string_view names);
  void Clear();

  // The first child of the directory record `directory` (-1: the flat list
  // of version 3) equal to `name` as a folder component (`as_folder`) or as
  // the file name, as the archive's comparison finds it; -1 when none;
  // kNotIndexed for a record that is no directory (its "children" are
  // searched by a scan).
  int Find(int directory, std::string_view name, bool as_folder) const;

 private:
  struct Range {
    uint32_t first;
    uint32_t count;
  };

  uint32_t AddRange(uint32_t first, uint32_t count);
  bool Equal(uint32_t record, std::string_view name, bool as_folder) const;
  uint32_t RecordHash(uint32_t record, uint32_t seed, bool as_folder) const;
  uint32_t NameHash(std::string_view name, uint32_t seed) const;

  const SafFormat* format_ = nullptr;
  const uint8_t* table_ = nullptr;
  std::string_view names_;
  static constexpr uint32_t kNoRange = UINT32_MAX;
  std::vector<uint32_t> range_of_;  // by directory record + 1: the range of its children
  std::vector<Range> ranges_;
  // Records by the hash of their name and range. Versions 4 and 5 compare
  // folder components and file names apart (bit 7 of the first byte);
  // versions 3 and 6 use `files_` for both.
  platform::FlatIndex folders_, files_;
};

}  // namespace vesqua::base
