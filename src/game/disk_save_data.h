// The program's save file on disk.
#pragma once

#include <string>

#include "game/save_data.h"

namespace vesqua::game {

// "savedata.dat" in the working folder (the program's folder): read with
// its errno, replaced through a temporary file and a rename, the backup
// beside it.
class DiskSaveData : public SaveData {
 public:
  // `path`: an engine path.
  explicit DiskSaveData(std::string path = "savedata.dat") : path_(std::move(path)) {}

  SaveFileBytes ReadFile() override;
  bool ReplaceFile(const std::string& bytes) override;
  bool WriteBackup(const std::string& bytes) override;

 private:
  std::string path_;
};

}  // namespace vesqua::game
