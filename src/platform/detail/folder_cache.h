// The file layer's index of host folders: for each folder, the host names
// under their folded CP932 spelling, so that engine paths match ignoring
// ASCII letter case.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vesqua::platform::detail {

// What a folder entry is, as far as its listing tells; kProbe: a link or an
// entry of unknown type, whose kind only a stat of it tells.
enum class EntryKind : uint8_t { kFile, kFolder, kOther, kProbe };

struct FolderName {
  std::string host;   // UTF-8, as listed
  std::string cp932;  // its CP932 spelling
  EntryKind kind;
};

// The entries of a host folder whose names CP932 spells exactly ("." and
// ".." left out), in listing order; false when the folder cannot be read.
bool ReadFolderNames(const std::string& dir, std::vector<FolderName>* names);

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
