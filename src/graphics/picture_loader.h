// The one front door for pictures by file name: the decoder is chosen by the
// name's extension, as the game's picture loader and the tool need it.
#pragma once

#include "base/ref.h"
#include "graphics/surface.h"

namespace vesqua::base {
class Archive;
}

namespace vesqua::graphics {

// Loads the store entry `name` into a new 32-bit surface by its extension
// (letter case ignored): ".jpg" JPEG, ".tga" TGA, ".tif" TIFF, ".bmp" BMP;
// ".png" through LoadSurfaceArchive_Dx, and any other name by its content
// (Load), so a BMP stored under ".png" loads too. Null when the entry does
// not decode. A missing entry raises the store's ExceptionHandle; a ".png"
// entry that does not load raises LoadSurfaceArchive_Dx's.
base::Ref<Surface> LoadPicture(base::Archive* store, const char* name);

}  // namespace vesqua::graphics
