// The SDL window's display: displays as drivers, their modes, and full
// screen as a borderless window over the whole display.
#include "platform/detail/sdl_window.h"
#include "platform/text_codec.h"

namespace vesqua::platform::detail {
namespace {

constexpr uint8_t kGuidTag[12] = {'v', 'e', 's', 'q', 'u', 'a', '-', 'd', 'i', 's', 'p', 0};

int32_t BitsOf(Uint32 format) {
  // A pixel of four bytes counts as 32 bits (SDL names X8R8G8B8 24-bit).
  if (SDL_BYTESPERPIXEL(format) == 4) return 32;
  const int bits = SDL_BITSPERPIXEL(format);
  return bits == 15 ? 16 : bits;
}

}  // namespace

DisplayGuid SdlDisplay::GuidOf(int display) {
  DisplayGuid guid{};
  for (int i = 0; i < 4; ++i) guid[i] = static_cast<uint8_t>(display >> (8 * i));
  std::copy(std::begin(kGuidTag), std::end(kGuidTag), guid.begin() + 4);
  return guid;
}

void SdlDisplay::EnumerateDrivers(const std::function<bool(const DisplayDriverInfo&)>& each) {
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    DisplayDriverInfo info;
    const char* name = SDL_GetDisplayName(i);
    info.description = Utf8ToCp932(name ? name : "display");
    info.name = "display" + std::to_string(i + 1);
    info.guid = GuidOf(i);
    info.monitor = i;
    if (!each(info)) return;
  }
}

int32_t SdlDisplay::Open(const DisplayGuid* display) {
  open_ = false;
  if (!window_->ok() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return kDisplayNoVideo;
  int index = 0;
  if (display) {
    if (!std::equal(std::begin(kGuidTag), std::end(kGuidTag), display->begin() + 4)) {
      return kDisplayInvalidParams;
    }
    for (int i = 3; i >= 0; --i) index = (index << 8) | (*display)[i];
  }
  if (index < 0 || index >= SDL_GetNumVideoDisplays()) return kDisplayInvalidParams;
  display_ = index;
  open_ = true;
  return kDisplayOk;
}

int32_t SdlDisplay::EnumerateModes(const std::function<bool(const DisplayMode&)>& each) {
  if (!open_) return kDisplayNotOpen;
  const int count = SDL_GetNumDisplayModes(display_);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display_, i, &m) != 0) continue;
    if (!each({m.w, m.h, BitsOf(m.format), m.refresh_rate})) break;
  }
  return kDisplayOk;
}

int32_t SdlDisplay::SetCooperativeLevel(bool exclusive_fullscreen) {
  if (!open_) return kDisplayNotOpen;
  // Giving up full-screen ownership puts the window back on the desktop.
  if (!exclusive_fullscreen) window_->LeaveFullscreen();
  return kDisplayOk;
}

// Full screen never changes the display's own mode: the picture is scaled
// onto the desktop as it is, so any listed mode can be shown.
int32_t SdlDisplay::SetDisplayMode(const DisplayMode&) {
  if (!open_) return kDisplayNotOpen;
  window_->EnterFullscreen(display_);
  return window_->Fullscreen() ? kDisplayOk : kDisplayFailed;
}

void SdlDisplay::RestoreDisplayMode() {
  window_->LeaveFullscreen();
}

IntRect SdlDisplay::WindowRect() {
  const IntRect outer = window_->OuterRect();
  if (!window_->Fullscreen()) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_->sdl_window(), &x, &y);
    frame_left_ = x - outer.left;
    frame_top_ = y - outer.top;
  }
  return outer;
}

IntRect SdlDisplay::ClientRect() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_->sdl_window(), &w, &h);
  return {0, 0, w, h};
}

IntRect SdlDisplay::ClientScreenRect() {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_->sdl_window(), &x, &y);
  SDL_GetWindowSize(window_->sdl_window(), &w, &h);
  return {x, y, x + w, y + h};
}

// Only the place matters: the window's size is fixed by the picture. The
// frame is measured when the rectangle was taken in window mode (a full
// screen window has none). Leaving full screen, SDL puts the window back
// where it was by itself; moving it then would race the window manager.
void SdlDisplay::PlaceWindow(const IntRect& rect) {
  if (window_->Fullscreen() || rect.Empty() || window_->TakeLeftFullscreen()) return;
  SDL_SetWindowPosition(window_->sdl_window(), rect.left + frame_left_, rect.top + frame_top_);
}

}  // namespace vesqua::platform::detail
