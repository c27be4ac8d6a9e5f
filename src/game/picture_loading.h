// Pictures the game commands show, by base name: the extensions tried in
// order, the picture history, and the errors of a missing or damaged file.
#pragma once

#include <string>

#include "base/ref.h"
#include "graphics/surface.h"

namespace vesqua::base {
class Archive;
}

namespace vesqua::game {

// Loads `base_name` (no extension; a folder part allowed) from `store`
// trying ".jpg", ".tga", ".tif", ".png", ".bmp" in order, each through the
// data-file search path, and answers a new 32-bit surface (the caller's one
// reference). With `add_history` the file found goes to the picture
// history. A missing file answers null with `no_throw`, else raises
// "Script Error: file not found '%s'." with the base name. A file that is
// found and does not decode always raises: JPEG "Script Error: JPEG decode
// error '%s'." with the base name, PNG the picture loader's error, the
// others "Script Error: file not found '%s'." with the name found. A name
// longer than 259 bytes with its extension is refused.
base::Ref<graphics::Surface> LoadImageByName(base::Archive* store, const std::string& base_name,
                                             bool no_throw, bool add_history);

}  // namespace vesqua::game
