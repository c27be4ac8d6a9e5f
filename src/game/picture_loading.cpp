// Pictures by base name.
#include "game/picture_loading.h"

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "game/context.h"
#include "graphics/picture_loader.h"

namespace vesqua::game {
namespace {

constexpr const char* kSource = "script/scr_gui";
// The longest file name a path buffer holds.
constexpr size_t kMaxFileName = 259;

[[noreturn]] void Fail(const char* format, const std::string& name) {
  throw base::ExceptionHandle(kSource, __LINE__).Format(0, nullptr, format, name.c_str());
}

}  // namespace

base::Ref<graphics::Surface> LoadImageByName(base::Archive* store, const std::string& base_name,
                                             bool no_throw, bool add_history) {
  static constexpr const char* kExtensions[] = {".jpg", ".tga", ".tif", ".png", ".bmp"};
  if (base_name.size() + 4 > kMaxFileName) {
    Fail("Script Error: file name too long '%s'.", base_name);
  }
  for (const char* extension : kExtensions) {
    std::string found;
    if (!base::FindDataFile(store, (base_name + extension).c_str(), &found)) continue;
    if (add_history) Options().AddPictureHistory(found);
    // The loader picks the decoder by the extension; a ".png" entry loads
    // by its content (a BMP stored so loads too) and raises its own error.
    base::Ref<graphics::Surface> surface = graphics::LoadPicture(store, found.c_str());
    if (surface) return surface;
    if (extension[1] == 'j') Fail("Script Error: JPEG decode error '%s'.", base_name);
    Fail("Script Error: file not found '%s'.", found);
  }
  if (no_throw) return nullptr;
  Fail("Script Error: file not found '%s'.", base_name);
}

}  // namespace vesqua::game
