// "pic" commands: decode pictures through the engine's loaders.
#include <vector>

#include "base/archive/store.h"
#include "graphics/picture_loader.h"
#include "graphics/surface.h"
#include "platform/host_file.h"
#include "tool.h"

namespace vesqua::tool {
namespace {

// Decodes one picture from a store and saves it as a PNG. Decode opens the store, LoadPicture
// turns the entry into a surface, and SavePng writes that surface out; a step that fails ends the
// command with 1.
int Decode(const std::vector<std::string>& args) {
  const base::Ref<base::Archive> store = OpenStoreArgument(args[0]);
  if (!store) return 1;
  // Kept in the engine's encoding, which is also what PrintError expects.
  const std::string name = EngineText(args[1]);
  const base::Ref<graphics::Surface> surface = graphics::LoadPicture(store.get(), name.c_str());
  if (!surface) {
    PrintError("vesqua-tool: cannot decode picture '" + name + "'");
    return 1;
  }
  if (!SavePng(*surface, EngineText(args[2]))) {
    PrintError("vesqua-tool: cannot write '" + EngineText(args[2]) + "'");
    return 1;
  }
  return 0;
}

// With 3 as both limits, ToolMain lets through exactly the three arguments that Decode indexes
// unchecked.
const Command kPicCommands[] = {
    {"pic", "decode", "STORE NAME OUT.png",
     "decodes the picture entry by its extension (.jpg, .tga, .tif, .bmp; .png and "
     "others by content) into a 32-bit surface and writes it as an RGBA PNG "
     "(alpha = 255 - the transparency byte)",
     3, 3, Decode},
};

}  // namespace

std::span<const Command> PicCommands() {
  return kPicCommands;
}

}  // namespace vesqua::tool
