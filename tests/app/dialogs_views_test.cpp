// The dialog views in a real SDL window (SDL's dummy video driver): keys
// and typed text pushed as the host reports them take each dialog to OK
// and to Cancel, edits refuse what their field does not take, and every
// dialog is logged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "app/context.h"
#include "app/dialogs/debug_dialog.h"
#include "app/dialogs/driver_dialog.h"
#include "app/dialogs/input_dialog.h"
#include "app/dialogs/save_load_dialog.h"
#include "app/dialogs/settings_dialog.h"
#include "app/dialogs/variable_list_dialog.h"
#include "app/dialogs/version_dialog.h"
#include "game/save_data.h"
#include "platform/box_hooks.h"
#include "platform/context.h"
#include "platform/gui_test_hooks.h"
#include "platform/text_codec.h"
#include "platform/window.h"
#include "script/context.h"
#include "script/script_host.h"
#include "test_support.h"

namespace vesqua::app {
namespace {

using platform::WindowEvent;
using platform::WindowEventKind;

// A dialog text as the box log holds it: UTF-8, each CR LF written as the
// two characters "\n".
std::string Logged(const std::string& cp932) {
  std::string out;
  for (char c : platform::Cp932ToUtf8(cp932)) {
    if (c == '\n') out += "\\n";
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

// USB usage ids, as SDL numbers scancodes.
constexpr int kReturn = 40, kEscape = 41, kBackspace = 42, kEnd = 77;

class DialogViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::Hooks().Configure(nullptr, log_.c_str());
    platform::WindowParams params;
    params.width = 640;
    params.height = 480;
    ASSERT_EQ(platform::CreateWindow("sdl", params, &window_), platform::kDisplayOk);
    // The steps queued for the frame they are listed at.
    platform::ObserveGuiFrames(*window_, [this](int frame) {
      frames_seen_ = frame;
      auto it = steps_.find(frame);
      if (it == steps_.end()) return;
      for (const WindowEvent& e : it->second) platform::QueueHostEvent(*window_, e);
    });
  }
  void TearDown() override {
    window_.reset();
    platform::Context().Reset();
    script::Context().Reset();
    Context().Reset();
  }

  static std::vector<WindowEvent> Key(int scancode) {
    return {WindowEvent::Key(WindowEventKind::kKeyDown, 0, 0, scancode),
            WindowEvent::Key(WindowEventKind::kKeyUp, 0, 0, scancode)};
  }
  // Pushes the key now: the dialog about to open takes it.
  void PressNow(int scancode) {
    for (const WindowEvent& e : Key(scancode)) ASSERT_TRUE(platform::QueueHostEvent(*window_, e));
  }
  // Plays steps from the next frame drawn on, one every other frame.
  void Play(const std::vector<std::vector<WindowEvent>>& steps) {
    steps_.clear();
    for (size_t i = 0; i < steps.size(); ++i) {
      steps_[frames_seen_ + static_cast<int>(4 + 2 * i)] = steps[i];
    }
  }
  ModalRunner Run() { return ModalOver(&window_->Dialogs()); }
  std::string Log() const { return test::ReadHostFile(log_); }

  test::TempDir dir_;
  std::string log_ = dir_.Path("box.log");
  std::unique_ptr<platform::Window> window_;
  std::map<int, std::vector<WindowEvent>> steps_;  // by frame number
  int frames_seen_ = 0;
};

TEST_F(DialogViewsTest, EachDialogEndsOnOkAndOnCancel) {
  struct Case {
    const char* name;
    std::function<int(const ModalRunner&)> open;  // answers the result
    int ok;
    int cancel;
  };
  script::Context().globals.SetInt("@N", 4);
  const Case cases[] = {
      {"settings",
       [](const ModalRunner& run) {
         SettingsValues v;
         return RunSettingsDialog(run, &v, nullptr);
       },
       1, -1},
      {"number",
       [](const ModalRunner& run) {
         int32_t value = 0;
         return InputNum(run, "数値の入力", 50, &value) * 1000 + value;
       },
       script::kDialogOk * 1000 + 50, script::kDialogCancelled * 1000 + 50},
      {"text",
       [](const ModalRunner& run) {
         std::string text;
         return InputStr(run, "文字列の入力", "既定", &text) * 1000 +
                static_cast<int>(text == "既定");
       },
       script::kDialogOk * 1000 + 1, script::kDialogCancelled * 1000 + 1},
      {"version",
       [](const ModalRunner& run) {
         ShowVersionDialog(run, {"ゲーム", "1.0", "(C)"});
         return 0;
       },
       0, 0},
      {"debug",
       [](const ModalRunner& run) {
         OpenDebugDialog(run);
         return 0;
       },
       0, 0},
      {"variables",
       [](const ModalRunner& run) {
         return ChooseVariable(run, &script::Context().globals, true) == nullptr;
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PressNow(kReturn);
    EXPECT_EQ(c.open(Run()), c.ok);
    PressNow(kEscape);
    EXPECT_EQ(c.open(Run()), c.cancel);
  }
  const std::string version = Logged(VersionText({"ゲーム", "1.0", "(C)"}, EngineVersion()));
  const std::string expected =
      test::U8(
          u8"設定\t\tok\n設定\t\tcancel\n数値の入力\t50\tok\n数値の入力\t50\tcancel\n"
          u8"文字列の入力\t既定\tok\n文字列の入力\t既定\tcancel\n") +
      test::U8(u8"バージョン情報\t") + version + "\tok\n" + test::U8(u8"バージョン情報\t") +
      version + "\tcancel\n" +
      test::U8(
          u8"デバッグ\t\tok\nデバッグ\t\tcancel\nグローバル変数\t\tok\n"
          u8"グローバル変数\t\tcancel\n");
  EXPECT_EQ(Log(), expected);
}

TEST_F(DialogViewsTest, EditsRefuseWhatTheirFieldDoesNotTake) {
  // Seventy double-byte characters, then "a" and "b", into 127 bytes.
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "あ";
  std::vector<std::vector<WindowEvent>> steps(7, {WindowEvent::Text(ten)});
  steps.push_back({WindowEvent::Text("a")});
  steps.push_back({WindowEvent::Text("b")});
  steps.push_back(Key(kReturn));
  Play(steps);
  std::string text;
  EXPECT_EQ(InputStr(Run(), "文字列の入力", "", &text), script::kDialogOk);
  std::string held;
  for (int i = 0; i < 63; ++i) held += "あ";
  EXPECT_EQ(text, held + "a");

  // The number takes digits only (no sign, point or plus typed).
  Play({Key(kEnd), Key(kBackspace), Key(kBackspace), {WindowEvent::Text("-1.5+2")}, Key(kReturn)});
  int32_t value = 0;
  EXPECT_EQ(InputNum(Run(), "数値の入力", 50, &value), script::kDialogOk);
  EXPECT_EQ(value, 152);
}

TEST_F(DialogViewsTest, TheDriverChooserRunsInAWindowOfItsOwn) {
  graphics::DisplayDriverRecord drivers[2];
  drivers[0].description = "主ディスプレイ";
  drivers[1].description = "Display 1";
  ASSERT_TRUE(platform::QueueHostKey(kReturn));
  EXPECT_EQ(ShowDriverSelectDialog(2, drivers), 0);
  ASSERT_TRUE(platform::QueueHostKey(kEscape));
  EXPECT_EQ(ShowDriverSelectDialog(2, drivers), -1);
  const std::string text =
      test::U8(u8"ドライバの選択\tこのゲームで使用する DirectDraw のドライバを選択して下さい。") +
      test::U8(u8"\\n主ディスプレイ\\nDisplay 1\t");
  EXPECT_EQ(Log(), text + "ok\n" + text + "cancel\n");
}

TEST_F(DialogViewsTest, TheSaveDialogEndsOnOkAndOnCancel) {
  game::DefaultSaveData file;
  PressNow(kReturn);
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kSave, file, Run(), "場面"), 0);
  PressNow(kEscape);
  EXPECT_EQ(ChooseSaveSlot(SaveLoadMode::kLoad, file, Run(), ""), -1);
  const std::string log = Log();
  EXPECT_EQ(log.rfind(test::U8(u8"セーブ\t>01 ")), 0u) << log;
  // The save wrote the table: its row 01 is used and the HEAD.
  EXPECT_NE(log.find(test::U8(u8"\tok\nロード\t>01 場面   ")), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 8), "\tcancel\n");
}

// The list's font is fixed-pitch: a double-byte character is as wide as
// two single-byte ones, so the columns after the caption line up.
TEST(SaveRows, TheFirst25BytesOfEveryRowHaveOneWidth) {
  std::string wide20;
  for (int i = 0; i < 10; ++i) wide20 += "表";
  const SlotTime t{2024, 12, 0, 31, 23, 59, 58, 0};
  const SlotRow rows[] = {
      SlotRow{},
      SlotRow{true, "", "", t},
      SlotRow{true, "abc", "x", t},
      SlotRow{true, "表示テスト", "コメント", t},
      SlotRow{true, wide20, "", t},
      SlotRow{true, "ｶﾀｶﾅ half", "", t},
      SlotRow{true, "aあいうえおかきくけ", "", t},
  };
  const float width = platform::GuiTextWidth(SlotRowText(rows[0], 0, true).substr(0, 25));
  EXPECT_GT(width, 0);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string row = SlotRowText(rows[i], static_cast<int32_t>(i), false);
    EXPECT_EQ(platform::GuiTextWidth(row.substr(0, 25)), width) << row;
  }
}

}  // namespace
}  // namespace vesqua::app
