// The desktop's background picture: its setting read, changed and put back
// through the desktop's own settings service. A desktop without one this
// layer knows is "not supported" and is never changed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vesqua::platform {

// The setting's values as the desktop holds them (its own texts, so what
// was read is written back unchanged). None: not read, or not to write.
struct WallpaperValues {
  std::optional<std::string> picture;  // the picture's address
  std::optional<std::string> style;    // how it covers the screen

  bool operator==(const WallpaperValues&) const = default;
};

enum class WallpaperStyle { kCentred, kTiled, kStretched };

class Wallpaper {
 public:
  virtual ~Wallpaper() = default;
  // True when the desktop has a background setting this service changes.
  virtual bool Supported() = 0;
  // The values set now; one that cannot be read is none.
  virtual WallpaperValues Read() = 0;
  // Writes each value that is set; false when one could not be written.
  virtual bool Write(const WallpaperValues& values) = 0;
  // The value that shows a picture file (an engine path, made absolute) and
  // the value of a style.
  virtual std::string PictureValue(std::string_view engine_path) = 0;
  virtual std::string StyleValue(WallpaperStyle style) = 0;
};

// By name: "gsettings" (GNOME's org.gnome.desktop.background, picture-uri
// and picture-options, through the gsettings program) or "null" (never
// supported); null for any other name.
std::unique_ptr<Wallpaper> MakeWallpaper(std::string_view name);

// The folder (an engine path) pictures set as the wallpaper are written
// into, made when missing: $XDG_DATA_HOME/vesqua/wallpaper, else
// $HOME/.local/share/vesqua/wallpaper. None when neither variable is set
// or the folder cannot be made.
std::optional<std::string> WallpaperFolder();

}  // namespace vesqua::platform
