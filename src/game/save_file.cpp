// Loading, saving and rewriting "savedata.dat".
#include "game/save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "base/utility.h"
#include "game/context.h"
#include "game/slot_text.h"
#include "script/context.h"
#include "script/snapshot.h"

namespace vesqua::game {
namespace {

// Turns savedata.dat into a list of tagged chunks and back, so a write reads the file, edits what
// it read and replaces the whole file. Writers go through LoadSaveData, which repairs the list and
// notes the state the file was in, and end in Replace, which decides by that state whether writing
// is allowed. SaveSlot and SaveGlobal put one fresh chunk in place of the old one; the table's
// writer changes the list itself. LoadSlot and LoadGlobal take the list as parsed, without
// repairs, and fill the script state or the histories.
constexpr const char* kHead = "HEAD";
constexpr const char* kTable = "TABL";
constexpr const char* kGlobal = "GLBL";

bool ValidSlot(int slot) {
  return slot >= 0 && slot < kSaveSlotCount;
}

// A text chunk whose last line has no line end was cut.
bool CutShort(const ChunkNode* node) {
  return node && !node->data.empty() && node->data.back() != '\n';
}

// What a damaged file lacks is made as a new file has it.
bool AddStandardChunks(ChunkList& list) {
  bool added = false;
  if (!list.Find(kHead)) {
    list.Add(kHead)->data.assign(4, '\0');
    added = true;
  }
  if (!list.Find(kGlobal)) {
    list.Add(kGlobal);
    added = true;
  }
  if (!list.Find(kTable)) {
    list.Add(kTable)->data.assign(kSlotTableBytes, '\0');
    added = true;
  }
  return added;
}

// A short TABL is widened; every missing slot gets an empty chunk and an
// empty row.
void CompleteSlots(ChunkList& list) {
  // Relies on AddStandardChunks having put a TABL in the list, as the pointer is not tested.
  ChunkNode* table = list.Find(kTable);
  if (table->data.size() < kSlotTableBytes) table->data.resize(kSlotTableBytes, '\0');
  for (int slot = 0; slot < kSaveSlotCount; ++slot) {
    if (list.Find(SlotTag(slot))) continue;
    // Zeroing the row's first byte marks it empty, so the table does not offer a save whose chunk
    // is gone.
    table->data[slot * kSlotRowBytes] = 0;
    list.Add(SlotTag(slot));
  }
}

// A cut last line is dropped (its reader skips it), so the rewritten file
// reads whole again; answers whether one was.
bool DropCutLine(ChunkNode* node) {
  if (!CutShort(node)) return false;
  // A text of one full line and half of a second keeps the first with its line end; without any
  // line end nothing is left.
  const size_t lf = node->data.rfind('\n');
  node->data.resize(lf == std::string::npos ? 0 : lf + 1);
  return true;
}

bool DropCutLines(ChunkList& list) {
  bool cut = DropCutLine(list.Find(kGlobal));
  // The call stands before the or, so every slot is repaired even after one was cut.
  for (int slot = 0; slot < kSaveSlotCount; ++slot)
    cut = DropCutLine(list.Find(SlotTag(slot))) || cut;
  return cut;
}

// HEAD, TABL, GLBL and the 16 slots as the list holds them; `fresh`, when
// given, replaces the chunk of its tag.
std::string StandardBytes(const ChunkList& list, const ChunkNode* fresh = nullptr) {
  // Chunks with other tags are not written here, unlike through WriteSaveData, which writes the
  // list as it is.
  std::string out;
  auto write = [&](const std::string& tag) {
    const ChunkNode* node = fresh && fresh->HasTag(tag) ? fresh : list.Find(tag);
    if (node) WriteChunk(*node, &out);
  };
  write(kHead);
  write(kTable);
  write(kGlobal);
  for (int slot = 0; slot < kSaveSlotCount; ++slot) write(SlotTag(slot));
  return out;
}

const char* ErrorText(int error) {
  return std::strerror(error);
}

bool Replace(SaveData& file, const LoadedSaveData& loaded, const std::string& bytes) {
  if (loaded.state == SaveFileState::kUnreadable) {
    base::DebugPrintf("savedata.dat: not written, it could not be read (%s)\n",
                      ErrorText(loaded.error));
    return false;
  }
  // The backup comes first, because the bytes to be written already lack the cut lines and the
  // replacement discards the old file.
  if (loaded.state == SaveFileState::kDamaged && !file.WriteBackup(loaded.original)) {
    base::DebugPrintf("savedata.dat: not written, savedata.dat.bak could not be written\n");
    return false;
  }
  if (!file.ReplaceFile(bytes)) {
    base::DebugPrintf("savedata.dat: could not be written\n");
    return false;
  }
  return true;
}

// The file's chunk for a read; null (and a debug line for a file that is
// there but unreadable) when it cannot be read.
bool ReadList(SaveData& file, ChunkList* list) {
  const SaveFileBytes read = file.ReadFile();
  if (read.error) {
    if (read.error != ENOENT) {
      base::DebugPrintf("savedata.dat: could not be read (%s)\n", ErrorText(read.error));
    }
    return false;
  }
  list->Parse(read.bytes.data(), read.bytes.size());
  return true;
}

}  // namespace

std::string SlotTag(int slot) {
  char tag[8];
  // Slot 8 gives DAT9 and slot 9 D010, so a tag for 0..15 has four characters, as the copies into
  // ChunkNode::tag need.
  std::snprintf(tag, sizeof tag, slot < 9 ? "DAT%d" : "D%03d", slot + 1);
  return tag;
}

ChunkList NewSaveDataList() {
  ChunkList list;
  list.Add(kHead)->data.assign(4, '\0');
  list.Add(kGlobal);
  list.Add(kTable)->data.assign(kSlotTableBytes, '\0');
  for (int slot = 0; slot < kSaveSlotCount; ++slot) list.Add(SlotTag(slot));
  return list;
}

LoadedSaveData LoadSaveData(SaveData& file) {
  LoadedSaveData loaded;
  SaveFileBytes read = file.ReadFile();
  if (read.error) {
    loaded.state = read.error == ENOENT ? SaveFileState::kMissing : SaveFileState::kUnreadable;
    loaded.error = read.error;
    // An unreadable file gets the new list too, so callers can edit it, but its state makes
    // Replace refuse the write.
    loaded.list = NewSaveDataList();
    return loaded;
  }
  const bool whole = loaded.list.Parse(read.bytes.data(), read.bytes.size());
  // Both repairs are run into their own variables; inside the or below, the second would be
  // skipped once the first was true.
  const bool added = AddStandardChunks(loaded.list);
  const bool cut = DropCutLines(loaded.list);
  const bool damaged = !whole || added || cut;
  loaded.state = damaged ? SaveFileState::kDamaged : SaveFileState::kRead;
  loaded.original = std::move(read.bytes);
  // Done after the state is set, so a short TABL or a missing slot chunk alone does not count as
  // damage.
  CompleteSlots(loaded.list);
  return loaded;
}

int32_t HeadSlot(const ChunkList& list) {
  const ChunkNode* head = list.Find(kHead);
  if (!head || head->data.size() < 4) return 0;
  const uint32_t slot = base::LoadLe32(reinterpret_cast<const uint8_t*>(head->data.data()));
  // Compared unsigned, so a stored -1 reads as 4294967295 and gives 0, as 16 does.
  return slot < kSaveSlotCount ? static_cast<int32_t>(slot) : 0;
}

void SetHeadSlot(ChunkList& list, int32_t slot) {
  ChunkNode* head = list.Find(kHead);
  if (!head) head = list.Add(kHead);
  head->data.assign(4, '\0');
  base::StoreLe32(reinterpret_cast<uint8_t*>(head->data.data()), static_cast<uint32_t>(slot));
}

SlotTable ReadTable(const ChunkList& list) {
  const ChunkNode* rows = list.Find(kTable);
  return SlotTable{HeadSlot(list),
                   DecodeSlotRows(rows ? std::string_view(rows->data) : std::string_view())};
}

void WriteTable(ChunkList& list, const SlotTable& table) {
  SetHeadSlot(list, ValidSlot(table.head) ? table.head : 0);
  ChunkNode* node = list.Find(kTable);
  if (!node) node = list.Add(kTable);
  node->data = EncodeSlotRows(table.rows);
}

bool ReadSlotTableFile(SaveData& file, SlotTable* table) {
  const LoadedSaveData loaded = LoadSaveData(file);
  if (loaded.state == SaveFileState::kUnreadable) return false;
  *table = ReadTable(loaded.list);
  return true;
}

bool WriteSlotTableFile(SaveData& file, const SlotTable& table) {
  LoadedSaveData loaded = LoadSaveData(file);
  WriteTable(loaded.list, table);
  return WriteSaveData(file, loaded);
}

bool WriteSaveData(SaveData& file, const LoadedSaveData& loaded) {
  return Replace(file, loaded, loaded.list.Bytes());
}

bool SaveSlot(SaveData& file, int slot, const std::string* caption, const std::string* comment,
              const SlotTable* table) {
  if (!ValidSlot(slot)) return false;
  LoadedSaveData loaded = LoadSaveData(file);
  // Replace refuses this state before it looks at the bytes; the call is there for its debug line
  // and its false.
  if (loaded.state == SaveFileState::kUnreadable) return Replace(file, loaded, "");
  SlotTable rows = table ? *table : ReadTable(loaded.list);
  SlotRow& row = rows.rows[slot];
  row.used = true;
  if (caption) row.caption = CutText(*caption, kSlotCaptionBytes);
  if (comment) row.comment = CutText(*comment, kSlotCommentBytes);
  row.time = file.Now();
  rows.head = slot;
  WriteTable(loaded.list, rows);

  const script::ScriptContext& state = script::Context();
  const script::Snapshot& snap = state.snap;
  ChunkNode content;
  std::memcpy(content.tag, SlotTag(slot).data(), 4);
  // Flags alone do not make snapshot A count: with no variable in it both the live globals and the
  // live flags are saved.
  content.data = snap.variables.Count() > 0 ? WriteSlotText(snap.variables, snap.flags)
                                            : WriteSlotText(state.globals, state.flags);
  return Replace(file, loaded, StandardBytes(loaded.list, &content));
}

bool SaveSlotDefault(int slot) {
  return SaveSlot(Saves(), slot, nullptr, nullptr);
}

bool SaveGlobal(SaveData& file) {
  LoadedSaveData loaded = LoadSaveData(file);
  if (loaded.state == SaveFileState::kUnreadable) return Replace(file, loaded, "");
  ChunkNode histories;
  std::memcpy(histories.tag, kGlobal, 4);
  histories.data = WriteHistoryText(Options().Histories());
  return Replace(file, loaded, StandardBytes(loaded.list, &histories));
}

bool LoadSlot(SaveData& file, int slot) {
  ChunkList list;
  if (!ValidSlot(slot) || !ReadList(file, &list)) return false;
  const ChunkNode* chunk = list.Find(SlotTag(slot));
  if (!chunk) return false;
  // Nothing is cleared until the chunk is found. Snapshot A must go as well, since SaveSlot
  // prefers it and would otherwise save the state from before the load.
  script::ClearSnap();
  script::ClearSubSnap();
  script::ScriptContext& state = script::Context();
  state.globals.Clear();
  state.flags.Clear();
  // A cut chunk still answers true, with the globals and flags read so far.
  if (!ReadSlotText(chunk->data, &state.globals, &state.flags)) {
    base::DebugPrintf("savedata.dat: slot %d was cut short; what read is kept\n", slot);
  }
  return true;
}

void LoadGlobal(SaveData& file) {
  ChunkList list;
  if (!ReadList(file, &list)) return;
  const ChunkNode* chunk = list.Find(kGlobal);
  // The histories are not emptied here, so a second load would add the entries again.
  if (chunk && !ReadHistoryText(chunk->data, &Options().Histories())) {
    base::DebugPrintf("savedata.dat: the histories were cut short; what read is kept\n");
  }
}

void SetLoadRequestSlot(int slot) {
  Saves().SetPendingLoadSlot(slot);
}

void ResetSnap() {
  // From here SaveSlot writes the live globals until snapshot A holds a variable again.
  script::ClearSnap();
}

}  // namespace vesqua::game
