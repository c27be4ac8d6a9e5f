// The slot table of the save file as the save and load dialog works on it:
// the slot saved last and one row per slot (used flag, scene caption,
// comment, local time of saving), and where the dialog reads and writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vesqua::app {

constexpr int32_t kSaveSlots = 16;         // slots in the file
constexpr int32_t kListedSlots = 15;       // the dialog lists slots 0..14
constexpr size_t kSlotCaptionBytes = 20;   // CP932 bytes a row's caption holds
constexpr size_t kSlotCommentBytes = 31;   // ... and its comment
constexpr size_t kTypedCommentBytes = 30;  // the dialog's comment field

// Local time as the file stores it (weekday 0 = Sunday).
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
  std::string caption;  // CP932, at most kSlotCaptionBytes
  std::string comment;  // CP932, at most kSlotCommentBytes
  SlotTime time;

  bool operator==(const SlotRow&) const = default;
};

struct SlotTable {
  int32_t head = 0;  // the slot saved (or chosen for saving) last
  std::array<SlotRow, kSaveSlots> rows;

  bool operator==(const SlotTable&) const = default;
};

// The save file's table, read before the dialog opens and written after.
class SlotTableFile {
 public:
  virtual ~SlotTableFile() = default;
  // A missing file reads as the table of a new file; false when the file
  // exists but cannot be read.
  virtual bool Read(SlotTable* table) = 0;
  // Writes the table into the file, its slots as they were; false when
  // the file could not be replaced (it then stays as it was).
  virtual bool Write(const SlotTable& table) = 0;
};

// The local time now.
SlotTime LocalSlotTime();

}  // namespace vesqua::app
