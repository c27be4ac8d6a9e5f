// SYSTEM WALLPAPER: the desktop's background set from a disk file or a
// picture of the script store, and put back as it was before the game.
#include <optional>
#include <string>

#include "base/utility.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/picture_loading.h"
#include "graphics/surface.h"
#include "platform/file_read.h"
#include "platform/host_file.h"
#include "platform/wallpaper.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

constexpr int kWallpaper = 14;

platform::WallpaperStyle StyleOf(int32_t mode) {
  if (mode == 1) return platform::WallpaperStyle::kTiled;
  if (mode == 2) return platform::WallpaperStyle::kStretched;
  return platform::WallpaperStyle::kCentred;
}

// A name's base name without folder or extension; never empty, "." or "..".
std::string BareTitle(const std::string& name) {
  const std::string title = base::ReplacePathParts(name.c_str(), "", "", nullptr, "");
  return title.empty() || title == "." || title == ".." ? "wallpaper" : title;
}

bool CopyDiskFile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (platform::ReadFileBytes(from, &bytes) != 0) return false;
  platform::AtomicFileWriter writer;
  if (!writer.Open(to)) return false;
  writer.Write(bytes.data(), bytes.size());
  return writer.Commit();
}

// The file to show: SRC itself, its copy under NAME's title, or a store
// picture written as a BMP under NAME's (or SRC's) title, all in the
// wallpaper folder. None when the copy or the picture could not be made.
std::optional<std::string> PictureFile(const std::string& src, const std::string* name) {
  const bool on_disk = platform::FileExists(src);
  if (on_disk && !name) return src;
  const std::optional<std::string> folder = platform::WallpaperFolder();
  if (!folder) return std::nullopt;
  if (on_disk) {
    const std::string extension = base::ReplacePathParts(src.c_str(), "", "", "", nullptr);
    const std::string copy = *folder + "/" + BareTitle(*name) + extension;
    if (!CopyDiskFile(src, copy)) return std::nullopt;
    return copy;
  }
  const std::string base_name = base::ReplacePathParts(src.c_str(), nullptr, nullptr, nullptr, "");
  base::Ref<graphics::Surface> picture =
      LoadImageByName(script::Context().script_store, base_name, false, false);
  const std::string bmp = *folder + "/" + BareTitle(name ? *name : src) + ".bmp";
  if (!picture || !picture->SaveBmp(bmp.c_str())) return std::nullopt;
  return bmp;
}

// An empty SRC restores what the first change since the last restore found.
script::ScriptCommand* Wallpaper(GameCommand& c, GameScene&, script::ExprNode*) {
  const int32_t mode = c.GetParamIntDefault("MODE", 0);
  std::string src;
  if (!c.GetParamString("SRC", &src)) return c.NextCommand();
  platform::Wallpaper& desktop = WallpaperService();
  platform::WallpaperValues& saved = Context().system_state.saved_wallpaper;
  if (src.empty()) {
    if (saved != platform::WallpaperValues{}) desktop.Write(saved);
    saved = platform::WallpaperValues{};
    return c.NextCommand();
  }
  if (!desktop.Supported()) {
    base::DebugPrintf("SYSTEM WALLPAPER: not supported\n");
    return c.NextCommand();
  }
  if (saved == platform::WallpaperValues{}) saved = desktop.Read();
  std::string name;
  const bool named = c.GetParamString("NAME", &name) && !name.empty();
  platform::WallpaperValues values;
  values.style = desktop.StyleValue(StyleOf(mode));
  if (std::optional<std::string> file = PictureFile(src, named ? &name : nullptr)) {
    values.picture = desktop.PictureValue(*file);
  }
  if (!desktop.Write(values)) base::DebugPrintf("SYSTEM WALLPAPER: the setting was not written\n");
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"SYSTEM WALLPAPER", script::kCmdSystem, kWallpaper, Wallpaper},
};

}  // namespace

CommandFamily WallpaperFamily() {
  return {"SYSTEM WALLPAPER", kCommandRows, {}};
}

}  // namespace vesqua::game
