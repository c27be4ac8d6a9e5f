// The drawing context of an in-memory picture: what text drawing and the
// window copy draw through once a picture hands it out.
#pragma once

namespace vesqua::graphics {

class DibImage;

// A memory context that one picture at a time is selected into. It starts
// with nothing selected; a picture hands it out with GetDC, shared by every
// nested GetDC, and deletes it on the ReleaseDC that ends the last use.
class DeviceContext {
 public:
  DeviceContext() = default;
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // Selects `image` (null selects nothing); stores what was selected before
  // in *previous. False, with nothing changed, for a picture without pixels.
  bool SelectBitmap(DibImage* image, DibImage** previous);
  // The selected picture, or null. It is not owned.
  DibImage* Bitmap() const { return bitmap_; }

 private:
  DibImage* bitmap_ = nullptr;
};

}  // namespace vesqua::graphics
