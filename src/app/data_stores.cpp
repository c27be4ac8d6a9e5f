// The data root, the stores and the screen mode.
#include "app/data_stores.h"

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "platform/debug_out.h"
#include "platform/host_file.h"

namespace vesqua::app {
namespace {

// Turns the start options into opened stores and a screen size. ChooseDataRoot gives the prefix,
// OpenDataStores decides once between folders and archives and opens the stores through OpenStore,
// and ChooseScreen then looks into the opened script store. Root and name are joined without a
// separator, so a root must bring its own slash: "../data" would give "../datasystem.saf".
base::Ref<base::Archive> OpenStore(const std::string& root, const char* name, bool folder) {
  const std::string path = root + name;
  return base::Ref<base::Archive>::Adopt(folder ? base::OpenArchiveFolder(path.c_str())
                                                : base::OpenArchive(path.c_str()));
}

}  // namespace

std::string ChooseDataRoot(const StartOptions& options) {
  if (options.data_root) return *options.data_root;
  if (platform::FolderExists("script") || platform::FileExists("system.saf")) return "./";
  return "../data/";
}

DataStores OpenDataStores(const std::string& root, bool archives) {
  DataStores stores;
  // One file decides for all three stores; they are not probed one by one.
  stores.folders = !archives && platform::FileExists(root + "script/data/_start.txt");
  const bool f = stores.folders;
  stores.system = OpenStore(root, f ? "script/system" : "system.saf", f);
  stores.script = OpenStore(root, f ? "script/data" : "script.saf", f);
  stores.sound = OpenStore(root, f ? "script/sound" : "sound.saf", f);
  if (!stores.script || !stores.sound) VESQUA_THROW("データがありません。");
  if (!stores.system) {
    // Lookups in a folder that is not there all miss: no cursors, no skin.
    platform::DebugOut("No system store: the cursors, system sounds and skin are missing\n");
    // Opened as a folder even in archive mode, so stores.folders can be false while this one store
    // is a folder.
    stores.system = OpenStore(root, "script/system", true);
    stores.system_missing = true;
  }
  return stores;
}

ScreenChoice ChooseScreen(std::optional<int32_t> option_mode, base::Archive* script_store) {
  ScreenChoice s;
  if (option_mode) {
    s.mode = *option_mode;
  } else {
    s.launcher = script_store && base::ArchiveHasEntry(script_store, "_start0.txt");
    s.mode = s.launcher ? 0 : 2;
  }
  static constexpr int32_t kSizes[4][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}};
  // Mode 1 gives 640 x 480. Mode 7 or -1 would index outside the table, so the size stays at its
  // default while s.mode keeps the number as given.
  if (s.mode >= 0 && s.mode < 4) {
    s.width = kSizes[s.mode][0];
    s.height = kSizes[s.mode][1];
  }
  return s;
}

}  // namespace vesqua::app
