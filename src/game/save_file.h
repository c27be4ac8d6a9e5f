// The save file's operations: the chunk list loaded whole and rewritten
// whole, a slot saved and loaded, the histories read and written, the
// pending load slot.
#pragma once

#include <cstdint>
#include <string>

#include "game/chunk_list.h"
#include "game/save_data.h"
#include "game/slot_table.h"

namespace vesqua::game {

enum class SaveFileState {
  kRead,        // read and whole
  kMissing,     // no file yet: the new-file list
  kUnreadable,  // there but not readable (a folder, no access): never replaced
  kDamaged,     // read in part: what read is kept; backed up before a rewrite
};

struct LoadedSaveData {
  ChunkList list;
  SaveFileState state = SaveFileState::kMissing;
  int error = 0;         // the errno of an unreadable file
  std::string original;  // the bytes read, kept for the backup of a damaged file
};

// The tag of slot 0..15: "DAT1".."DAT9", then "D010".."D016".
std::string SlotTag(int slot);
// HEAD, GLBL (empty), TABL (1120 zero bytes), the 16 empty slot chunks.
ChunkList NewSaveDataList();

// The file as a chunk list: the new-file list when it is missing or cannot
// be read; a damaged file keeps what read, and a missing HEAD, TABL or GLBL
// is added as the new-file list has it. Then a short TABL is widened to
// 1120 bytes, and every missing slot chunk is added (empty) with its row
// marked empty.
LoadedSaveData LoadSaveData(SaveData& file);

// The HEAD slot; 0 when HEAD is missing, short or outside 0..15.
int32_t HeadSlot(const ChunkList& list);
void SetHeadSlot(ChunkList& list, int32_t slot);
// HEAD and TABL as one table, and back (a head outside 0..15 writes 0).
SlotTable ReadTable(const ChunkList& list);
void WriteTable(ChunkList& list, const SlotTable& table);

// The save and load dialog's reads and writes of the table. A missing file
// reads as a new file's table; false when the file is there but cannot be
// read. A write keeps every other chunk as it was; false when the file
// could not be replaced (it then stays as it was).
bool ReadSlotTableFile(SaveData& file, SlotTable* table);
bool WriteSlotTableFile(SaveData& file, const SlotTable& table);

// Rewrites the file with every chunk of the list in list order. False, with
// the file as it was, when it could not be read (it is never replaced),
// when a damaged file's backup could not be written, or when the
// replacement failed.
bool WriteSaveData(SaveData& file, const LoadedSaveData& loaded);

// Saves slot 0..15: HEAD set to it, its row used with the local time, the
// caption and the comment when given (cut to their fields), its chunk the
// slot text of snapshot A when that holds a variable, else of the live
// globals and flags. `table`, when given, stands for the file's table (the
// dialog's edits, written in the same replacement). The file is written as
// HEAD, TABL, GLBL and the 16 slot chunks. True only once it was replaced.
bool SaveSlot(SaveData& file, int slot, const std::string* caption, const std::string* comment,
              const SlotTable* table = nullptr);
// SaveSlot of the context's file with neither caption nor comment.
bool SaveSlotDefault(int slot);
// Writes the file with a fresh histories chunk from the context's
// histories; the other chunks as they were.
bool SaveGlobal(SaveData& file);

// Loads slot 0..15 into the globals and flags: when its chunk is there,
// snapshots A and C are emptied, every global removed, every flag cleared
// and the chunk read. False, with nothing changed, when the file or the
// chunk is missing or the file cannot be read (a debug line).
bool LoadSlot(SaveData& file, int slot);
// Appends the histories chunk's entries to the context's histories.
void LoadGlobal(SaveData& file);

// The slot the menu's load request loads.
void SetLoadRequestSlot(int slot);
// Empties snapshot A (the game loop, once it ends).
void ResetSnap();

}  // namespace vesqua::game
