// The test display backend.
#include "fake_display.h"

namespace vesqua::test {
namespace {

// Stands in for a display in memory, so device code can run without a screen. Calls that act on
// the display first add their text to calls, then look their name up in failures for the code to
// return, with kDisplayOk when there is no entry. Open, SetCooperativeLevel and SetDisplayMode
// update the open and fullscreen flags according to that code. PlaceWindow moves window_rect,
// which the rectangle queries read back; those queries and the enumerations leave no entry in the
// log.
const char* SurfaceName(platform::DisplaySurface surface) {
  switch (surface) {
    case platform::DisplaySurface::kPrimaryFlipChain: return "PrimaryFlipChain";
    case platform::DisplaySurface::kBackBuffer: return "BackBuffer";
    case platform::DisplaySurface::kPrimary: return "Primary";
    case platform::DisplaySurface::kOffscreen: return "Offscreen";
    case platform::DisplaySurface::kClipper: return "Clipper";
  }
  return "?";
}

}  // namespace

std::string ModeText(const platform::DisplayMode& m) {
  return std::to_string(m.width) + "x" + std::to_string(m.height) + "x" +
         std::to_string(m.bits_per_pixel) + "@" + std::to_string(m.refresh_rate);
}

FakeDisplay::FakeDisplay() {
  platform::DisplayDriverInfo primary;
  primary.description = "Primary";
  primary.name = "display";
  drivers.push_back(primary);
}

int32_t FakeDisplay::Log(const std::string& name, const std::string& args) {
  // The entry is written before the failure lookup, so a call that fails still shows in the log.
  calls.push_back(args.empty() ? name : name + " " + args);
  auto it = failures.find(name);
  return it == failures.end() ? platform::kDisplayOk : it->second;
}

std::vector<std::string> FakeDisplay::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  }
  return out;
}

void FakeDisplay::EnumerateDrivers(
    const std::function<bool(const platform::DisplayDriverInfo&)>& each) {
  for (const auto& d : drivers) {
    if (!each(d)) return;
  }
}

int32_t FakeDisplay::Open(const platform::DisplayGuid* display) {
  int32_t code = Log("Open", display ? std::to_string((*display)[0]) : "primary");
  // A failed Open also clears the flag if the display was open before.
  open = code == platform::kDisplayOk;
  return code;
}

void FakeDisplay::Close() {
  // Closing a display that is not open leaves no entry, so a test can count real closes.
  if (open) Log("Close");
  open = false;
}

int32_t FakeDisplay::EnumerateModes(const std::function<bool(const platform::DisplayMode&)>& each) {
  for (const auto& m : modes) {
    if (!each(m)) break;
  }
  return platform::kDisplayOk;
}

int32_t FakeDisplay::SetCooperativeLevel(bool exclusive) {
  int32_t code = Log(exclusive ? "Exclusive" : "Normal");
  if (!exclusive && code == platform::kDisplayOk) fullscreen = false;
  return code;
}

int32_t FakeDisplay::SetDisplayMode(const platform::DisplayMode& mode) {
  int32_t code = Log("SetDisplayMode", ModeText(mode));
  // A code from failures wins; refuse_mode is asked only when the call would otherwise succeed,
  // and may be empty. A refused mode leaves fullscreen as it was.
  if (code == platform::kDisplayOk && refuse_mode && refuse_mode(mode)) {
    code = platform::kDisplayUnsupportedMode;
  }
  if (code == platform::kDisplayOk) fullscreen = true;
  return code;
}

void FakeDisplay::RestoreDisplayMode() {
  Log("RestoreDisplayMode");
  fullscreen = false;
}

int32_t FakeDisplay::CreateSurface(platform::DisplaySurface surface, int32_t width,
                                   int32_t height) {
  std::string name = std::string("Create ") + SurfaceName(surface);
  // The size is left out when width is 0. The failure key never has it: "Create Offscreen 640x480"
  // is logged, but "Create Offscreen" is looked up.
  calls.push_back(width ? name + " " + std::to_string(width) + "x" + std::to_string(height) : name);
  auto it = failures.find(name);
  return it == failures.end() ? platform::kDisplayOk : it->second;
}

void FakeDisplay::ReleaseSurface(platform::DisplaySurface surface) {
  Log(std::string("Release ") + SurfaceName(surface));
}

int32_t FakeDisplay::FillSurface(platform::DisplaySurface surface, uint32_t colour) {
  return Log(std::string("Fill ") + SurfaceName(surface), std::to_string(colour));
}

platform::IntRect FakeDisplay::ClientRect() {
  return {0, 0, window_rect.Width(), window_rect.Height()};
}

platform::IntRect FakeDisplay::ClientScreenRect() {
  return window_rect;
}

void FakeDisplay::PlaceWindow(const platform::IntRect& r) {
  Log("PlaceWindow", std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                         std::to_string(r.right) + "," + std::to_string(r.bottom));
  window_rect = r;
}

}  // namespace vesqua::test
