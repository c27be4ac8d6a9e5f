// The save file's defaults: the histories through the file's operations, the
// local time, and the file held in memory.
#include "game/save_data.h"

#include <cerrno>
#include <ctime>

#include "game/save_file.h"

namespace vesqua::game {

SlotTime SaveData::Now() {
  // (<chrono> cannot be compiled to CP932: its unit names hold a micro sign.)
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm parts{};
  localtime_r(&now.tv_sec, &parts);
  const long ms = now.tv_nsec / 1000000;
  auto u16 = [](long v) { return static_cast<uint16_t>(v); };
  return SlotTime{u16(parts.tm_year + 1900), u16(parts.tm_mon + 1), u16(parts.tm_wday),
                  u16(parts.tm_mday),        u16(parts.tm_hour),    u16(parts.tm_min),
                  u16(parts.tm_sec),         u16(ms)};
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
