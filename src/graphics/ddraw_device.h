// The display device of a run: picks a display, lists its modes, settles the
// mode to use with its fallbacks and messages, switches between window and
// full screen, and owns the presentation surfaces. The picture itself never
// goes through it (the screen root copies to the window canvas); the device
// only owns the mode and full-screen state, over a platform DisplayBackend.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_backend.h"

namespace vesqua::graphics {

constexpr int kMaxDisplayModes = 1024;
constexpr int kMaxDisplayDrivers = 32;
constexpr size_t kDriverTextMax = 127;  // bytes of a driver's description or name

// One row of the driver table.
struct DisplayDriverRecord {
  std::string description;  // CP932, at most kDriverTextMax bytes
  std::string name;
  // Null for the primary display driver (record 0), else &guid_value.
  const platform::DisplayGuid* guid = nullptr;
  platform::DisplayGuid guid_value{};
  intptr_t monitor = 0;
};

// Picks a driver: gets the count and the table, answers -1 (the first) or an
// index below the count.
using DriverChooser = std::function<int(int count, const DisplayDriverRecord* drivers)>;

// Answers of FindDisplayMode.
enum DisplayModeMatch : int {
  kModeFound = 0,
  kModeOtherRefresh = 1,  // the size and depth exist, not at that refresh rate
  kModeOtherDepth = 2,    // the size exists only at another depth
  kModeNoSize = 3,
};

class DDrawDevice {
 public:
  DDrawDevice() = default;
  ~DDrawDevice() { ReleaseSurfaces(); }
  DDrawDevice(const DDrawDevice&) = delete;
  DDrawDevice& operator=(const DDrawDevice&) = delete;

  // Opens the display of `window` for a W x H picture at `bits_per_pixel`
  // (16, 24 or 32) in full screen or a window. A mode the display does not
  // list falls back to other depths, the default refresh rate or window
  // mode, with a box in full screen. 0 on success, else the failing code
  // (shown in a box); on a failure the window is put back as it was. The
  // backend must outlive the device. Without a window (the video system
  // did not start) kDisplayNoVideo; a depth other than 16, 24 or 32 or an
  // empty size kDisplayInvalidParams, both without a box.
  int32_t Init(platform::DisplayBackend* window, int32_t width, int32_t height,
               int32_t bits_per_pixel, bool fullscreen, const DriverChooser& chooser,
               int32_t refresh_rate);
  // Sets full screen or window mode at the stored size; 0 or the code.
  int32_t SetMode(bool fullscreen);
  // Switches to full screen (true) or window mode; a request for the mode in
  // force does nothing. A full-screen switch that fails ends in window mode.
  void ToggleFullscreen(bool to_fullscreen);
  // Fills the back buffer with a colour (0x00RRGGBB).
  void Clear(uint32_t colour);
  // Releases the clipper, the back buffer, the primary surface and the
  // display object, in this order.
  void ReleaseSurfaces();
  // Gives the desktop its own mode back (the run does it before deleting
  // the device).
  void RestoreDisplayMode();
  // Fills the driver table and selects the chooser's driver.
  void ChooseDriver(const DriverChooser& chooser);
  // How the mode table holds W x H at that depth and refresh rate (0: any).
  int FindDisplayMode(int32_t width, int32_t height, int32_t bits_per_pixel,
                      int32_t refresh_rate) const;

  // 1 in window mode, 0 in full screen (1 before Init).
  bool Windowed() const { return windowed_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t BitsPerPixel() const { return bits_per_pixel_; }
  int32_t RefreshRate() const { return refresh_rate_; }
  // The screen root copies its tiles to the window only while this is set
  // (the fade clears it for its duration).
  bool CopyToWindow() const { return copy_to_window_; }
  void SetCopyToWindow(bool on) { copy_to_window_ = on; }
  bool HasBackBuffer() const { return back_.has_value(); }

  const std::vector<platform::DisplayMode>& Modes() const { return modes_; }
  const std::vector<DisplayDriverRecord>& Drivers() const { return drivers_; }
  // The selected driver's GUID, null for the primary.
  const platform::DisplayGuid* SelectedDriver() const { return selected_ ? &*selected_ : nullptr; }

 private:
  int32_t SetFullscreenMode();
  int32_t SetWindowMode();
  int32_t SetDisplayModeWithFallbacks();
  int32_t Fail(int32_t code, const char* message);
  int32_t EnsureOpen();
  void ReleaseFlipSurfaces();
  void TakeClientRects();
  void EnumerateModes();
  void ResolveMode(bool* fullscreen);

  platform::DisplayBackend* window_ = nullptr;
  std::optional<platform::DisplaySurface> primary_;
  std::optional<platform::DisplaySurface> back_;
  bool clipper_ = false;
  bool windowed_ = true;
  platform::IntRect client_rect_;
  platform::IntRect client_screen_rect_;
  platform::IntRect saved_window_rect_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bits_per_pixel_ = 0;
  int32_t refresh_rate_ = 0;
  bool copy_to_window_ = true;

  std::vector<platform::DisplayMode> modes_;
  std::vector<DisplayDriverRecord> drivers_;
  std::optional<platform::DisplayGuid> selected_;
};

// Formats a message printf-style, shows it in a box captioned
// "DirectDraw Initialize" and answers `code`.
int32_t DDrawErrorBox(int32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The display generation present: 0x800 once the platform's display layer
// is built in (whether the display opens is the device's business).
uint32_t DirectXVersion();

}  // namespace vesqua::graphics
