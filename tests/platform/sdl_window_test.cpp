// The SDL game window under SDL's dummy video driver: the presented frame
// against the canvas, the dirty upload, events, the menu bar, full screen,
// message boxes and dialogs drawn and answered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/box_hooks.h"
#include "platform/context.h"
#include "platform/detail/window_test_hooks.h"
#include "platform/fiber.h"
#include "platform/gui_test_hooks.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/screen_message_box.h"
#include "platform/window.h"
#include "test_support.h"

namespace vesqua::platform {
namespace {

using detail::ObserveFrames;
using detail::PushHostEvent;

struct Frame {
  std::vector<uint8_t> bgrx;
  int w = 0;
  int h = 0;
  const uint8_t* At(int x, int y) const { return &bgrx[(static_cast<size_t>(y) * w + x) * 4]; }
};

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Hooks().Configure(nullptr, nullptr);
  }
  void TearDown() override {
    Hooks().Configure(nullptr, nullptr);
    SetMessageBoxSink(nullptr);
  }

  std::unique_ptr<Window> Make(int32_t w, int32_t h, Menu* menu = nullptr) {
    WindowParams params;
    params.title = "表示テスト";
    params.width = w;
    params.height = h;
    params.menu = menu;
    std::unique_ptr<Window> window;
    EXPECT_EQ(CreateWindow("sdl", params, &window), kDisplayOk);
    if (window) {
      ObserveFrames(*window, [this](const std::vector<uint8_t>& bgrx, int fw, int fh) {
        last_.bgrx = bgrx;
        last_.w = fw;
        last_.h = fh;
        ++frames_;
      });
    }
    return window;
  }

  // Every event the window has queued, in order.
  static std::vector<WindowEvent> Drain(Window& window) {
    std::vector<WindowEvent> events;
    WindowEvent e;
    while (window.Events().Poll(&e)) events.push_back(e);
    return events;
  }

  Frame last_;
  int frames_ = 0;
  std::vector<WindowEvent> more_events_;
};

// A pattern with a random fourth byte, which the screen must ignore.
std::vector<uint8_t> Pattern(int w, int h, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
  for (auto& b : p) b = static_cast<uint8_t>(random());
  return p;
}

void ExpectFrameShowsCanvas(const Frame& frame, const WindowCanvas& canvas, int top) {
  ASSERT_GE(frame.h, top + canvas.Height());
  int mismatches = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const uint8_t* shown = frame.At(x, y + top);
      const uint8_t* want = canvas.PixelAt(x, y);
      if (shown[0] != want[0] || shown[1] != want[1] || shown[2] != want[2]) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(SdlWindowTest, PresentedFrameEqualsTheCanvasAndOnlyTheChangeIsUploaded) {
  std::unique_ptr<Window> window = Make(160, 120);
  ASSERT_TRUE(window);
  WindowCanvas& canvas = window->Canvas();
  // Strips of 8 rows, alternately stored top-down and bottom-up.
  const std::vector<uint8_t> picture = Pattern(160, 120, 1);
  for (int y = 0; y < 120; y += 8) {
    const uint8_t* top = &picture[static_cast<size_t>(y) * 160 * 4];
    if ((y / 8) % 2 == 0) {
      canvas.CopyStrip(0, y, 160, 8, top, 160 * 4);
    } else {
      std::vector<uint8_t> flipped(160 * 4 * 8);
      for (int r = 0; r < 8; ++r) {
        std::copy_n(top + static_cast<size_t>(r) * 640, 640, &flipped[(7 - r) * 640]);
      }
      canvas.CopyStrip(0, y, 160, 8, &flipped[7 * 640], -640);
    }
  }
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      ASSERT_EQ(std::memcmp(canvas.PixelAt(x, y), &picture[(y * 160 + x) * 4], 4), 0);
    }
  }
  canvas.Present();
  ExpectFrameShowsCanvas(last_, canvas, 0);
  EXPECT_EQ(window->Stats().last_upload, (IntRect{0, 0, 160, 120}));

  const uint64_t before = window->Stats().uploaded_pixels;
  const std::vector<uint8_t> patch = Pattern(10, 6, 2);
  canvas.CopyStrip(5, 7, 10, 6, patch.data(), 40);
  canvas.CopyStrip(100, 90, 10, 6, patch.data(), 40);
  canvas.Present();
  EXPECT_EQ(window->Stats().last_upload, (IntRect{5, 7, 110, 96}));
  EXPECT_EQ(window->Stats().uploaded_pixels - before, 105u * 89u);
  ExpectFrameShowsCanvas(last_, canvas, 0);
  canvas.Present();  // nothing changed: nothing uploaded, the frame still shows
  EXPECT_EQ(window->Stats().uploaded_pixels - before, 105u * 89u);
  ExpectFrameShowsCanvas(last_, canvas, 0);
}

}  // namespace
}  // namespace vesqua::platform

namespace vesqua::platform {
namespace {

// Pixels of a frame region that are not the canvas background colour.
int InkIn(const Frame& f, int x0, int y0, int x1, int y1) {
  int ink = 0;
  for (int y = std::max(0, y0); y < std::min(f.h, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(f.w, x1); ++x) {
      const uint8_t* p = f.At(x, y);
      ink += p[0] < 128 && p[1] < 128 && p[2] < 128;
    }
  }
  return ink;
}

// Fills the canvas white so that dark glyph pixels stand out.
void White(Window& window) {
  window.Canvas().Fill({0, 0, window.Canvas().Width(), window.Canvas().Height()}, 0xFFFFFF);
  window.Canvas().Present();
}

TEST_F(SdlWindowTest, AJapaneseBoxIsDrawnAnsweredFromTheListAndLogged) {
  test::TempDir dir;
  const std::string log = dir.Path("box.log");
  Hooks().Configure("no,yes", log.c_str());
  InstallScreenMessageBoxes();
  std::unique_ptr<Window> window = Make(320, 240);
  ASSERT_TRUE(window);
  White(*window);

  // The same box with two different texts: the glyphs differ where CP932
  // characters are drawn (a missing font would draw the same fallback).
  std::vector<Frame> shown;
  ObserveFrames(*window, [&](const std::vector<uint8_t>& bgrx, int w, int h) {
    shown.push_back({bgrx, w, h});
  });
  EXPECT_EQ(MessageBox("あいうえお", "確認", MessageBoxButtons::kYesNo), kAnswerNo);
  ASSERT_GE(shown.size(), 3u);
  const Frame first = shown[shown.size() - 2];  // the last with the box; then it closes
  shown.clear();
  EXPECT_EQ(MessageBox("かきくけこ", "確認", MessageBoxButtons::kYesNo), kAnswerYes);
  ASSERT_GE(shown.size(), 3u);
  const Frame second = shown[shown.size() - 2];
  ASSERT_EQ(first.bgrx.size(), second.bgrx.size());
  // The box sits in the middle; its text row differs between the two.
  int differing = 0;
  for (int y = 60; y < 180; ++y) {
    for (int x = 40; x < 280; ++x)
      differing += std::memcmp(first.At(x, y), second.At(x, y), 3) != 0;
  }
  EXPECT_GT(differing, 40);
  EXPECT_GT(InkIn(first, 40, 60, 280, 180), 40);
  // With the box gone the picture shows again.
  ExpectFrameShowsCanvas(shown.back(), window->Canvas(), 0);

  // The list is used up: the default button, still logged.
  EXPECT_EQ(MessageBox("終了してもよろしいですか？", "終了", MessageBoxButtons::kYesNo,
                       MessageBoxIcon::kQuestion, 1),
            kAnswerNo);
  EXPECT_EQ(test::ReadHostFile(log), test::U8(u8"確認\tあいうえお\tno\n確認\tかきくけこ\tyes\n"
                                              u8"終了\t終了してもよろしいですか？\tno\n"));
}

TEST_F(SdlWindowTest, ABoxWithoutAGameWindowIsAnsweredInAWindowOfItsOwn) {
  test::TempDir dir;
  const std::string log = dir.Path("box.log");
  Hooks().Configure("retry", log.c_str());
  InstallScreenMessageBoxes();
  EXPECT_EQ(MessageBox("データがありません。\r\n再試行しますか？", "エラー",
                       MessageBoxButtons::kRetryCancel, MessageBoxIcon::kError),
            kAnswerRetry);
  EXPECT_EQ(test::ReadHostFile(log),
            test::U8(u8"エラー\tデータがありません。\\n再試行しますか？\tretry\n"));
}

// A dialog with an edit field and OK / Cancel, ended by keys.
struct InputDialog : DialogModel {
  InputDialog() {
    caption = "数値の入力";
    width = 220;
    height = 70;
    DialogControl edit;
    edit.id = 1026;
    edit.kind = DialogControlKind::kEdit;
    edit.rect = {10, 8, 210, 30};
    edit.text = "50";
    edit.digits_only = true;
    controls.push_back(edit);
    DialogControl ok;
    ok.id = kDialogOk;
    ok.kind = DialogControlKind::kButton;
    ok.rect = {30, 40, 100, 64};
    ok.text = "OK";
    controls.push_back(ok);
    DialogControl cancel = ok;
    cancel.id = kDialogCancel;
    cancel.rect = {120, 40, 190, 64};
    cancel.text = "ｷｬﾝｾﾙ";
    controls.push_back(cancel);
  }
  void OnOpen() override { opened = true; }
  bool opened = false;
};

TEST_F(SdlWindowTest, AModalDialogEndsOnOkAndOnCancelFromPushedEvents) {
  test::TempDir dir;
  const std::string log = dir.Path("box.log");
  Hooks().Configure(nullptr, log.c_str());
  std::unique_ptr<Window> window = Make(320, 240);
  ASSERT_TRUE(window);
  constexpr int kReturn = 40, kEscape = 41;  // USB usage ids, as SDL numbers scancodes
  struct Case {
    int scancode;
    int result;
    const char* logged;
  };
  for (const Case& c : {Case{kReturn, 0, "ok"}, Case{kEscape, -1, "cancel"}}) {
    InputDialog dialog;
    ASSERT_TRUE(
        PushHostEvent(*window, WindowEvent::Key(WindowEventKind::kKeyDown, 0, 0, c.scancode)));
    ASSERT_TRUE(
        PushHostEvent(*window, WindowEvent::Key(WindowEventKind::kKeyUp, 0, 0, c.scancode)));
    EXPECT_EQ(window->Dialogs().RunModal(dialog), c.result);
    EXPECT_TRUE(dialog.opened);
    EXPECT_TRUE(Drain(*window).empty());  // the keys were the dialog's
  }
  // A close request during a dialog waits until the dialog is over.
  InputDialog dialog;
  ASSERT_TRUE(PushHostEvent(*window, WindowEvent::Of(WindowEventKind::kCloseRequest)));
  ASSERT_TRUE(PushHostEvent(*window, WindowEvent::Key(WindowEventKind::kKeyDown, 0, 0, kEscape)));
  ASSERT_TRUE(PushHostEvent(*window, WindowEvent::Key(WindowEventKind::kKeyUp, 0, 0, kEscape)));
  EXPECT_EQ(window->Dialogs().RunModal(dialog), -1);
  std::vector<WindowEvent> after = Drain(*window);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front().kind, WindowEventKind::kCloseRequest);
  EXPECT_EQ(test::ReadHostFile(log), test::U8(u8"数値の入力\t\tok\n数値の入力\t\tcancel\n"
                                              u8"数値の入力\t\tcancel\n"));
}

TEST_F(SdlWindowTest, AScriptedDialogTakesTheTextAndIsShownOnce) {
  Hooks().Configure("text:123", nullptr);
  std::unique_ptr<Window> window = Make(320, 240);
  ASSERT_TRUE(window);
  const int before = frames_;
  InputDialog dialog;
  EXPECT_EQ(window->Dialogs().RunModal(dialog), 0);
  EXPECT_EQ(dialog.Find(1026)->text, "123");
  EXPECT_GE(frames_ - before, 1);
}

}  // namespace
}  // namespace vesqua::platform

namespace vesqua::platform {
namespace {

Menu TestMenu() {
  return Menu({MenuItem::Popup(
      "システム", {MenuItem::Command("設定(&C)", 40031), MenuItem::Command("終了(&X)", 40000)})});
}

std::vector<WindowEvent> OfKind(const std::vector<WindowEvent>& events, WindowEventKind kind) {
  std::vector<WindowEvent> out;
  for (const WindowEvent& e : events) {
    if (e.kind == kind) out.push_back(e);
  }
  return out;
}

void Click(Window& window, int x, int y) {
  PushHostEvent(window, WindowEvent::Mouse(WindowEventKind::kMouseMove, x, y));
  PushHostEvent(window, WindowEvent::Mouse(WindowEventKind::kMouseDown, x, y));
  PushHostEvent(window, WindowEvent::Mouse(WindowEventKind::kMouseUp, x, y));
}

TEST_F(SdlWindowTest, HostEventsBecomeWindowEventsInGameCoordinates) {
  Menu menu = TestMenu();
  std::unique_ptr<Window> window = Make(200, 100, &menu);
  ASSERT_TRUE(window);
  window->Canvas().Present();
  const int bar = last_.h - 100;  // the menu bar above the picture
  ASSERT_GT(bar, 10);
  Drain(*window);
  ASSERT_TRUE(PushHostEvent(*window, WindowEvent::Text("あA")));
  ASSERT_TRUE(
      PushHostEvent(*window, WindowEvent::Mouse(WindowEventKind::kMouseMove, 50, bar + 30)));
  ASSERT_TRUE(PushHostEvent(
      *window, WindowEvent::Mouse(WindowEventKind::kMouseDown, 60, bar + 40, MouseButton::kRight)));
  ASSERT_TRUE(PushHostEvent(*window, WindowEvent::Key(WindowEventKind::kKeyDown, 0, kModAlt, 40)));
  ASSERT_TRUE(
      PushHostEvent(*window, WindowEvent::Key(WindowEventKind::kKeyDown, 0, kModControl, 29)));
  ASSERT_TRUE(PushHostEvent(*window, WindowEvent::Of(WindowEventKind::kExpose)));
  ASSERT_TRUE(PushHostEvent(*window, WindowEvent::Of(WindowEventKind::kCloseRequest)));
  std::vector<WindowEvent> seen;
  window->Events().SetTap([&](const WindowEvent& e) { seen.push_back(e); });
  const int frames_before = frames_;
  const std::vector<WindowEvent> events = Drain(*window);
  EXPECT_GT(frames_, frames_before);      // the expose painted the window again
  EXPECT_EQ(seen.size(), events.size());  // the tap saw each event handed out

  const auto text = OfKind(events, WindowEventKind::kText);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].text, "あA");
  const auto moves = OfKind(events, WindowEventKind::kMouseMove);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().x, 50);
  EXPECT_EQ(moves.back().y, 30);
  const auto downs = OfKind(events, WindowEventKind::kMouseDown);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].button, MouseButton::kRight);
  EXPECT_EQ(downs[0].y, 40);
  const auto keys = OfKind(events, WindowEventKind::kKeyDown);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, kKeyEnter);  // Alt+Enter
  EXPECT_EQ(keys[0].modifiers, kModAlt);
  EXPECT_EQ(keys[0].scancode, 40);
  EXPECT_EQ(keys[1].modifiers, kModControl);
  EXPECT_EQ(OfKind(events, WindowEventKind::kExpose).size(), 1u);
  EXPECT_EQ(OfKind(events, WindowEventKind::kCloseRequest).size(), 1u);
  int32_t gx = 0, gy = 0;
  window->ToGame(0, 0, &gx, &gy);
  EXPECT_EQ(gy, -bar);  // the menu bar lies above the picture
}

TEST_F(SdlWindowTest, ChoosingAMenuItemGivesItsCommandAndGrayedItemsGiveNone) {
  Menu menu = TestMenu();
  std::unique_ptr<Window> window = Make(320, 240, &menu);
  ASSERT_TRUE(window);
  auto settle = [&] {
    for (int i = 0; i < 3; ++i) {
      Drain(*window);
      window->Canvas().Present();
    }
  };
  auto choose = [&] {
    settle();
    Click(*window, 24, 10);  // the first menu of the bar
    settle();
    // Its first item, just below the bar.
    const int bar = last_.h - 240;
    Click(*window, 40, bar + 15);
    std::vector<WindowEvent> events;
    for (int i = 0; i < 3; ++i) {
      std::vector<WindowEvent> more = Drain(*window);
      events.insert(events.end(), more.begin(), more.end());
      window->Canvas().Present();
    }
    more_events_ = Drain(*window);
    events.insert(events.end(), more_events_.begin(), more_events_.end());
    return events;
  };
  std::vector<WindowEvent> events = choose();
  const auto commands = OfKind(events, WindowEventKind::kCommand);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].command, 40031);
  EXPECT_TRUE(OfKind(events, WindowEventKind::kMouseDown).empty());  // the clicks were the menu's

  menu.SetEnabled(40031, false);
  EXPECT_TRUE(OfKind(choose(), WindowEventKind::kCommand).empty());
}

// Fonts built on their own thread while start-up goes on draw the bar as
// fonts built in place do, once they are there; a reset waits for them.
TEST_F(SdlWindowTest, TheBarWaitsForFontsPreparedMeanwhile) {
  auto bar_pixels = [&](bool prepared) {
    Context().Reset();
    if (prepared) {
      PrepareWindowFonts();
      PrepareWindowFonts();  // once
    }
    Menu menu = TestMenu();
    std::unique_ptr<Window> window = Make(320, 240, &menu);
    window->Canvas().Present();  // with or without the bar
    GuiTextWidth("終了");        // the fonts are there from here on
    window->Canvas().Present();
    const int bar = last_.h - 240;
    EXPECT_GT(bar, 0);
    return std::vector<uint8_t>(last_.bgrx.begin(), last_.bgrx.begin() + bar * last_.w * 4);
  };
  const std::vector<uint8_t> in_place = bar_pixels(false);
  EXPECT_EQ(bar_pixels(true), in_place);
  Context().Reset();
  PrepareWindowFonts();
  Context().Reset();
}

TEST_F(SdlWindowTest, FullScreenScalesThePictureAndShowsTheBarAtTheTop) {
  Menu menu = TestMenu();
  std::unique_ptr<Window> window = Make(640, 400, &menu);
  ASSERT_TRUE(window);
  DisplayBackend& display = window->Display();
  ASSERT_EQ(display.Open(nullptr), kDisplayOk);
  ASSERT_EQ(display.SetCooperativeLevel(true), kDisplayOk);
  ASSERT_EQ(display.SetDisplayMode({640, 400, 32, 0}), kDisplayOk);
  EXPECT_TRUE(window->Fullscreen());
  const std::vector<uint8_t> picture = Pattern(640, 400, 3);
  window->Canvas().CopyStrip(0, 0, 640, 400, picture.data(), 640 * 4);
  window->Canvas().Present();
  // The dummy desktop is 1024 x 768: 1.6 times, 64 rows of margin above
  // and below.
  ASSERT_EQ(last_.w, 1024);
  ASSERT_EQ(last_.h, 768);
  for (int cy = 0; cy < 400; cy += 37) {
    for (int cx = 0; cx < 640; cx += 41) {
      const uint8_t* shown =
          last_.At(static_cast<int>((cx + 0.5) * 1.6), 64 + static_cast<int>((cy + 0.5) * 1.6));
      ASSERT_EQ(std::memcmp(shown, window->Canvas().PixelAt(cx, cy), 3), 0) << cx << "," << cy;
    }
  }
  EXPECT_EQ(std::memcmp(last_.At(500, 10), "\0\0\0", 3), 0);  // the margin is black
  struct Point {
    int32_t wx, wy, gx, gy;
  };
  for (const Point& p : {Point{0, 64, 0, 0}, Point{1023, 703, 639, 399}, Point{512, 0, 320, -40},
                         Point{1, 767, 0, 439}}) {
    int32_t gx = 0, gy = 0;
    window->ToGame(p.wx, p.wy, &gx, &gy);
    EXPECT_EQ(gx, p.gx);
    EXPECT_EQ(gy, p.gy);
  }
  // The bar shows while the pointer is at the top and goes when it leaves.
  PushHostEvent(*window, WindowEvent::Mouse(WindowEventKind::kMouseMove, 500, 1));
  Drain(*window);
  window->Canvas().Present();
  EXPECT_NE(std::memcmp(last_.At(500, 10), "\0\0\0", 3), 0);
  PushHostEvent(*window, WindowEvent::Mouse(WindowEventKind::kMouseMove, 500, 300));
  Drain(*window);
  window->Canvas().Present();
  EXPECT_EQ(std::memcmp(last_.At(500, 10), "\0\0\0", 3), 0);

  display.SetCooperativeLevel(false);
  EXPECT_FALSE(window->Fullscreen());
  window->Canvas().Present();
  EXPECT_EQ(last_.w, 640);
}

}  // namespace
}  // namespace vesqua::platform

namespace vesqua::platform {
namespace {

// What a script fiber does: makes the window (and so the GUI font atlas),
// runs a dialog and shows a box, all on a fiber's smallest stack.
struct FiberRun {
  Fiber* main = nullptr;
  Fiber* self = nullptr;
  int dialog_result = 99;
  MessageBoxAnswer box = kAnswerOk;
  static void Entry(void* data) {
    auto* run = static_cast<FiberRun*>(data);
    {
      WindowParams params;
      params.width = 320;
      params.height = 240;
      std::unique_ptr<Window> window;
      if (CreateWindow("sdl", params, &window) == kDisplayOk) {
        InputDialog dialog;
        PushHostEvent(*window, WindowEvent::Key(WindowEventKind::kKeyDown, 0, 0, 41));  // Escape
        PushHostEvent(*window, WindowEvent::Key(WindowEventKind::kKeyUp, 0, 0, 41));
        run->dialog_result = window->Dialogs().RunModal(dialog);
        PushHostEvent(*window, WindowEvent::Key(WindowEventKind::kKeyDown, 0, 0, 41));
        PushHostEvent(*window, WindowEvent::Key(WindowEventKind::kKeyUp, 0, 0, 41));
        run->box = MessageBox("セーブしました", "セーブ", MessageBoxButtons::kOkCancel);
      }
    }
    Fiber::SwitchAway(*run->self, *run->main);
  }
};

TEST_F(SdlWindowTest, DialogsAndBoxesRunOnAScriptFibersStack) {
  Context().Reset();  // the font atlas is built on the fiber
  Hooks().Configure(nullptr, nullptr);
  InstallScreenMessageBoxes();
  FiberRun run;
  std::unique_ptr<Fiber> main = Fiber::ForThread();
  std::unique_ptr<Fiber> fiber = Fiber::Create(FiberRun::Entry, &run);
  ASSERT_TRUE(fiber);
  run.main = main.get();
  run.self = fiber.get();
  Fiber::Switch(*main, *fiber);
  EXPECT_EQ(run.dialog_result, -1);
  EXPECT_EQ(run.box, kAnswerCancel);
}

}  // namespace
}  // namespace vesqua::platform
