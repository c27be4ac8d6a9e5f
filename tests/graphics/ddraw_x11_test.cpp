// The display device and the game window on a real X server (Xvfb): the
// screenshot of the window's inside equals the canvas, and Alt+Enter typed
// through xdotool goes to full screen and back, geometry checked by xdotool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "graphics/ddraw_device.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "test_support.h"

namespace vesqua::graphics {
namespace {

constexpr const char* kInside = "VESQUA_INSIDE_XVFB";
constexpr int kWidth = 320;
constexpr int kHeight = 240;

std::string Tool(const std::vector<std::string>& argv) {
  const test::CommandResult r = test::RunCommand(argv);
  EXPECT_EQ(r.exit_code, 0) << argv[0] << ": " << r.err;
  return r.out;
}

// "x y w h" of an X window, from xdotool.
std::vector<int> Geometry(const std::string& id) {
  const std::string out = Tool({"xdotool", "getwindowgeometry", "--shell", id});
  auto value = [&](const char* key) {
    const size_t at = out.find(std::string(key) + "=");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::strlen(key) + 1);
  };
  return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

// Pumps the window's events for a while; Alt+Enter switches the device,
// typed text is collected.
void Pump(platform::Window& window, DDrawDevice& device, int ms, std::string* typed = nullptr) {
  const uint32_t start = platform::HostClock().Milliseconds();
  while (platform::HostClock().Milliseconds() - start < static_cast<uint32_t>(ms)) {
    platform::WindowEvent e;
    while (window.Events().Poll(&e)) {
      if (e.kind == platform::WindowEventKind::kKeyDown && e.key == platform::kKeyEnter &&
          (e.modifiers & platform::kModAlt) && !e.repeat) {
        device.ToggleFullscreen(device.Windowed());
      }
      if (e.kind == platform::WindowEventKind::kExpose) window.Canvas().Present();
      if (e.kind == platform::WindowEventKind::kText && typed) *typed += e.text;
    }
    window.Canvas().Present();
    platform::HostClock().Sleep(10);
  }
}

TEST(DDrawX11, TheWindowShowsTheFrameAndAltEnterSwitchesFullScreen) {
  if (!std::getenv(kInside)) {
    for (const char* tool : {"xvfb-run", "xdotool", "import", "convert", "evilwm"}) {
      if (!test::HaveProgram(tool)) GTEST_SKIP() << tool << " is missing";
    }
    // This test again, inside a fresh X server of its own with a window
    // manager (full screen is a request to it).
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The X11 session's own libraries (D-Bus, the GL driver, unloaded by
    // then) keep memory to the end; the leak check of our code is the
    // dummy-driver tests'.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asan_options =
        std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
    const test::CommandResult r =
        test::RunCommand({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "sh", "-c",
                          "evilwm -fn cursor >/dev/null 2>&1 & sleep 0.3; exec \"$@\"", "sh", "env",
                          std::string(kInside) + "=1", "SDL_VIDEODRIVER=x11", "LC_ALL=C.UTF-8",
                          asan_options, self, "--gtest_filter=DDrawX11.*"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return;
  }
  platform::WindowParams params;
  params.title = "vesqua-x11-check";
  params.width = kWidth;
  params.height = kHeight;
  std::unique_ptr<platform::Window> window;
  ASSERT_EQ(platform::CreateWindow("sdl", params, &window), platform::kDisplayOk);
  DDrawDevice device;
  ASSERT_EQ(device.Init(&window->Display(), kWidth, kHeight, 32, false, nullptr, 0), 0);
  std::mt19937 random(5);
  std::vector<uint8_t> picture(kWidth * kHeight * 4);
  for (auto& b : picture) b = static_cast<uint8_t>(random());
  window->Canvas().CopyStrip(0, 0, kWidth, kHeight, picture.data(), kWidth * 4);
  Pump(*window, device, 300);

  const std::string id = Tool({"xdotool", "search", "--sync", "--name", "vesqua-x11-check"});
  const std::string window_id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(window_id.empty());
  test::TempDir dir;
  Tool({"import", "-window", window_id, dir.Path("shot.png")});
  const std::string rgb = Tool({"convert", dir.Path("shot.png"), "-depth", "8", "rgb:-"});
  ASSERT_EQ(rgb.size(), size_t{kWidth} * kHeight * 3);
  int mismatches = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const uint8_t* want = window->Canvas().Pixels() + i * 4;
    for (int k = 0; k < 3; ++k) {
      mismatches += static_cast<uint8_t>(rgb[i * 3 + k]) != want[2 - k];
    }
  }
  EXPECT_EQ(mismatches, 0);

  const std::vector<int> windowed = Geometry(window_id);
  EXPECT_EQ(windowed[2], kWidth);
  EXPECT_EQ(windowed[3], kHeight);
  Tool({"xdotool", "windowfocus", "--sync", window_id});

  // Typed text arrives as CP932, also characters no key of the layout has
  // (xdotool maps each to a spare key for a moment, so it types in the
  // background while the window reads its events, as text from an input
  // method would come).
  std::string typed;
  Tool({"sh", "-c", "xdotool type --delay 200 \"$0\" >/dev/null 2>&1 &", test::U8(u8"aあ表")});
  Pump(*window, device, 2000, &typed);
  EXPECT_EQ(typed, "aあ表");

  Tool({"xdotool", "key", "--clearmodifiers", "alt+Return"});
  Pump(*window, device, 500);
  EXPECT_FALSE(device.Windowed());
  EXPECT_EQ(Geometry(window_id), (std::vector<int>{0, 0, 1024, 768}));

  Tool({"xdotool", "key", "--clearmodifiers", "alt+Return"});
  Pump(*window, device, 500);
  EXPECT_TRUE(device.Windowed());
  EXPECT_EQ(Geometry(window_id), windowed);  // the same place and size as before
}

}  // namespace
}  // namespace vesqua::graphics
