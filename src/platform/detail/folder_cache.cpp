// The index of host folders for letter-case matching.
#include "platform/detail/folder_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/text_codec.h"

namespace vesqua::platform::detail {

std::vector<std::string> FolderCache::Lookup(const std::string& host_folder,
                                             const std::string& folded) {
  struct stat st;
  const std::string dir = host_folder.empty() ? "." : host_folder;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::lock_guard<std::mutex> lock(mutex_);
  FolderIndex& index = folders_[dir];
  if (index.inode != st.st_ino || index.mtime.tv_sec != st.st_mtim.tv_sec ||
      index.mtime.tv_nsec != st.st_mtim.tv_nsec) {
    Rebuild(dir, index);
    index.inode = st.st_ino;
    index.mtime = st.st_mtim;
  }
  auto it = index.names.find(folded);
  return it == index.names.end() ? std::vector<std::string>{} : it->second;
}

void FolderCache::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  folders_.clear();
}

void FolderCache::Rebuild(const std::string& dir, FolderIndex& index) {
  index.names.clear();
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    std::string cp932 = Utf8ToCp932(host);
    // A name CP932 cannot spell exactly is out of the engine's reach.
    if (Cp932ToUtf8(cp932) != host) continue;
    index.names[FoldAsciiCase(cp932)].push_back(host);
  }
  closedir(d);
  // Spellings that differ only in letter case are tried in one fixed order,
  // whatever order the directory lists them in.
  for (auto& [folded, names] : index.names) std::sort(names.begin(), names.end());
}

}  // namespace vesqua::platform::detail
