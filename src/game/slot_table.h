// The save file's slot table: 16 rows of 70 bytes, one per save slot, with
// its used flag, scene caption, comment and local time of saving.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesqua::game {

inline constexpr int kSaveSlotCount = 16;
inline constexpr size_t kSlotRowBytes = 70;
inline constexpr size_t kSlotTableBytes = kSaveSlotCount * kSlotRowBytes;  // 1120
// The longest texts the row's fields hold (without their NUL), in bytes.
inline constexpr size_t kSlotCaptionBytes = 20;
inline constexpr size_t kSlotCommentBytes = 31;

// A local time as the row stores it (u16 fields; weekday 0 = Sunday).
struct SlotTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t weekday = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;

  bool operator==(const SlotTime&) const = default;
};

struct SlotRow {
  bool used = false;
  std::string caption;  // CP932, at most kSlotCaptionBytes when written
  std::string comment;  // CP932, at most kSlotCommentBytes when written
  SlotTime time;

  bool operator==(const SlotRow&) const = default;
};

using SlotRows = std::array<SlotRow, kSaveSlotCount>;

// The table as the save and load dialog works on it: the slot saved (or
// chosen for saving) last and the rows.
struct SlotTable {
  int32_t head = 0;  // 0..15
  SlotRows rows;

  bool operator==(const SlotTable&) const = default;
};

// The rows of a table chunk's bytes. Bytes past the end of a short chunk
// read as 0; a text ends at its NUL or at the end of its field.
SlotRows DecodeSlotRows(std::string_view bytes);
// The 1120 bytes of the rows; each text cut to its field at a character
// boundary, the rest of the field zero.
std::string EncodeSlotRows(const SlotRows& rows);

// The local time now.
SlotTime LocalSlotTime();

// The text cut to at most `max_bytes`, never inside a double-byte
// character.
std::string CutText(std::string_view text, size_t max_bytes);

}  // namespace vesqua::game
