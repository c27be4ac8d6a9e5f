// The per-version table of the ".saf" layout and the record codec.
#include "base/archive/saf_format.h"

#include "base/byte_order.h"

namespace vesqua::base {
namespace {

// The scrambling keys are those the games' archives were written with.
constexpr SafFormat kFormats[] = {
    {3, "Archive3", 4, 24, 12, 12, 16, 20, false, 0x31, 0x00,
     "Archive3::ReadDecode: inflate error '%s'."},
    {4, "Archive4", 4, 24, 12, 12, 16, 20, true, 0x41, 0x00,
     "Archive3::ReadDecode: inflate error '%s'."},
    {5, "Archive5", 4, 32, 20, 20, 24, 28, true, 0x51, 0x00,
     "Archive5::ReadDecode: inflate error '%s'."},
    {6, "Archive6", 8, 16, 0, 4, 8, 12, true, 0x61, 0xC3,
     "Archive6::ReadDecode: inflate error '%s'."},
};

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and callers may
// keep it.
const SafFormat* FindSafFormat(int version) {
  for (const SafFormat& f : kFormats) {
    if (f.version == version) return &f;
  }
  return nullptr;
}

// Expects an unscrambled record of record_size bytes; the values come back unchecked, so range
// tests are the caller's job.
SafRecord DecodeSafRecord(const SafFormat& format, const uint8_t* record) {
  SafRecord r;
  if (format.name_width == 0) {
    // The top bit shares the word with the offset: 0x80000010 is a directory whose name starts at
    // 0x10.
    uint32_t word = LoadLe32(record);
    r.name_offset = word & 0x7FFFFFFFu;
    r.directory = (word & 0x80000000u) != 0;
  } else {
    // Without directories, bit 7 is just part of the name's first byte.
    r.directory = format.has_directories && (record[0] & 0x80) != 0;
  }
  r.sector = LoadLe32(record + format.sector_offset);
  r.stored = LoadLe32(record + format.stored_offset);
  r.unpacked = LoadLe32(record + format.unpacked_offset);
  return r;
}

void ScrambleSafRecords(const SafFormat& format, uint8_t* records, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t key = format.record_key;
    uint8_t* r = records + i * format.record_size;
    // XOR undoes itself when run twice; the key restarts with each record, so version 3 uses 0x31,
    // 0x32 and so on.
    for (uint32_t b = 0; b < format.record_size; ++b) r[b] ^= key++;
  }
}

void ScrambleSafNameTable(const SafFormat& format, uint8_t* table, size_t size) {
  uint8_t key = format.name_table_key;
  // The key wraps below zero: from 0xC3, byte 195 gets 0x00 and byte 196 gets 0xFF.
  for (size_t i = 0; i < size; ++i) table[i] ^= key--;
}

}  // namespace vesqua::base
