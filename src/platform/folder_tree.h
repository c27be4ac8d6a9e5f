// A host folder named by an engine path, with the names of each folder
// below it indexed once: files named relative to it are found by hash
// lookups, whatever the number of files beside them, and opened with one
// system call for the open itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/host_file.h"

namespace vesqua::platform {

// Finds files exactly as File::Open(root + "/" + relative, kRead) does:
// '\' and '/' separate components, ASCII letters match in either case,
// double-byte characters only exactly; in each folder the exact spelling
// wins, else the first case variant in sorted order. Files and folders made,
// removed or renamed after an index was read are seen as File::Open sees
// them (a folder's index is read again when its modification time changed).
// Not thread-safe: the owner serialises calls.
class FolderTree {
 public:
  explicit FolderTree(std::string root);
  ~FolderTree();
  FolderTree(const FolderTree&) = delete;
  FolderTree& operator=(const FolderTree&) = delete;

  const std::string& root() const { return root_; }

  // Opens a file for reading; a closed File when there is none. `size`,
  // when given, receives the size the file had when it opened.
  File OpenFile(std::string_view relative, uint64_t* size = nullptr);

 private:
  struct Node;
  struct Entry;
  enum class Match { kFound, kMissing, kStale };

  // The general path, for names the index does not serve.
  File OpenGeneral(std::string_view relative, uint64_t* size) const;
  Node* Root();
  Match Find(Node& node, std::string_view component, bool folder, const Entry** found);
  Node* Child(Node& parent, const Entry& entry);

  std::string root_;
  bool indexable_;  // the root splits into components on its own
  std::unique_ptr<Node> root_node_;
  std::string path_;  // the host path of the last file opened
};

}  // namespace vesqua::platform
