// Pictures by file name: the extension picks the decoder.
#include "graphics/picture_loader.h"

#include <string_view>

#include "base/archive/store.h"
#include "graphics/decoders/surface_loader.h"
#include "graphics/decoders/tga_decoder.h"
#include "platform/text_codec.h"

namespace vesqua::graphics {
namespace {

enum class Kind { kJpeg, kTga, kTiff, kPng, kBmp, kByContent };

// The kind named by the extension after the last dot (a dot is never a
// trail byte, so the last one ends the base name).
Kind KindOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return Kind::kByContent;
  const std::string ext = platform::FoldAsciiCase(name.substr(dot + 1));
  if (ext == "JPG") return Kind::kJpeg;
  if (ext == "TGA") return Kind::kTga;
  if (ext == "TIF") return Kind::kTiff;
  if (ext == "PNG") return Kind::kPng;
  if (ext == "BMP") return Kind::kBmp;
  return Kind::kByContent;
}

}  // namespace

base::Ref<Surface> LoadPicture(base::Archive* store, const char* name) {
  if (!name) name = "";
  const Kind kind = KindOf(name);
  if (kind == Kind::kPng) return base::AdoptRef(LoadSurfaceArchive_Dx(store, name));
  if (kind == Kind::kByContent) {
    base::Ref<Surface> surface = base::AdoptRef(CreateSurface(32));
    return surface && surface->Load(store, name) ? surface : nullptr;
  }
  const base::Block entry = base::LoadArchiveEntry(store, name);
  switch (kind) {
    case Kind::kJpeg: return base::AdoptRef(LoadPictureSurface(entry.data(), entry.size()));
    case Kind::kTga:
      return base::AdoptRef(SurfaceFromDib(LoadTgaMemory(entry.data(), entry.size())));
    case Kind::kTiff: return base::AdoptRef(LoadTiffSurface(entry.data(), entry.size()));
    default: {
      base::Ref<Surface> surface = base::AdoptRef(CreateSurface(32));
      return surface && surface->LoadBmp(entry.data(), entry.size()) ? surface : nullptr;
    }
  }
}

}  // namespace vesqua::graphics
