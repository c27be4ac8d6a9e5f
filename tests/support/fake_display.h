// A display backend for tests: a list of modes, chosen calls that fail, and
// a log of every call the device made.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/display_backend.h"

namespace vesqua::test {

class FakeDisplay : public platform::DisplayBackend {
 public:
  FakeDisplay();

  // What the display offers.
  std::vector<platform::DisplayDriverInfo> drivers;
  std::vector<platform::DisplayMode> modes;
  // SetDisplayMode refuses the modes this answers true for.
  std::function<bool(const platform::DisplayMode&)> refuse_mode;
  // Calls that fail, by their log name without arguments ("Open",
  // "Exclusive", "Normal", "Create PrimaryFlipChain", ...), with the code.
  std::map<std::string, int32_t> failures;
  platform::IntRect window_rect{100, 50, 908, 700};

  // The calls made, in order ("SetDisplayMode 640x480x32@0", ...).
  std::vector<std::string> calls;
  // The calls whose name begins with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const;

  bool open = false;
  bool fullscreen = false;  // a display mode is set

  void EnumerateDrivers(const std::function<bool(const platform::DisplayDriverInfo&)>&) override;
  int32_t Open(const platform::DisplayGuid* display) override;
  void Close() override;
  bool IsOpen() const override { return open; }
  int32_t EnumerateModes(const std::function<bool(const platform::DisplayMode&)>& each) override;
  int32_t SetCooperativeLevel(bool exclusive_fullscreen) override;
  int32_t SetDisplayMode(const platform::DisplayMode& mode) override;
  void RestoreDisplayMode() override;
  int32_t CreateSurface(platform::DisplaySurface surface, int32_t width, int32_t height) override;
  void ReleaseSurface(platform::DisplaySurface surface) override;
  int32_t FillSurface(platform::DisplaySurface surface, uint32_t colour) override;
  void SaveWindowStyle() override { Log("SaveWindowStyle"); }
  void RestoreWindowStyle() override { Log("RestoreWindowStyle"); }
  void SetPopupStyle() override { Log("SetPopupStyle"); }
  platform::IntRect WindowRect() override { return window_rect; }
  platform::IntRect ClientRect() override;
  platform::IntRect ClientScreenRect() override;
  void PlaceWindow(const platform::IntRect& rect) override;

 private:
  int32_t Log(const std::string& name, const std::string& args = "");
};

// "WxHxB@R" for a mode, as the log writes it.
std::string ModeText(const platform::DisplayMode& mode);

}  // namespace vesqua::test
