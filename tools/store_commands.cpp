// "store" commands: read entries of a folder store or an archive file.
#include <cstdio>
#include <cstdlib>

#include "base/archive/store.h"
#include "base/utility.h"
#include "tool.h"

namespace vesqua::tool {
namespace {

int Cat(const std::vector<std::string>& args) {
  StoreHolder holder{OpenStoreArgument(args[0])};
  if (!holder.store) return 1;
  uint32_t size = 0;
  void* data = base::LoadArchiveEntry(holder.store, EngineText(args[1]).c_str(), nullptr, 0, &size);
  size_t written = std::fwrite(data, 1, size, stdout);
  std::free(data);
  return written == size && std::fflush(stdout) == 0 ? 0 : 1;
}

int Extract(const std::vector<std::string>& args) {
  StoreHolder holder{OpenStoreArgument(args[0])};
  if (!holder.store) return 1;
  return base::ArchiveExtract(holder.store, EngineText(args[1]).c_str(),
                              EngineText(args[2]).c_str());
}

const Command kStoreCommands[] = {
    {"store", "cat", "STORE NAME",
     "writes the entry's unpacked bytes to stdout (STORE: a folder or a .saf file)", 2, 2, Cat},
    {"store", "extract", "STORE NAME DEST",
     "extracts the entry to DEST; exit 0 done, 1 missing, 2 no destination, 3 inflate error", 3, 3,
     Extract},
};

}  // namespace

std::span<const Command> StoreCommands() {
  return kStoreCommands;
}

}  // namespace vesqua::tool
