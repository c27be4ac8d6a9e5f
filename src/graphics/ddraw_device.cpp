// The display device: driver and mode tables, the mode resolution with its
// fallbacks, and the window / full-screen switch over the display backend.
#include "graphics/ddraw_device.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/message_box.h"
#include "platform/text_codec.h"

namespace vesqua::graphics {
namespace {

using platform::DisplaySurface;

// Opens the display through the backend, fits the wanted mode to the listed ones and creates the
// surfaces for it. Init runs the whole path: driver choice, Open, EnumerateModes, ResolveMode,
// then SetMode. primary_, back_ and clipper_ record what has been created, so a release after a
// half-finished switch frees just that. SetMode does not drop the surfaces of the mode before, so
// ToggleFullscreen releases them first. Most failures go through Fail, which also closes the
// display; EnsureOpen opens it again at the next SetMode.
constexpr const char* kFallbackCaption = "DirectDraw 初期化";

void FallbackBox(const char* text) {
  platform::MessageBox(text, kFallbackCaption);
}

// The depths Init tries for a requested depth, in order.
std::vector<int32_t> InitDepthOrder(int32_t requested) {
  // The requested depth stands first, so ResolveMode goes on from index 1. An empty answer is how
  // Init refuses a depth.
  switch (requested) {
    case 16: return {16, 32, 24};
    case 32: return {32, 24, 16};
    case 24: return {24, 32, 16};
  }
  return {};
}

// The depths SetMode tries when the display refuses a mode, in order.
std::vector<int32_t> SetModeDepthOrder(int32_t depth) {
  // Differs from Init's order for 16 bits, where 24 is tried before 32.
  switch (depth) {
    case 16: return {16, 24, 32};
    case 24: return {24, 32, 16};
    case 32: return {32, 24, 16};
  }
  return {};
}

// The number in the text tells which depth was asked for: 1 for 16 bits, 2 for 32 and 3 for the
// rest.
const char* WindowModeMessage(int32_t requested) {
  switch (requested) {
    case 16: return "ウィンドウモードに変更します(1)。";
    case 32: return "ウィンドウモードに変更します(2)。";
    default: return "ウィンドウモードに変更します(3)。";
  }
}

std::string DriverText(const std::string& text) {
  return text.substr(0, platform::Cp932CutLength(text, kDriverTextMax));
}

}  // namespace

int32_t DDrawErrorBox(int32_t code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
  // second pass.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte is for the terminator, which lands on the string's own closing null. When
  // formatting fails, n is negative and the box text stays empty.
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  platform::MessageBox(text, "DirectDraw Initialize");
  return code;
}

uint32_t DirectXVersion() {
  return 0x800;
}

// Releases before the box is shown, so no surface is held while it waits. The code passes through
// for the caller to return.
int32_t DDrawDevice::Fail(int32_t code, const char* message) {
  ReleaseSurfaces();
  return DDrawErrorBox(code, "%s", message);
}

void DDrawDevice::ChooseDriver(const DriverChooser& chooser) {
  drivers_.clear();
  window_->EnumerateDrivers([&](const platform::DisplayDriverInfo& info) {
    if (drivers_.size() >= static_cast<size_t>(kMaxDisplayDrivers)) return false;
    DisplayDriverRecord record;
    record.description = DriverText(info.description);
    record.name = DriverText(info.name);
    record.guid_value = info.guid;
    record.monitor = info.monitor;
    drivers_.push_back(record);
    return true;
  });
  // The guid pointers are set once the table stops moving.
  for (size_t i = 1; i < drivers_.size(); ++i) drivers_[i].guid = &drivers_[i].guid_value;
  selected_.reset();
  if (drivers_.empty() || !chooser) return;
  int chosen = chooser(static_cast<int>(drivers_.size()), drivers_.data());
  // Anything but a valid index takes the first driver, as -1 does.
  if (chosen < 0 || chosen >= static_cast<int>(drivers_.size())) chosen = 0;
  // Record 0 has no guid, so picking it leaves selected_ empty, which means the primary display.
  // The value is copied, so refilling the table does not touch the selection.
  if (drivers_[chosen].guid) selected_ = *drivers_[chosen].guid;
}

void DDrawDevice::EnumerateModes() {
  modes_.clear();
  window_->EnumerateModes([&](const platform::DisplayMode& mode) {
    if (modes_.size() >= static_cast<size_t>(kMaxDisplayModes)) return false;
    modes_.push_back(mode);
    return true;
  });
}

// Keeps the closest match while it looks for an exact one. Asked for 32 bits at 75 Hz with 32 bits
// at 60 Hz and then 16 bits at 60 Hz listed for the size, the first row gives kModeOtherRefresh
// and std::min stops the second from turning it into kModeOtherDepth.
int DDrawDevice::FindDisplayMode(int32_t width, int32_t height, int32_t bits_per_pixel,
                                 int32_t refresh_rate) const {
  int best = kModeNoSize;
  for (const platform::DisplayMode& m : modes_) {
    if (m.width != width || m.height != height) continue;
    if (m.bits_per_pixel != bits_per_pixel) {
      best = std::min(best, static_cast<int>(kModeOtherDepth));
    } else if (refresh_rate == 0 || m.refresh_rate == refresh_rate) {
      return kModeFound;
    } else {
      best = kModeOtherRefresh;
    }
  }
  return best;
}

// Settles the depth and refresh rate for the stored size, or falls back to
// window mode; the boxes appear only when full screen was asked for.
void DDrawDevice::ResolveMode(bool* fullscreen) {
  const int32_t requested = bits_per_pixel_;
  const std::vector<int32_t> depths = InitDepthOrder(requested);
  size_t next_depth = 1;
  // Ends because each retry uses something up: a rate of 0 cannot lead to kModeOtherRefresh again,
  // and each depth is tried once. A request for 16 bits where the size is listed only at 24 goes
  // through 16 and 32 and is found at 24.
  for (;;) {
    switch (FindDisplayMode(width_, height_, bits_per_pixel_, refresh_rate_)) {
      case kModeFound: return;
      case kModeOtherRefresh:
        refresh_rate_ = 0;
        if (*fullscreen) FallbackBox("リフレッシュレートをデフォルトに変更します。");
        break;
      case kModeOtherDepth:
        if (next_depth < depths.size()) {
          bits_per_pixel_ = depths[next_depth++];
          break;
        }
        if (*fullscreen) FallbackBox(WindowModeMessage(requested));
        // Window mode goes back to the depth asked for, not the last one tried.
        bits_per_pixel_ = requested;
        *fullscreen = false;
        return;
      default:
        if (*fullscreen) FallbackBox("ウィンドウモードに変更します(4)。");
        *fullscreen = false;
        return;
    }
  }
}

int32_t DDrawDevice::Init(platform::DisplayBackend* window, int32_t width, int32_t height,
                          int32_t bits_per_pixel, bool fullscreen, const DriverChooser& chooser,
                          int32_t refresh_rate) {
  // Comes before window_ is replaced, so that the backend of an earlier Init is the one closed.
  ReleaseSurfaces();
  if (!window) return platform::kDisplayNoVideo;
  if (InitDepthOrder(bits_per_pixel).empty() || width <= 0 || height <= 0) {
    return platform::kDisplayInvalidParams;
  }
  window_ = window;
  // Saved before the popup style can be set, as a failed Init and the way back from full screen
  // both restore it.
  window_->SaveWindowStyle();
  // Without a chooser, a driver picked by an earlier Init must not carry over into Open.
  selected_.reset();
  if (chooser) ChooseDriver(chooser);
  if (int32_t code = window_->Open(SelectedDriver()); code != platform::kDisplayOk) {
    return Fail(code, "DirectX 7 がインストールされていません。");
  }
  EnumerateModes();
  width_ = width;
  height_ = height;
  bits_per_pixel_ = bits_per_pixel;
  refresh_rate_ = refresh_rate;
  ResolveMode(&fullscreen);
  if (int32_t code = SetMode(fullscreen); code != platform::kDisplayOk) {
    ReleaseSurfaces();
    window_->RestoreWindowStyle();
    // SetFullscreenMode and SetWindowMode store this rectangle before their first step that can
    // fail.
    window_->PlaceWindow(saved_window_rect_);
    return code;
  }
  return platform::kDisplayOk;
}

void DDrawDevice::TakeClientRects() {
  client_rect_ = window_->ClientRect();
  client_screen_rect_ = window_->ClientScreenRect();
}

// A failed step releases the display object with the surfaces; the next
// switch opens it again instead of working on nothing.
int32_t DDrawDevice::EnsureOpen() {
  if (window_->IsOpen()) return platform::kDisplayOk;
  return window_->Open(SelectedDriver());
}

int32_t DDrawDevice::SetMode(bool fullscreen) {
  if (!window_) return platform::kDisplayNotOpen;
  if (int32_t code = EnsureOpen(); code != platform::kDisplayOk) {
    return Fail(code, "DirectX 7 がインストールされていません。");
  }
  return fullscreen ? SetFullscreenMode() : SetWindowMode();
}

int32_t DDrawDevice::SetDisplayModeWithFallbacks() {
  std::vector<int32_t> depths = SetModeDepthOrder(bits_per_pixel_);
  if (depths.empty()) depths = {bits_per_pixel_};  // another depth: one try only
  int32_t code = platform::kDisplayUnsupportedMode;
  for (int32_t depth : depths) {
    code = window_->SetDisplayMode({width_, height_, depth, refresh_rate_});
    if (code == platform::kDisplayOk) {
      // Records the depth the display accepted, so BitsPerPixel answers the one in force. When all
      // are refused the stored depth stays and the last code is returned.
      bits_per_pixel_ = depth;
      return code;
    }
  }
  return code;
}

int32_t DDrawDevice::SetFullscreenMode() {
  windowed_ = false;
  window_->SetPopupStyle();
  saved_window_rect_ = window_->WindowRect();
  TakeClientRects();
  if (int32_t code = window_->SetCooperativeLevel(true); code != platform::kDisplayOk) {
    return Fail(code, "SetCooperativeLevel FAILED");
  }
  if (int32_t code = SetDisplayModeWithFallbacks(); code != platform::kDisplayOk) {
    // Unlike the other failures here, a refused mode leaves the display open, so ToggleFullscreen
    // can go on to window mode with it.
    window_->SetCooperativeLevel(false);
    return DDrawErrorBox(code, "%s", "フルスクリーンに設定できませんでした。");
  }
  // Taken again, as the mode change can alter the client area.
  TakeClientRects();
  if (int32_t code = window_->CreateSurface(DisplaySurface::kPrimaryFlipChain, 0, 0);
      code != platform::kDisplayOk) {
    return Fail(code, "CreateSurface FAILED");
  }
  // Recorded at once, so that Fail in the next step releases the chain.
  primary_ = DisplaySurface::kPrimaryFlipChain;
  if (int32_t code = window_->CreateSurface(DisplaySurface::kBackBuffer, 0, 0);
      code != platform::kDisplayOk) {
    return Fail(code, "GetAttachedSurface FAILED");
  }
  back_ = DisplaySurface::kBackBuffer;
  return platform::kDisplayOk;
}

int32_t DDrawDevice::SetWindowMode() {
  windowed_ = true;
  saved_window_rect_ = window_->WindowRect();
  if (int32_t code = window_->SetCooperativeLevel(false); code != platform::kDisplayOk) {
    return Fail(code, "SetCooperativeLevel FAILED");
  }
  TakeClientRects();
  if (int32_t code = window_->CreateSurface(DisplaySurface::kPrimary, 0, 0);
      code != platform::kDisplayOk) {
    return Fail(code, "CreateSurface FAILED");
  }
  primary_ = DisplaySurface::kPrimary;
  // The back buffer has the picture's size, whatever the size of the window.
  if (int32_t code = window_->CreateSurface(DisplaySurface::kOffscreen, width_, height_);
      code != platform::kDisplayOk) {
    return Fail(code, "CreateSurface2 FAILED");
  }
  back_ = DisplaySurface::kOffscreen;
  if (int32_t code = window_->CreateSurface(DisplaySurface::kClipper, 0, 0);
      code != platform::kDisplayOk) {
    return Fail(code, "CreateClipper FAILED");
  }
  clipper_ = true;
  return platform::kDisplayOk;
}

// Releases the back buffer and the primary surface for a switch; the
// window-mode clipper goes with them, as a new one is made on the way back.
void DDrawDevice::ReleaseFlipSurfaces() {
  if (clipper_) window_->ReleaseSurface(DisplaySurface::kClipper);
  if (back_) window_->ReleaseSurface(*back_);
  if (primary_) window_->ReleaseSurface(*primary_);
  // Cleared so that a second release finds nothing to do.
  clipper_ = false;
  back_.reset();
  primary_.reset();
}

void DDrawDevice::ToggleFullscreen(bool to_fullscreen) {
  // Compares the request with the mode in force: with windowed_ true, a request for window mode
  // gives false == false and returns.
  if (!window_ || to_fullscreen == !windowed_) return;
  if (to_fullscreen) {
    saved_window_rect_ = window_->WindowRect();
    const platform::IntRect window_rect = saved_window_rect_;
    if (window_->IsOpen()) window_->SetCooperativeLevel(false);
    ReleaseFlipSurfaces();
    window_->SetPopupStyle();
    if (SetMode(true) == platform::kDisplayOk) return;
    // SetMode took the full-screen rectangle; the window goes back where it was.
    saved_window_rect_ = window_rect;
  }
  // Reached by a request for window mode and by a full-screen switch that failed. The display may
  // be closed by then, hence the test.
  if (window_->IsOpen()) window_->SetCooperativeLevel(false);
  ReleaseFlipSurfaces();
  window_->RestoreWindowStyle();
  // Placed before SetMode, because SetWindowMode reads the window and client rectangles anew.
  window_->PlaceWindow(saved_window_rect_);
  SetMode(false);
}

void DDrawDevice::Clear(uint32_t colour) {
  if (window_ && back_) window_->FillSurface(*back_, colour);
}

void DDrawDevice::RestoreDisplayMode() {
  if (window_ && window_->IsOpen()) window_->RestoreDisplayMode();
}

void DDrawDevice::ReleaseSurfaces() {
  if (!window_) return;
  ReleaseFlipSurfaces();
  // Closed after its surfaces are gone. window_ is kept, so a later SetMode can open the display
  // again.
  window_->Close();
}

}  // namespace vesqua::graphics
