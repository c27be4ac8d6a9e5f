// The four ".saf" archive versions; each is SafArchive on its own format.
#pragma once

#include "base/archive/saf_archive.h"

namespace vesqua::base {

// Flat list, 12-character names.
class Archive3 final : public SafArchive {
 public:
  Archive3() : SafArchive(*FindSafFormat(3)) {}
  void SetEntryTable(std::vector<uint8_t> table) override {
    std::lock_guard<StoreMutex> lock(Mutex());
    handed_table_ = std::move(table);
  }

 private:
  ~Archive3() override = default;  // released, never deleted
};

// Directories, 12-character names, bit 7 of the first byte marks a directory.
class Archive4 final : public SafArchive {
 public:
  Archive4() : SafArchive(*FindSafFormat(4)) {}

 private:
  ~Archive4() override = default;  // released, never deleted
};

// Directories, 20-character names.
class Archive5 final : public SafArchive {
 public:
  Archive5() : SafArchive(*FindSafFormat(5)) {}

 private:
  ~Archive5() override = default;  // released, never deleted
};

// Directories, names of any length in a name table.
class Archive6 final : public SafArchive {
 public:
  Archive6() : SafArchive(*FindSafFormat(6)) {}

 private:
  ~Archive6() override = default;  // released, never deleted
};

}  // namespace vesqua::base
