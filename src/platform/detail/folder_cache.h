// The file layer's index of host folders: for each folder, the host names
// under their folded CP932 spelling, so that engine paths match ignoring
// ASCII letter case.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vesqua::platform::detail {

// Shared by every thread. A folder's entry is rebuilt when its modification
// time or inode changes, so files made after it was read are found.
class FolderCache {
 public:
  // The host spellings (UTF-8) in `host_folder` whose CP932 form folds to
  // `folded`, in sorted order; names CP932 cannot spell exactly are never
  // listed.
  std::vector<std::string> Lookup(const std::string& host_folder, const std::string& folded);
  void Clear();

 private:
  struct FolderIndex {
    struct timespec mtime {};
    ino_t inode = 0;
    std::unordered_map<std::string, std::vector<std::string>> names;
  };
  static void Rebuild(const std::string& dir, FolderIndex& index);

  std::mutex mutex_;
  std::map<std::string, FolderIndex> folders_;
};

}  // namespace vesqua::platform::detail
