// The save file as the game reaches it: its bytes read and replaced whole,
// the local time slots are saved at, the histories read before the main
// script runs and written after, and the slot a load request loads.
#pragma once

#include <cstdint>
#include <string>

#include "game/slot_table.h"

namespace vesqua::game {

// A whole read: error 0 with the bytes; ENOENT when there is no such file;
// any other errno when it exists but cannot be read.
struct SaveFileBytes {
  int error = 0;
  std::string bytes;
};

class SaveData {
 public:
  virtual ~SaveData() = default;

  virtual SaveFileBytes ReadFile() = 0;
  // Replaces the file with `bytes` as one whole; true only once the new
  // file stands in the old one's place (the old one stays otherwise).
  virtual bool ReplaceFile(const std::string& bytes) = 0;
  // Keeps the bytes of a damaged file in "savedata.dat.bak" before the file
  // is rewritten; false when they could not be kept.
  virtual bool WriteBackup(const std::string& bytes) = 0;
  // The local time a slot is saved at.
  virtual SlotTime Now();

  // Reads the histories chunk into the histories, which were just emptied;
  // a file that cannot be read leaves them empty.
  virtual void LoadGlobal();
  // Writes the file with the histories as they stand; false when it could
  // not be written (the old file then stays as it was).
  virtual bool SaveGlobal();
  // The save slot a load request loads (the load dialog and the menu set
  // it).
  virtual int32_t PendingLoadSlot() { return pending_slot_; }
  virtual void SetPendingLoadSlot(int32_t slot) { pending_slot_ = slot; }

 private:
  int32_t pending_slot_ = 0;
};

// A save file held in memory: missing until the first write, then the
// bytes last written. The context's default, so a game run without the
// program's file touches no disk.
class DefaultSaveData : public SaveData {
 public:
  SaveFileBytes ReadFile() override;
  bool ReplaceFile(const std::string& bytes) override;
  bool WriteBackup(const std::string& bytes) override;

  const std::string* Bytes() const { return written_ ? &bytes_ : nullptr; }
  const std::string& Backup() const { return backup_; }

 private:
  bool written_ = false;
  std::string bytes_;
  std::string backup_;
};

}  // namespace vesqua::game
