// Mouse-path record files: a u32 count, then 24-byte records of six
// little-endian words {x, y, wheel, held, pressed, repeat}. No header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/input_state.h"

namespace vesqua::app {

struct MousePathRecord {
  int32_t x = 0;  // game coordinates
  int32_t y = 0;
  int32_t wheel = 0;
  uint32_t held = 0;  // game bits
  uint32_t pressed = 0;
  uint32_t repeat = 0;
};

constexpr size_t kMousePathRecordSize = 24;

// The record of an input state.
MousePathRecord RecordOf(const InputState& state);

// Reads the records of a whole file; false (and `out` empty) unless the
// file is exactly 4 + 24 n bytes with n its count.
bool ParseMousePathFile(const uint8_t* data, size_t size, std::vector<MousePathRecord>* out);
// The count a file's first four bytes give (0 for fewer than four).
uint32_t MousePathCount(const uint8_t* data, size_t size);
// Reads the records `size` bytes of record data hold (whole records only),
// at most `limit`, into `out` (replacing what it held).
void ReadMousePathRecords(const uint8_t* data, size_t size, size_t limit,
                          std::vector<MousePathRecord>* out);
// The bytes of a file holding these records.
std::string EncodeMousePathFile(const std::vector<MousePathRecord>& records);

}  // namespace vesqua::app
