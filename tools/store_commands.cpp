// "store" commands: read entries of a folder store or an archive file.
#include <cstdio>

#include "base/archive/store.h"
#include "tool.h"

namespace vesqua::tool {
namespace {

// Reads single entries of a store, either to stdout or into a file. Both commands open the store
// through OpenStoreArgument and end with 1 if that fails.
int Cat(const std::vector<std::string>& args) {
  const base::Ref<base::Archive> store = OpenStoreArgument(args[0]);
  if (!store) return 1;
  const base::Block data = base::LoadArchiveEntry(store.get(), EngineText(args[1]).c_str());
  size_t written = std::fwrite(data.data(), 1, data.size(), stdout);
  // An empty entry writes nothing and still succeeds; a short write or a failed flush gives 1.
  return written == data.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

int Extract(const std::vector<std::string>& args) {
  const base::Ref<base::Archive> store = OpenStoreArgument(args[0]);
  if (!store) return 1;
  // The result of ArchiveExtract is the exit code as it stands, so its values must keep matching
  // the list in the command's summary.
  return base::ArchiveExtract(store.get(), EngineText(args[1]).c_str(),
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
