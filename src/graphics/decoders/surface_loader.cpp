// The loaders that turn picture bytes or store entries into surfaces.
#include "graphics/decoders/surface_loader.h"

#include <memory>

#include "base/exception_handle.h"
#include "graphics/decoders/jpeg_decoder.h"

namespace vesqua::graphics {
namespace {

struct Releaser {
  void operator()(Surface* s) const { s->Release(); }
};
using HeldSurface = std::unique_ptr<Surface, Releaser>;

}  // namespace

Surface* LoadSurfaceArchive_Dx(base::Archive* store, const char* name) {
  HeldSurface surface(CreateSurface(32));
  if (!surface || !surface->Load(store, name)) {
    VESQUA_THROW("LoadSurfaceArchive_Dx: file not found '%s'.\n", name ? name : "");
  }
  return surface.release();
}

Surface* LoadPictureSurface(const uint8_t* data, size_t size) {
  DibBlock dib = LoadJpegMemory(data, size);
  return SurfaceFromDib(dib);
}

Surface* SurfaceFromDib(const DibBlock& dib) {
  if (!dib) return nullptr;
  HeldSurface surface(CreateSurface(32));
  if (!surface || !surface->LoadDib(dib.data(), dib.size(), nullptr, 0)) return nullptr;
  return surface.release();
}

}  // namespace vesqua::graphics
