// What the main script run asks of the save file: the histories read before
// the run and written after it, and the slot a load request loads.
#pragma once

#include <cstdint>

namespace vesqua::game {

class SaveData {
 public:
  virtual ~SaveData() = default;

  // Reads the histories chunk of "savedata.dat" into the histories, which
  // were just emptied; a file that cannot be read leaves them empty.
  virtual void LoadGlobal() = 0;
  // Writes "savedata.dat" with the histories as they stand; false when it
  // could not be written (the old file then stays as it was).
  virtual bool SaveGlobal() = 0;
  // The save slot a load request loads (the load dialog and SYSTEM LOAD
  // set it).
  virtual int32_t PendingLoadSlot() = 0;
  virtual void SetPendingLoadSlot(int32_t slot) = 0;
};

// Keeps no file: nothing is read, nothing written; the pending slot is kept.
class DefaultSaveData : public SaveData {
 public:
  void LoadGlobal() override {}
  bool SaveGlobal() override { return true; }
  int32_t PendingLoadSlot() override { return pending_slot_; }
  void SetPendingLoadSlot(int32_t slot) override { pending_slot_ = slot; }

 private:
  int32_t pending_slot_ = 0;
};

}  // namespace vesqua::game
