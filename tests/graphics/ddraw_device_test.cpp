// The display device over a fake display: mode lookup, the Init fallbacks
// with their boxes, the full-screen failure chains, the switch both ways and
// the driver choice.
#include "graphics/ddraw_device.h"

#include <gtest/gtest.h>

#include <set>

#include "fake_display.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace vesqua::graphics {
namespace {

using platform::DisplayMode;
using test::FakeDisplay;

// The caption tells the two kinds of box apart: under this one Init changes the requested mode and
// still answers 0, under kFailure it gives up and answers an error code.
constexpr const char* kFallback = "DirectDraw 初期化";
constexpr const char* kFailure = "DirectDraw Initialize";

// Caption and text together make a box; the defaulted comparison lets a test compare whole lists,
// so a missing, extra or reordered box fails it.
struct Box {
  std::string caption;
  std::string text;
  bool operator==(const Box&) const = default;
};

std::vector<Box> Boxes(const platform::ScopedMessageBoxScript& script) {
  std::vector<Box> out;
  for (const auto& r : script.Shown()) out.push_back({r.caption, r.text});
  return out;
}

// The lookup ranks its answers: no entry of that size, then size without the depth, then size and
// depth without the rate, then a full match. A requested rate of 0 accepts whatever rate is
// listed, so 640x480x32@0 is found although the list holds only 60 and 75. It does not work the
// other way: 1024x768 is listed with rate 0, and asking for 60 there gives kModeOtherRefresh.
TEST(DDrawDevice, FindDisplayModeRanksSizeDepthAndRefresh) {
  FakeDisplay display;
  display.modes = {{640, 480, 32, 60}, {640, 480, 32, 75}, {800, 600, 16, 60}, {1024, 768, 32, 0}};
  DDrawDevice device;
  // Init has to run first, because the lookup searches the modes it took from the display. Window
  // mode keeps the display mode out of this test.
  ASSERT_EQ(device.Init(&display, 640, 480, 32, false, nullptr, 0), 0);
  struct Case {
    int32_t w, h, b, r;
    int expected;
  };
  const Case cases[] = {
      {640, 480, 32, 0, kModeFound},         {640, 480, 32, 75, kModeFound},
      {640, 480, 32, 85, kModeOtherRefresh}, {800, 600, 32, 0, kModeOtherDepth},
      {800, 600, 16, 85, kModeOtherRefresh}, {800, 600, 16, 0, kModeFound},
      {320, 240, 32, 0, kModeNoSize},        {1024, 768, 32, 60, kModeOtherRefresh},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(device.FindDisplayMode(c.w, c.h, c.b, c.r), c.expected)
        << c.w << "x" << c.h << "x" << c.b << "@" << c.r;
  }
}

TEST(DDrawDevice, InitResolvesTheModeWithItsFallbacksAndBoxes) {
  struct Case {
    const char* name;
    std::vector<DisplayMode> modes;
    // What the caller asks for; the size is 800x600 in all rows, so only the mode list, depth,
    // rate and window flag vary.
    int32_t bits, refresh;
    bool fullscreen;
    std::vector<Box> boxes;
    bool windowed;
    // What the device reports afterwards. A full-screen depth fallback changes the depth (32
    // asked, 16 found, 16 reported), while ending in window mode keeps the requested depth and
    // reports rate 0.
    int32_t final_bits, final_refresh;
    // Empty in the rows that end as a window, since window mode must leave the desktop's display
    // mode alone.
    std::vector<std::string> set_mode_calls;
  };
  // The number in the window-mode text names the reason: 1, 2 and 3 stand for no usable depth when
  // 16, 32 or 24 was asked, and 4 for a missing size. An 8-bit entry does not count as a fallback
  // depth. The same lacks are silent when the caller asked for a window anyway.
  const std::vector<Case> cases = {
      {"depth fallback is silent",
       {{800, 600, 16, 60}},
       32,
       0,
       true,
       {},
       false,
       16,
       0,
       {"SetDisplayMode 800x600x16@0"}},
      {"unknown refresh rate",
       {{800, 600, 32, 60}},
       32,
       75,
       true,
       {{kFallback, "リフレッシュレートをデフォルトに変更します。"}},
       false,
       32,
       0,
       {"SetDisplayMode 800x600x32@0"}},
      {"known refresh rate",
       {{800, 600, 32, 60}, {800, 600, 32, 75}},
       32,
       75,
       true,
       {},
       false,
       32,
       75,
       {"SetDisplayMode 800x600x32@75"}},
      {"missing size",
       {{640, 480, 32, 60}},
       32,
       0,
       true,
       {{kFallback, "ウィンドウモードに変更します(4)。"}},
       true,
       32,
       0,
       {}},
      {"missing size in window mode", {{640, 480, 32, 60}}, 32, 0, false, {}, true, 32, 0, {}},
      {"no depth of 32",
       {{800, 600, 8, 60}},
       32,
       0,
       true,
       {{kFallback, "ウィンドウモードに変更します(2)。"}},
       true,
       32,
       0,
       {}},
      {"no depth of 16",
       {{800, 600, 8, 60}},
       16,
       0,
       true,
       {{kFallback, "ウィンドウモードに変更します(1)。"}},
       true,
       16,
       0,
       {}},
      {"no depth of 24",
       {{800, 600, 8, 60}},
       24,
       0,
       true,
       {{kFallback, "ウィンドウモードに変更します(3)。"}},
       true,
       24,
       0,
       {}},
      {"window mode keeps quiet",
       {{800, 600, 8, 60}, {800, 600, 32, 60}},
       32,
       75,
       false,
       {},
       true,
       32,
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScopedMessageBoxScript script;
    FakeDisplay display;
    display.modes = c.modes;
    DDrawDevice device;
    // The answer is 0 in all rows: a fallback is still a successful start, and only the boxes and
    // the final state show it.
    EXPECT_EQ(device.Init(&display, 800, 600, c.bits, c.fullscreen, nullptr, c.refresh), 0);
    EXPECT_EQ(Boxes(script), c.boxes);
    EXPECT_EQ(device.Windowed(), c.windowed);
    EXPECT_EQ(device.BitsPerPixel(), c.final_bits);
    EXPECT_EQ(device.RefreshRate(), c.final_refresh);
    EXPECT_EQ(display.Calls("SetDisplayMode"), c.set_mode_calls);
    EXPECT_TRUE(device.HasBackBuffer());
    // Window mode ends with the clipper, full screen with the flip chain.
    EXPECT_EQ(display.Calls("Create Clipper").size(), c.windowed ? 1u : 0u);
    EXPECT_EQ(display.Calls("Create PrimaryFlipChain").size(), c.windowed ? 0u : 1u);
  }
}

// The order of retries depends on the requested depth: 32 goes on to 24 and then 16, 24 goes on to
// 32 and then 16, and 16 goes on to 24. Init fails only after the last of them is refused.
TEST(DDrawDevice, RefusedDisplayModesTryTheOtherDepthsThenFail) {
  struct Case {
    int32_t bits;
    std::set<int32_t> refused;
    std::vector<std::string> tried;
    bool ok;
  };
  const Case cases[] = {
      {32, {32, 24}, {"800x600x32@0", "800x600x24@0", "800x600x16@0"}, true},
      {16, {16}, {"800x600x16@0", "800x600x24@0"}, true},
      {24, {24, 32, 16}, {"800x600x24@0", "800x600x32@0", "800x600x16@0"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    platform::ScopedMessageBoxScript script;
    FakeDisplay display;
    // Only the requested depth is listed, so the lookup succeeds and the retries seen here come
    // from the refusals alone. The other depths are tried without being in the list.
    display.modes = {{800, 600, c.bits, 0}};
    display.refuse_mode = [&](const DisplayMode& m) { return c.refused.count(m.bits_per_pixel); };
    DDrawDevice device;
    const int32_t code = device.Init(&display, 800, 600, c.bits, true, nullptr, 0);
    std::vector<std::string> tried;
    // The prefix "SetDisplayMode " is 15 characters long, so cutting it off leaves text such as
    // "800x600x24@0".
    for (const std::string& call : display.Calls("SetDisplayMode "))
      tried.push_back(call.substr(15));
    EXPECT_EQ(tried, c.tried);
    if (c.ok) {
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(script.Shown().empty());
      // The last mode tried is the accepted one. In "800x600x16@0" the depth is the two characters
      // from position 8, here 16.
      EXPECT_EQ(device.BitsPerPixel(), std::stoi(c.tried.back().substr(8, 2)));
      continue;
    }
    EXPECT_EQ(code, platform::kDisplayUnsupportedMode);
    EXPECT_EQ(Boxes(script),
              (std::vector<Box>{{kFailure, "フルスクリーンに設定できませんでした。"}}));
    // The window is put back as it was and nothing stays open.
    EXPECT_EQ(display.Calls("RestoreWindowStyle").size(), 1u);
    EXPECT_EQ(display.Calls("PlaceWindow"), std::vector<std::string>{"PlaceWindow 100,50,908,700"});
    EXPECT_FALSE(display.open);
    EXPECT_FALSE(device.HasBackBuffer());
  }
}

// One step of the fake display fails per row, named by the text the fake logs for it. The
// full-screen rows cover the exclusive level and the flip chain with its back buffer, the window
// rows the normal level, the two surfaces and the clipper.
TEST(DDrawDevice, EachFailingStepShowsItsBoxAndReturnsItsCode) {
  struct Case {
    const char* failing;
    bool fullscreen;
    const char* text;
  };
  const Case cases[] = {
      {"Open", true, "DirectX 7 がインストールされていません。"},
      {"Exclusive", true, "SetCooperativeLevel FAILED"},
      {"Create PrimaryFlipChain", true, "CreateSurface FAILED"},
      {"Create BackBuffer", true, "GetAttachedSurface FAILED"},
      {"Normal", false, "SetCooperativeLevel FAILED"},
      {"Create Primary", false, "CreateSurface FAILED"},
      {"Create Offscreen", false, "CreateSurface2 FAILED"},
      {"Create Clipper", false, "CreateClipper FAILED"},
  };
  // One code serves all rows, because Init must hand the failing step's own code back unchanged
  // instead of turning it into one of its own.
  const int32_t code = 0x12345;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    platform::ScopedMessageBoxScript script;
    FakeDisplay display;
    display.modes = {{640, 480, 32, 0}};
    display.failures[c.failing] = code;
    DDrawDevice device;
    EXPECT_EQ(device.Init(&display, 640, 480, 32, c.fullscreen, nullptr, 0), code);
    // Exactly one box is expected, so a failed step must end the chain and must not be reported a
    // second time on the way out.
    EXPECT_EQ(Boxes(script), (std::vector<Box>{{kFailure, c.text}}));
    EXPECT_FALSE(display.open);
    EXPECT_FALSE(device.HasBackBuffer());
    // A failed Open ends Init before the window needs restoring. A failure in a later step
    // restores the style once, in window mode as well as in full screen.
    const bool reached_set_mode = std::string(c.failing) != "Open";
    EXPECT_EQ(display.Calls("RestoreWindowStyle").size(), reached_set_mode ? 1u : 0u);
  }
}

// The argument names the wanted state and is not a flip, so asking for the state already held must
// not touch the display at all.
TEST(DDrawDevice, ToggleSwitchesOnlyWhenTheModeChangesAndFailsBackToWindowMode) {
  platform::ScopedMessageBoxScript script;
  FakeDisplay display;
  display.modes = {{640, 480, 32, 0}};
  DDrawDevice device;
  ASSERT_EQ(device.Init(&display, 640, 480, 32, false, nullptr, 0), 0);
  // Drops the calls Init made, so that an empty log below proves that the toggle did nothing.
  display.calls.clear();
  device.ToggleFullscreen(false);  // already a window
  EXPECT_TRUE(display.calls.empty());

  device.ToggleFullscreen(true);
  EXPECT_FALSE(device.Windowed());
  EXPECT_TRUE(display.fullscreen);
  display.calls.clear();
  device.ToggleFullscreen(true);  // already full screen
  EXPECT_TRUE(display.calls.empty());

  // If the device read the rectangle only on the way back, it would place the window at
  // 0,0,1024,768. The rectangle expected below shows that it is saved before going to full screen.
  display.window_rect = {0, 0, 1024, 768};  // what full screen looks like
  device.ToggleFullscreen(false);
  EXPECT_TRUE(device.Windowed());
  EXPECT_FALSE(display.fullscreen);
  EXPECT_EQ(display.Calls("PlaceWindow"), std::vector<std::string>{"PlaceWindow 100,50,908,700"});

  // A refused switch ends in window mode, placed where it was.
  display.refuse_mode = [](const DisplayMode&) { return true; };
  // A new rectangle shows that the place is saved again at each switch and is not kept from the
  // first one.
  display.window_rect = {10, 20, 30, 40};
  display.calls.clear();
  device.ToggleFullscreen(true);
  EXPECT_TRUE(device.Windowed());
  EXPECT_TRUE(device.HasBackBuffer());
  EXPECT_EQ(display.Calls("PlaceWindow"), std::vector<std::string>{"PlaceWindow 10,20,30,40"});
  // The fallback builds the window-mode surfaces anew, down to the clipper, so drawing can go on
  // after the refused switch.
  EXPECT_EQ(display.Calls("Create Clipper").size(), 1u);
  ASSERT_EQ(script.Shown().size(), 1u);
  EXPECT_EQ(script.Shown()[0].text, "フルスクリーンに設定できませんでした。");
}

TEST(DDrawDevice, AFailedStepThatClosedTheDisplayStillEndsInWindowMode) {
  platform::ScopedMessageBoxScript script;
  FakeDisplay display;
  display.modes = {{640, 480, 32, 0}};
  DDrawDevice device;
  ASSERT_EQ(device.Init(&display, 640, 480, 32, false, nullptr, 0), 0);
  // A failed Exclusive step closes the display, as the table of failing steps shows. Window mode
  // asks for Normal instead, so the way back can succeed while this failure stays set.
  display.failures["Exclusive"] = 7;
  device.ToggleFullscreen(true);
  EXPECT_TRUE(device.Windowed());
  EXPECT_TRUE(display.open);  // opened again for window mode
  EXPECT_TRUE(device.HasBackBuffer());
}

// Clear has to follow the mode: in a window it fills the offscreen surface, in full screen the
// back buffer of the flip chain. The colour is passed on as it is; 0x123456 is logged in decimal
// as 1193046.
TEST(DDrawDevice, ClearFillsTheBackBufferOfEitherMode) {
  FakeDisplay display;
  display.modes = {{640, 480, 32, 0}};
  DDrawDevice device;
  ASSERT_EQ(device.Init(&display, 640, 480, 32, false, nullptr, 0), 0);
  device.Clear(0);
  device.ToggleFullscreen(true);
  device.Clear(0x123456);
  EXPECT_EQ(display.Calls("Fill"),
            (std::vector<std::string>{"Fill Offscreen 0", "Fill BackBuffer 1193046"}));
  device.RestoreDisplayMode();
  EXPECT_FALSE(display.fullscreen);
}

TEST(DDrawDevice, TheChooserPicksTheDriverAndTheTableKeepsItsLimits) {
  FakeDisplay display;
  display.modes = {{640, 480, 32, 0}};
  display.drivers.clear();
  // More drivers than the table holds, so the count given to the chooser must stop at
  // kMaxDisplayDrivers.
  for (int i = 0; i < 40; ++i) {
    platform::DisplayDriverInfo d;
    d.description = std::string(126, 'a') + "表示";  // the pair would end past 127 bytes
    d.name = "display" + std::to_string(i);
    d.guid[0] = static_cast<uint8_t>(i);
    display.drivers.push_back(d);
  }
  struct Case {
    int answer;
    const char* opened;
  };
  // Answers 3 and 31 are table positions and open that driver. Negative answers and 32, the first
  // position past the table, fall back to the primary display, which is also what entry 0 stands
  // for.
  const Case cases[] = {{-1, "Open primary"}, {0, "Open primary"},  {3, "Open 3"},
                        {31, "Open 31"},      {32, "Open primary"}, {-7, "Open primary"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The fake is shared by the rows, so the log must be emptied or the Open of an earlier row
    // would be counted again.
    display.calls.clear();
    DDrawDevice device;
    int seen_count = 0;
    ASSERT_EQ(device.Init(
                  &display, 640, 480, 32, false,
                  [&](int count, const DisplayDriverRecord*) {
                    seen_count = count;
                    return c.answer;
                  },
                  0),
              0);
    EXPECT_EQ(seen_count, kMaxDisplayDrivers);
    EXPECT_EQ(display.Calls("Open"), std::vector<std::string>{c.opened});
    EXPECT_EQ(device.Drivers()[0].guid, nullptr);
    // The pointer leads into the record's own storage, so it is good only as long as the device's
    // table; entry 0 has a null pointer and means the primary display.
    EXPECT_EQ(device.Drivers()[1].guid, &device.Drivers()[1].guid_value);
    // The cut respects two-byte characters: 126 letters and one pair make 128 bytes, over the 127
    // that fit, so the whole pair is dropped and no half character remains.
    EXPECT_EQ(device.Drivers()[5].description, std::string(126, 'a'));
  }
}

TEST(DDrawDevice, TheModeTableHoldsAtMost1024Modes) {
  FakeDisplay display;
  for (int i = 0; i < 1100; ++i) display.modes.push_back({640 + i, 480, 32, 0});
  DDrawDevice device;
  ASSERT_EQ(device.Init(&display, 640, 480, 32, false, nullptr, 0), 0);
  EXPECT_EQ(device.Modes().size(), 1024u);
  // The widths run from 640 to 1739 and the table keeps the first 1024 of them, up to 1663. Width
  // 1690 was offered by the display but is not found.
  EXPECT_EQ(device.FindDisplayMode(640 + 1050, 480, 32, 0), kModeNoSize);
}

TEST(DDrawDevice, TheProbeAnswersEightTheCopyFlagStartsSetAndBadRequestsFail) {
  EXPECT_EQ(DirectXVersion(), 0x800u);
  DDrawDevice device;
  EXPECT_TRUE(device.CopyToWindow());
  EXPECT_TRUE(device.Windowed());
  // No window to open (the video system did not start) and bad requests.
  platform::ScopedMessageBoxScript script;
  // A null display gets its own code and is checked without being used. Like the bad requests
  // below it shows no box, as the last check confirms, so reporting it is left to the caller.
  EXPECT_EQ(device.Init(nullptr, 640, 480, 32, true, nullptr, 0), platform::kDisplayNoVideo);
  FakeDisplay display;
  // A depth of 8 is refused as a parameter, before the mode list matters; the width of 0 below is
  // refused the same way.
  EXPECT_EQ(device.Init(&display, 640, 480, 8, true, nullptr, 0), platform::kDisplayInvalidParams);
  EXPECT_EQ(device.Init(&display, 0, 480, 32, true, nullptr, 0), platform::kDisplayInvalidParams);
  EXPECT_TRUE(script.Shown().empty());
}

}  // namespace
}  // namespace vesqua::graphics

namespace vesqua::graphics {
namespace {

// The device over the real window's display, with the modes SDL's dummy
// driver reports (its one desktop mode, 1024 x 768 with 4-byte pixels).
TEST(DDrawDevice, OverTheWindowsDisplayWithTheModesSdlReports) {
  // SDL picks its video driver when video starts, so the variable has to be set before the first
  // window is created.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  platform::WindowParams params;
  std::unique_ptr<platform::Window> window;
  struct Case {
    int32_t w, h;
    bool fullscreen;
    bool windowed;
    size_t boxes;
  };
  // The single listed mode, 1024x768, allows full screen. 800x600 is not listed, so the
  // full-screen request ends as a window with one box, and the same size asked as a window shows
  // none.
  for (const Case& c : {Case{1024, 768, true, false, 0}, Case{800, 600, true, true, 1},
                        Case{800, 600, false, true, 0}}) {
    SCOPED_TRACE(c.w);
    params.width = c.w;
    params.height = c.h;
    // The window is declared outside the loop and the device inside it, so the old device is gone
    // before its window is replaced. The device keeps using the window's display after Init, as
    // the toggles below show.
    ASSERT_EQ(platform::CreateWindow("sdl", params, &window), platform::kDisplayOk);
    platform::ScopedMessageBoxScript script;
    DDrawDevice device;
    ASSERT_EQ(device.Init(&window->Display(), c.w, c.h, 32, c.fullscreen, nullptr, 0), 0);
    EXPECT_EQ(device.Windowed(), c.windowed);
    EXPECT_EQ(window->Fullscreen(), !c.windowed);
    EXPECT_EQ(script.Shown().size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(script.Shown()[0].text, "ウィンドウモードに変更します(4)。");
    }
    // Full screen and back by the switch, whatever the mode list says.
    device.ToggleFullscreen(true);
    EXPECT_TRUE(window->Fullscreen());
    device.ToggleFullscreen(false);
    EXPECT_FALSE(window->Fullscreen());
    EXPECT_TRUE(device.Windowed());
  }
}

}  // namespace
}  // namespace vesqua::graphics
