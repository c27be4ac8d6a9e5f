// The save file's defaults: the histories through the file's operations, the
// local time, and the file held in memory.
#include "game/save_data.h"

#include <cerrno>

#include "game/save_file.h"

namespace vesqua::game {

SlotTime SaveData::Now() {
  return LocalSlotTime();
}

void SaveData::LoadGlobal() {
  game::LoadGlobal(*this);
}

bool SaveData::SaveGlobal() {
  return game::SaveGlobal(*this);
}

SaveFileBytes DefaultSaveData::ReadFile() {
  return written_ ? SaveFileBytes{0, bytes_} : SaveFileBytes{ENOENT, {}};
}

bool DefaultSaveData::ReplaceFile(const std::string& bytes) {
  bytes_ = bytes;
  written_ = true;
  return true;
}

bool DefaultSaveData::WriteBackup(const std::string& bytes) {
  backup_ = bytes;
  return true;
}

}  // namespace vesqua::game
