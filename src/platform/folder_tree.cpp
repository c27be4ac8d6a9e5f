// Files below a folder found through per-folder indexes of their names.
#include "platform/folder_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/detail/folder_cache.h"
#include "platform/flat_index.h"
#include "platform/text_codec.h"

namespace vesqua::platform {
namespace {

using detail::EntryKind;

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
template <class V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

std::string Join(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// True when the text ends in the middle of a double-byte character: a
// separator after it would be its trail byte.
bool EndsInLeadByte(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 == text.size()) return true;
    i += Cp932CharLength(text, i);
  }
  return false;
}

}  // namespace

struct FolderTree::Entry {
  std::string host;
  std::string cp932;  // its CP932 spelling
  EntryKind kind;
  std::unique_ptr<Node> child;  // the subfolder's index, once walked into
};

struct FolderTree::Node {
  explicit Node(std::string h) : host(std::move(h)) {}

  std::string host;   // the folder's host path
  bool read = false;  // the index below is the listing as of `mtime`
  ino_t inode = 0;
  struct timespec mtime {};
  std::vector<Entry> entries;
  FlatIndex exact;                        // by CP932 spelling
  NameMap<std::vector<uint32_t>> folded;  // folded spelling -> entries by host name

  enum class State { kSame, kChanged, kGone };
  State Check() const {
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return State::kGone;
    return st.st_ino == inode && st.st_mtim.tv_sec == mtime.tv_sec &&
                   st.st_mtim.tv_nsec == mtime.tv_nsec
               ? State::kSame
               : State::kChanged;
  }

  // Reads the listing; false when the folder is gone.
  bool Load() {
    read = false;
    entries.clear();
    exact.Clear();
    folded.clear();
    struct stat st;
    // The time is taken first, so a change made while listing shows later.
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::vector<detail::FolderName> names;
    if (!detail::ReadFolderNames(host, &names)) return false;
    entries.reserve(names.size());
    exact.Reserve(names.size());
    for (detail::FolderName& n : names) {
      const auto index = static_cast<uint32_t>(entries.size());
      // Host names are unique, and so are their CP932 spellings.
      exact.Add(HashBytes(n.cp932), index);
      folded[FoldAsciiCase(n.cp932)].push_back(index);
      entries.push_back({std::move(n.host), std::move(n.cp932), n.kind, nullptr});
    }
    for (auto& [key, list] : folded) {
      std::sort(list.begin(), list.end(),
                [&](uint32_t a, uint32_t b) { return entries[a].host < entries[b].host; });
    }
    inode = st.st_ino;
    mtime = st.st_mtim;
    read = true;
    return true;
  }

  bool Is(const Entry& e, bool folder) const {
    switch (e.kind) {
      case EntryKind::kFile: return !folder;
      case EntryKind::kFolder: return folder;
      case EntryKind::kOther: return false;
      case EntryKind::kProbe: break;
    }
    struct stat st;
    if (stat(Join(host, e.host).c_str(), &st) != 0) return false;
    return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
  }

  Entry* Spelled(std::string_view cp932) {
    const uint32_t index =
        exact.Find(HashBytes(cp932), [&](uint32_t i) { return entries[i].cp932 == cp932; });
    return index == FlatIndex::kNone ? nullptr : &entries[index];
  }

  // The entry spelled exactly as `cp932`, or null.
  Entry* Exact(std::string_view cp932) {
    if (Entry* e = Spelled(cp932)) return e;
    // Some characters have two CP932 spellings; the index holds the one
    // the host name converts back to.
    std::string utf8;
    if (IsAscii(cp932) || !Cp932ToUtf8Exact(cp932, &utf8)) return nullptr;
    Entry* e = Spelled(Utf8ToCp932(utf8));
    return e && e->host == utf8 ? e : nullptr;
  }
};

FolderTree::FolderTree(std::string root) : root_(std::move(root)) {
  bool absolute = false;
  indexable_ = !SplitEnginePath(root_, &absolute).empty() && !EndsInLeadByte(root_);
}

FolderTree::~FolderTree() = default;

File FolderTree::OpenGeneral(std::string_view relative, uint64_t* size) const {
  std::string path = root_ + "/";
  path += relative;
  File file = File::Open(path, FileMode::kRead);
  if (size) *size = file.Size();
  return file;
}

FolderTree::Node* FolderTree::Root() {
  if (!root_node_) {
    auto host = FindHostPath(root_, PathKind::kFolder);
    if (!host) return nullptr;
    root_node_ = std::make_unique<Node>(std::move(*host));
  }
  return root_node_.get();
}

FolderTree::Node* FolderTree::Child(Node& parent, const Entry& entry) {
  auto& e = const_cast<Entry&>(entry);
  if (!e.child) e.child = std::make_unique<Node>(Join(parent.host, e.host));
  return e.child.get();
}

FolderTree::Match FolderTree::Find(Node& node, std::string_view component, bool folder,
                                   const Entry** found) {
  // Validated in this call: an index read just now, or checked against the
  // folder's time.
  bool current = false;
  if (!node.read) {
    if (!node.Load()) return Match::kStale;
    current = true;
  }
  for (;;) {
    if (Entry* e = node.Exact(component); e && node.Is(*e, folder)) {
      *found = e;
      return Match::kFound;
    }
    // A case variant, or nothing, only from a current index: a spelling
    // made since it was read would win.
    if (!current) {
      const Node::State state = node.Check();
      if (state == Node::State::kGone) return Match::kStale;
      current = true;
      if (state == Node::State::kChanged) {
        if (!node.Load()) return Match::kStale;
        continue;
      }
    }
    auto it = node.folded.find(FoldAsciiCase(component));
    if (it != node.folded.end()) {
      for (uint32_t index : it->second) {
        if (node.Is(node.entries[index], folder)) {
          *found = &node.entries[index];
          return Match::kFound;
        }
      }
    }
    return Match::kMissing;
  }
}

File FolderTree::OpenFile(std::string_view relative, uint64_t* size) {
  if (!indexable_) return OpenGeneral(relative, size);
  // The components, as SplitEnginePath gives them; dot components, deep
  // paths and names without any component go the general way.
  constexpr size_t kMaxParts = 16;
  std::string_view parts[kMaxParts];
  size_t count = 0;
  for (size_t i = 0, start = 0; i <= relative.size();) {
    const bool end = i == relative.size();
    const size_t n = end ? 1 : Cp932CharLength(relative, i);
    if (end || (n == 1 && IsPathSeparator(relative[i]))) {
      if (i > start) {
        const std::string_view part = relative.substr(start, i - start);
        if (part == "." || part == ".." || count == kMaxParts) return OpenGeneral(relative, size);
        parts[count++] = part;
      }
      start = i + 1;
    }
    i += n;
  }
  Node* node = count ? Root() : nullptr;
  if (!node) return OpenGeneral(relative, size);
  Node* walked[kMaxParts];
  const Entry* e = nullptr;
  for (size_t k = 0; k < count; ++k) {
    const bool last = k + 1 == count;
    walked[k] = node;
    const Match m = Find(*node, parts[k], !last, &e);
    if (m == Match::kMissing) return File();
    if (m == Match::kStale) {
      if (node == root_node_.get()) root_node_.reset();  // found again by path next time
      return OpenGeneral(relative, size);
    }
    if (!last) node = Child(*node, *e);
  }
  path_.assign(node->host);
  if (!path_.empty() && path_.back() != '/') path_ += '/';
  path_ += e->host;
  File file = File::OpenHost(path_, FileMode::kRead, size);
  if (file.IsOpen()) return file;
  // The listing was out of date: the folders on the way are read again
  // when next used, and the general path decides now.
  for (size_t k = 0; k < count; ++k) walked[k]->read = false;
  return OpenGeneral(relative, size);
}

}  // namespace vesqua::platform
