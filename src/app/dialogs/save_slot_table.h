// The slot table of the save file as the save and load dialog works on it:
// the slot saved last and the save file's rows, and where the dialog reads
// and writes them.
#pragma once

#include <cstdint>

#include "game/slot_table.h"

namespace vesqua::app {

using game::SlotRow;
using game::SlotTime;

constexpr int32_t kListedSlots = 15;       // the dialog lists slots 0..14
constexpr size_t kTypedCommentBytes = 30;  // the dialog's comment field

struct SlotTable {
  int32_t head = 0;  // the slot saved (or chosen for saving) last
  game::SlotTable rows;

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

}  // namespace vesqua::app
