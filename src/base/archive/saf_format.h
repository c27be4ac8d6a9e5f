// The ".saf" archive layout of each version (header, record fields, name
// width, scrambling keys, error texts) and the record codec shared by the
// archive readers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesqua::base {

// Entry data start at a multiple of this.
inline constexpr uint64_t kSafSectorSize = 2048;

// Everything that differs between the archive versions.
struct SafFormat {
  int version;             // the header's second byte
  const char* class_name;  // for debug lines
  uint32_t header_size;    // bytes before the directory
  uint32_t record_size;    // bytes per directory record
  uint32_t name_width;     // fixed, blank-padded name field; 0: names in the name table
  uint32_t sector_offset;  // the record's u32 fields
  uint32_t stored_offset;
  uint32_t unpacked_offset;
  bool has_directories;       // record 0 is the root directory
  uint8_t record_key;         // scrambling key at every record's first byte, +1 per byte
  uint8_t name_table_key;     // scrambling key at the name table's first byte, -1 per byte
  const char* inflate_error;  // printf text taking zlib's message
};

// The facts of a version 3 to 6; null for any other.
const SafFormat* FindSafFormat(int version);

// One directory record, decoded.
struct SafRecord {
  uint32_t name_offset = 0;  // version 6: into the name table
  bool directory = false;
  uint32_t sector = 0;  // directory: index of the first child
  uint32_t stored = 0;
  uint32_t unpacked = 0;  // directory: number of children; file: 0 = stored as it is
};

SafRecord DecodeSafRecord(const SafFormat& format, const uint8_t* record);

// Scrambles or unscrambles (the same operation) `count` directory records.
void ScrambleSafRecords(const SafFormat& format, uint8_t* records, size_t count);
// Scrambles or unscrambles the version 6 name table as one run.
void ScrambleSafNameTable(const SafFormat& format, uint8_t* table, size_t size);

}  // namespace vesqua::base
