// The display the game window lives on, as the display device drives it:
// the displays (drivers), their modes, the full-screen switch, the
// presentation surfaces and the window's own placement. Backends: the game
// window's SDL display, a null display for headless runs, and fakes in tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/int_rect.h"

namespace vesqua::platform {

// Results of the display calls (0 is success).
enum DisplayResult : int32_t {
  kDisplayOk = 0,
  kDisplayFailed = static_cast<int32_t>(0x8A570001),           // the host refused
  kDisplayNoVideo = static_cast<int32_t>(0x8A570002),          // no video system (or no window)
  kDisplayUnsupportedMode = static_cast<int32_t>(0x8A570003),  // the mode cannot be set
  kDisplayInvalidParams = static_cast<int32_t>(0x8A570004),
  kDisplayNotOpen = static_cast<int32_t>(0x8A570005),  // a call before Open or after Close
};

using DisplayGuid = std::array<uint8_t, 16>;

// One display as the driver list shows it.
struct DisplayDriverInfo {
  std::string description;  // CP932, shown in the driver chooser
  std::string name;         // CP932
  DisplayGuid guid{};       // identifies the display to Open
  intptr_t monitor = 0;     // the host's display number
};

struct DisplayMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits_per_pixel = 0;  // a 4-byte pixel counts as 32
  int32_t refresh_rate = 0;    // Hz; 0 unknown (the default)

  bool operator==(const DisplayMode&) const = default;
};

// The presentation surfaces the device makes. Nothing draws through them:
// they stand for the full-screen ownership and the window's present path.
enum class DisplaySurface : uint8_t {
  kPrimaryFlipChain,  // full screen: primary with one back buffer
  kBackBuffer,        // full screen: the chain's back buffer
  kPrimary,           // window mode: the primary
  kOffscreen,         // window mode: a plain surface of the mode's size
  kClipper,           // window mode: the clipper bound to the window
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  // Calls `each` for every display, the primary first, until it answers
  // false.
  virtual void EnumerateDrivers(const std::function<bool(const DisplayDriverInfo&)>& each) = 0;
  // Opens the display object for a display (null: the primary).
  virtual int32_t Open(const DisplayGuid* display) = 0;
  // Closes it; harmless when not open.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Calls `each` for every mode of the open display until it answers false.
  virtual int32_t EnumerateModes(const std::function<bool(const DisplayMode&)>& each) = 0;

  // Full-screen ownership of the display (true) or a window among others.
  virtual int32_t SetCooperativeLevel(bool exclusive_fullscreen) = 0;
  // Shows the game full screen in `mode` (after exclusive ownership).
  virtual int32_t SetDisplayMode(const DisplayMode& mode) = 0;
  // Gives the desktop its own mode back.
  virtual void RestoreDisplayMode() = 0;

  // Makes one presentation surface (kOffscreen at width x height).
  virtual int32_t CreateSurface(DisplaySurface surface, int32_t width, int32_t height) = 0;
  virtual void ReleaseSurface(DisplaySurface surface) = 0;
  // Fills a surface with a colour (0x00RRGGBB).
  virtual int32_t FillSurface(DisplaySurface surface, uint32_t colour) = 0;

  // The window: its frame style saved and put back, the borderless style of
  // full screen, and its outer rectangle in screen coordinates.
  virtual void SaveWindowStyle() = 0;
  virtual void RestoreWindowStyle() = 0;
  virtual void SetPopupStyle() = 0;
  virtual IntRect WindowRect() = 0;
  // The client area, in client and in screen coordinates.
  virtual IntRect ClientRect() = 0;
  virtual IntRect ClientScreenRect() = 0;
  // Places the window's outer rectangle (not topmost, shown).
  virtual void PlaceWindow(const IntRect& rect) = 0;
};

}  // namespace vesqua::platform
