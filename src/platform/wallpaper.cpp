// The wallpaper services: GNOME's settings through gsettings, and none.
#include "platform/wallpaper.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/child_process.h"
#include "platform/host_file.h"
#include "platform/text_codec.h"

namespace vesqua::platform {
namespace {

constexpr const char* kSchema = "org.gnome.desktop.background";
constexpr const char* kPictureKey = "picture-uri";
constexpr const char* kStyleKey = "picture-options";

// Bytes a file address keeps as they are; every other byte is %XX.
bool UriSafe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

// Escapes byte by byte, so a UTF-8 character of several bytes becomes several escapes: a blank
// (0x20) gives %20, and the bytes C3 A9 give %C3%A9. A single quote becomes %27, which
// PictureValue relies on when it puts quotes around the result.
std::string FileUri(const std::string& host_path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char c : host_path) {
    // A plain char may be negative for bytes from 0x80 up; unsigned keeps both digit indexes
    // within 0..15.
    const auto b = static_cast<unsigned char>(c);
    if (UriSafe(b)) {
      uri += c;
    } else {
      uri += '%';
      uri += kDigits[b >> 4];
      uri += kDigits[b & 15];
    }
  }
  return uri;
}

// A file address has no current folder to start from, so a relative path is joined to the one in
// force at the time of the call.
std::string AbsoluteHostPath(const std::string& host_path) {
  if (!host_path.empty() && host_path[0] == '/') return host_path;
  std::vector<char> folder(4096);
  if (!getcwd(folder.data(), folder.size())) return host_path;
  return std::string(folder.data()) + "/" + host_path;
}

// Keeps no state: reading and writing each run the gsettings program anew. Values stay in its own
// text form, quotes included, so what Read returns can go straight back through Write.
class GsettingsWallpaper final : public Wallpaper {
 public:
  bool Supported() override { return Get(kPictureKey).has_value(); }
  WallpaperValues Read() override { return WallpaperValues{Get(kPictureKey), Get(kStyleKey)}; }
  bool Write(const WallpaperValues& values) override {
    bool ok = true;
    // Set stands before "&& ok" so that it runs even after an earlier failure: when the style
    // fails, the picture is still tried and the answer is false. With neither value set, nothing
    // runs and the answer is true.
    if (values.style) ok = Set(kStyleKey, *values.style) && ok;
    if (values.picture) ok = Set(kPictureKey, *values.picture) && ok;
    return ok;
  }
  std::string PictureValue(std::string_view engine_path) override {
    // A file that is not found still gets an address, made from the engine path converted to
    // UTF-8.
    const std::optional<std::string> host = FindHostPath(engine_path, PathKind::kFile);
    // The address is a string value: quoted, with nothing left to escape.
    return "'" + FileUri(AbsoluteHostPath(host ? *host : Cp932ToUtf8(engine_path))) + "'";
  }
  std::string StyleValue(WallpaperStyle style) override {
    switch (style) {
      case WallpaperStyle::kTiled: return "'wallpaper'";
      case WallpaperStyle::kStretched: return "'stretched'";
      default: return "'centered'";
    }
  }

 private:
  // None when the program could not be run or ended with a non-zero code. The line end it prints
  // after the value is trimmed, since it is no part of the setting.
  static std::optional<std::string> Get(const char* key) {
    std::optional<ProgramResult> r = RunProgram({"gsettings", "get", kSchema, key});
    if (!r || r->exit_code != 0) return std::nullopt;
    while (!r->out.empty() && (r->out.back() == '\n' || r->out.back() == '\r')) r->out.pop_back();
    return r->out;
  }
  static bool Set(const char* key, const std::string& value) {
    std::optional<ProgramResult> r = RunProgram({"gsettings", "set", kSchema, key, value});
    return r && r->exit_code == 0;
  }
};

class NullWallpaper final : public Wallpaper {
 public:
  bool Supported() override { return false; }
  WallpaperValues Read() override { return {}; }
  bool Write(const WallpaperValues&) override { return false; }
  std::string PictureValue(std::string_view) override { return {}; }
  std::string StyleValue(WallpaperStyle) override { return {}; }
};

}  // namespace

std::unique_ptr<Wallpaper> MakeWallpaper(std::string_view name) {
  if (name == "gsettings") return std::make_unique<GsettingsWallpaper>();
  if (name == "null") return std::make_unique<NullWallpaper>();
  return nullptr;
}

std::optional<std::string> WallpaperFolder() {
  std::string base;
  // An empty or relative value counts as unset and falls through to HOME, whose value must also
  // start with a slash.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return std::nullopt;
  }
  // Environment values are host text, while CreateFolders and the callers take an engine path,
  // hence CP932.
  const std::string folder = Utf8ToCp932(base + "/vesqua/wallpaper");
  if (!CreateFolders(folder)) return std::nullopt;
  return folder;
}

}  // namespace vesqua::platform
