// The loaders that turn picture bytes or store entries into surfaces.
#include "graphics/decoders/surface_loader.h"

#include "base/exception_handle.h"
#include "base/ref.h"
#include "graphics/decoders/jpeg_decoder.h"
#include "graphics/decoders/tiff_decoder.h"

namespace vesqua::graphics {
namespace {

// Makes the surface's pixels once the size is known.
uint8_t* BeginSurface(void* context, uint32_t width, uint32_t height, int64_t* stride) {
  auto* surface = static_cast<Surface*>(context);
  try {
    if (!surface->Create(static_cast<int32_t>(width), static_cast<int32_t>(height))) return nullptr;
  } catch (...) {
    return nullptr;  // runs inside the JPEG decode: nothing may escape
  }
  *stride = surface->Stride();
  return surface->PixelAt(0, 0);
}

}  // namespace

Surface* LoadSurfaceArchive_Dx(base::Archive* store, const char* name) {
  base::Ref<Surface> surface = base::AdoptRef(CreateSurface(32));
  if (!surface || !surface->Load(store, name)) {
    VESQUA_THROW("LoadSurfaceArchive_Dx: file not found '%s'.\n", name ? name : "");
  }
  return surface.release();
}

// The same pixels as LoadJpegMemory and LoadDib would give, decoded
// straight into the surface: a picture is not converted twice.
Surface* LoadPictureSurface(const uint8_t* data, size_t size) {
  base::Ref<Surface> surface = base::AdoptRef(CreateSurface(32));
  if (!surface || !DecodeJpegRows(data, size, {BeginSurface, surface.get(), true})) return nullptr;
  return surface.release();
}

// Strips straight into the surface; the other layouts through their DIB.
Surface* LoadTiffSurface(const uint8_t* data, size_t size) {
  base::Ref<Surface> surface = base::AdoptRef(CreateSurface(32));
  if (!surface) return nullptr;
  switch (DecodeTiffRows(data, size, {BeginSurface, surface.get(), true})) {
    case TiffRows::kDecoded: return surface.release();
    case TiffRows::kOtherLayout: return SurfaceFromDib(LoadTiffMemory(data, size));
    case TiffRows::kFailed: break;
  }
  return nullptr;
}

Surface* SurfaceFromDib(const DibBlock& dib) {
  if (!dib) return nullptr;
  base::Ref<Surface> surface = base::AdoptRef(CreateSurface(32));
  if (!surface || !surface->LoadDib(dib.data(), dib.size(), nullptr, 0)) return nullptr;
  return surface.release();
}

}  // namespace vesqua::graphics
