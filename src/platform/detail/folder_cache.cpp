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

bool ReadFolderNames(const std::string& dir, std::vector<FolderName>* names) {
  names->clear();
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (struct dirent* e = readdir(d)) {
    std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    std::string cp932 = Utf8ToCp932(host);
    // A name CP932 cannot spell exactly is out of the engine's reach.
    if (Cp932ToUtf8(cp932) != host) continue;
    EntryKind kind = EntryKind::kOther;
    switch (e->d_type) {
      case DT_REG: kind = EntryKind::kFile; break;
      case DT_DIR: kind = EntryKind::kFolder; break;
      case DT_LNK:
      case DT_UNKNOWN: kind = EntryKind::kProbe; break;
      default: break;
    }
    names->push_back({std::move(host), std::move(cp932), kind});
  }
  closedir(d);
  return true;
}

void FolderCache::Rebuild(const std::string& dir, FolderIndex& index) {
  index.names.clear();
  std::vector<FolderName> names;
  ReadFolderNames(dir, &names);
  for (FolderName& n : names) index.names[FoldAsciiCase(n.cp932)].push_back(std::move(n.host));
  // Spellings that differ only in letter case are tried in one fixed order,
  // whatever order the directory lists them in.
  for (auto& [folded, hosts] : index.names) std::sort(hosts.begin(), hosts.end());
}

}  // namespace vesqua::platform::detail
