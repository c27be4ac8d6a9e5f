// The save file on disk.
#include "game/disk_save_data.h"

#include "platform/file_read.h"
#include "platform/host_file.h"

namespace vesqua::game {
namespace {

// Reads the save file whole and writes it, or the ".bak" beside it, through one helper whose
// answer is false when the writer does not open and otherwise what Commit reports.
bool WriteWhole(const std::string& path, const std::string& bytes) {
  platform::AtomicFileWriter writer;
  if (!writer.Open(path)) return false;
  writer.Write(bytes.data(), bytes.size());
  return writer.Commit();
}

}  // namespace

SaveFileBytes DiskSaveData::ReadFile() {
  SaveFileBytes read;
  // The error travels beside the bytes, so an empty file and a failed read can be told apart.
  read.error = platform::ReadFileBytes(path_, &read.bytes);
  return read;
}

bool DiskSaveData::ReplaceFile(const std::string& bytes) {
  return WriteWhole(path_, bytes);
}

bool DiskSaveData::WriteBackup(const std::string& bytes) {
  return WriteWhole(path_ + ".bak", bytes);
}

}  // namespace vesqua::game
