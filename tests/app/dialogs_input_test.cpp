// The number and text input dialogs: what OK and Cancel give, the byte
// limit, and the host's two tries at a dialog that cannot be shown.
#include <gtest/gtest.h>

#include <climits>

#include "app/dialogs/input_dialog.h"
#include "platform/box_hooks.h"
#include "platform/context.h"
#include "platform/window.h"
#include "script/script_host.h"
#include "test_support.h"

namespace vesqua::app {
namespace {

TEST(InputDialog, TypedNumbersReadAsStrtolClampedTo32Bits) {
  struct Case {
    std::string text;
    int32_t value;
  };
  const Case cases[] = {
      {"123", 123},
      {"", 0},
      {"  -5x", -5},
      {"+7", 7},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {std::string(128, '9'), INT32_MAX},
      // Only the first 127 bytes count: the last digit is not read.
      {std::string(126, '0') + "12", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTypedNumber(c.text), c.value) << c.text;
}

TEST(InputDialog, TheStringKeeps127BytesCutOnACharacterBoundary) {
  std::string kana;
  for (int i = 0; i < 100; ++i) kana += "あ";  // 200 bytes
  InputStringDialog d("文字列の入力", "既定");
  d.SetText(kana);
  EXPECT_EQ(d.Ok(), kana.substr(0, 126));
  d.SetText("a" + kana);
  EXPECT_EQ(d.Ok(), ("a" + kana).substr(0, 127));
  EXPECT_EQ(d.Cancel(), "既定");
}

// A runner that answers like the player: it types the text and presses a
// button; none while `refusals` lasts.
struct FakeRunner {
  std::string typed;
  int32_t press = platform::kDialogOk;
  int refusals = 0;
  int calls = 0;
  std::vector<platform::DialogControl> seen;  // the edit as it opened
  std::string caption;

  ModalRunner Runner() {
    return [this](platform::DialogModel& view) -> std::optional<int> {
      ++calls;
      if (refusals-- > 0) return std::nullopt;
      view.OnOpen();
      caption = view.caption;
      platform::DialogControl* edit = view.Find(1026);
      seen.push_back(*edit);
      if (!typed.empty()) edit->text = typed;
      view.Press(press);
      return view.Result();
    };
  }
};

TEST(InputDialog, InputNumAnswers) {
  struct Case {
    const char* name;
    std::string typed;
    int32_t press;
    int refusals;
    int answer;
    int32_t value;
    int calls;
  };
  const Case cases[] = {
      {"Cancel gives the default", "123", platform::kDialogCancel, 0, script::kDialogCancelled, 50,
       1},
      {"OK gives the typed number", "123", platform::kDialogOk, 0, script::kDialogOk, 123, 1},
      {"an overflow is clamped", "99999999999", platform::kDialogOk, 0, script::kDialogOk,
       INT32_MAX, 1},
      {"a second try", "7", platform::kDialogOk, 1, script::kDialogOk, 7, 2},
      {"two refusals: unavailable", "7", platform::kDialogOk, 5, script::kDialogUnavailable, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRunner runner;
    runner.typed = c.typed;
    runner.press = c.press;
    runner.refusals = c.refusals;
    int32_t value = -1;
    EXPECT_EQ(InputNum(runner.Runner(), "数値の入力", 50, &value), c.answer);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(runner.calls, c.calls);
    for (const platform::DialogControl& edit : runner.seen) {
      EXPECT_EQ(edit.text, "50");
      EXPECT_TRUE(edit.digits_only);
      EXPECT_EQ(edit.max_bytes, kInputTextBytes);
    }
  }
}

TEST(InputDialog, InputStrAnswers) {
  FakeRunner runner;
  runner.typed = std::string(200, 'x');
  std::string text;
  EXPECT_EQ(InputStr(runner.Runner(), "文字列の入力", "既定", &text), script::kDialogOk);
  EXPECT_EQ(text, std::string(127, 'x'));
  EXPECT_EQ(runner.caption, "文字列の入力");
  ASSERT_EQ(runner.seen.size(), 1u);
  EXPECT_EQ(runner.seen[0].text, "既定");
  EXPECT_FALSE(runner.seen[0].digits_only);

  runner.press = platform::kDialogCancel;
  EXPECT_EQ(InputStr(runner.Runner(), "文字列の入力", "既定", &text), script::kDialogCancelled);
  EXPECT_EQ(text, "既定");

  runner.refusals = 2;
  text = "untouched";
  EXPECT_EQ(InputStr(runner.Runner(), "文字列の入力", "既定", &text), script::kDialogUnavailable);
  EXPECT_EQ(text, "untouched");
}

// The scripted answers of the test hooks through the null window: the
// text arrives as CP932, what CP932 cannot hold as "?", and the log holds
// the caption, the default and the answer.
TEST(InputDialog, ScriptedTextReachesTheDialogsAsCp932) {
  test::TempDir dir;
  const std::string log = dir.Path("box.log");
  platform::Hooks().Configure(test::U8(u8"text:日本語😀,text:99999999999,cancel").c_str(),
                              log.c_str());
  std::unique_ptr<platform::Window> window;
  ASSERT_EQ(platform::CreateWindow("null", {}, &window), platform::kDisplayOk);
  const ModalRunner run = ModalOver(&window->Dialogs());
  std::string text;
  EXPECT_EQ(InputStr(run, "文字列の入力", "abc", &text), script::kDialogOk);
  EXPECT_EQ(text, "日本語?");
  int32_t value = 0;
  EXPECT_EQ(InputNum(run, "数値の入力", -4, &value), script::kDialogOk);
  EXPECT_EQ(value, INT32_MAX);
  EXPECT_EQ(InputNum(run, "数値の入力", -4, &value), script::kDialogCancelled);
  EXPECT_EQ(value, -4);
  // (Outside the macro, whose text is a CP932 literal that cannot hold 😀.)
  const std::string logged = test::U8(
      u8"文字列の入力\tabc\ttext:日本語😀\n数値の入力\t-4\ttext:99999999999\n"
      u8"数値の入力\t-4\tcancel\n");
  EXPECT_EQ(test::ReadHostFile(log), logged);
  platform::Context().Reset();
}

TEST(InputDialog, WithoutAWindowNothingCanBeShown) {
  int32_t value = 3;
  EXPECT_EQ(InputNum(ModalOver(nullptr), "数値の入力", 1, &value), script::kDialogUnavailable);
  EXPECT_EQ(value, 3);
}

}  // namespace
}  // namespace vesqua::app
