// The run's bring-up, its early failures and the teardown in its fixed
// order, over a backend whose parts fail as told.
#include "app/game_run.h"

#include <gtest/gtest.h>

#include "app/game_window.h"
#include "base/exception_handle.h"
#include "fake_display.h"
#include "platform/debug_out.h"
#include "scene/group_node.h"
#include "shell_test_support.h"

namespace vesqua::app::test {
namespace {

// Stands in for the parts a run is built from. A test sets the public fields before Run to choose
// which part fails, and the methods write to the fixture's log, which the fake game shares, so the
// order across both can be compared as one list.
class FakeBackend : public RunBackend {
 public:
  explicit FakeBackend(Log* log) : RunBackend(nullptr), log_(log) {}
  uint32_t DisplayVersion() override {
    log_->push_back("probe");
    return version;
  }
  // Null stands for a window that could not be made; the run then ends before the sound is
  // started.
  platform::DisplayBackend* Display() override { return with_display ? &display : nullptr; }
  bool WindowTooTall() override { return too_tall; }
  // 0 is success and -1 failure. The suffix shows in the log whether the run asked for sound at
  // all.
  int32_t StartSound(const sound::SoundSettings& s) override {
    log_->push_back(std::string("sound start") + (s.sound_on ? "" : " silent"));
    return sound_code;
  }
  // Looks at the fake display's own call list, which outlives the device. A RestoreDisplayMode in
  // it means the display went first, and the log line says so.
  void StopSound() override {
    // The display device is gone by now.
    log_->push_back("sound stop" + std::string(display.Calls("RestoreDisplayMode").empty()
                                                   ? ""
                                                   : " after display"));
  }
  bool StartInput() override {
    log_->push_back("input start");
    return input_ok;
  }
  void RunGameLoop() override {
    log_->push_back("game loop");
    // A test that needs nothing inside the game leaves the function empty, and calling an empty
    // std::function would throw.
    if (loop) loop();
  }

  // New enough to pass the generation check; the first failure row uses 0x601 instead.
  uint32_t version = 0x800;
  bool with_display = true;
  ::vesqua::test::FakeDisplay display;
  bool too_tall = false;
  int32_t sound_code = 0;
  bool input_ok = true;
  std::function<void()> loop;

 private:
  Log* log_;
};

class GameRunTest : public ShellTest {
 protected:
  int Run(FakeBackend& backend) { return window_->Run(backend); }
};

TEST_F(GameRunTest, EarlyFailures) {
  const std::string no_display = "エラー: ディスプレイの初期化に失敗しました。";
  // The log column shows how far the bring-up came before it gave up. When sound fails there is no
  // sound stop, as nothing was started; when input fails the sound already runs and has to be
  // stopped. A display that does not open shows two boxes, the specific reason first and the
  // general one after it.
  struct Case {
    const char* name;
    std::function<void(FakeBackend&)> set;
    Log log;
    std::vector<std::string> boxes;
    int result;
  } cases[] = {
      {"display generation too old",
       [](FakeBackend& b) { b.version = 0x601; },
       {"probe"},
       {"エラー: このゲームをプレイするには DirectX7か、それ以上のバーションをインストールする必要"
        "があります。"},
       1},
      {"no window", [](FakeBackend& b) { b.with_display = false; }, {"probe"}, {no_display}, 1},
      {"the display does not open",
       [](FakeBackend& b) { b.display.failures["Open"] = platform::kDisplayNoVideo; },
       {"probe"},
       {"DirectDraw Initialize: DirectX 7 がインストールされていません。", no_display},
       1},
      {"sound fails", [](FakeBackend& b) { b.sound_code = -1; }, {"probe", "sound start"}, {}, 1},
      {"input fails",
       [](FakeBackend& b) { b.input_ok = false; },
       {"probe", "sound start", "input start", "sound stop after display"},
       {},
       1},
      {"the game",
       [](FakeBackend&) {},
       {"probe", "sound start", "input start", "options 1 100 3", "game loop",
        "sound stop after display"},
       {},
       0},
  };
  for (const Case& c : cases) {
    log_.clear();
    boxes_->sink().Clear();
    // A new backend per row, but the same window_, so anything a failed run left behind would
    // disturb the next row.
    FakeBackend backend(&log_);
    c.set(backend);
    EXPECT_EQ(Run(backend), c.result) << c.name;
    EXPECT_EQ(log_, c.log) << c.name;
    EXPECT_EQ(Boxes(), c.boxes) << c.name;
    // Whatever was made is gone again.
    EXPECT_EQ(window_->Device(), nullptr) << c.name;
    // Checked after failures and after the good run alike: the scene and the task root are gone on
    // both ways out.
    EXPECT_EQ(Context().scene, nullptr) << c.name;
    EXPECT_EQ(Context().tasks.Root(0), nullptr) << c.name;
  }
}

TEST_F(GameRunTest, TheWindowTooTallQuestionAndTheFullScreenWrittenBack) {
  for (bool yes : {true, false}) {
    FakeBackend backend(&log_);
    backend.too_tall = true;
    // The fake display offers this mode so that the full-screen switch after a Yes can succeed.
    backend.display.modes = {{800, 600, 32, 0}};
    boxes_->sink().Answer({yes ? platform::kAnswerYes : platform::kAnswerNo});
    bool fullscreen_in_game = false;
    // Read inside the loop, because the device is gone again once Run returns.
    backend.loop = [&] { fullscreen_in_game = !window_->Device()->Windowed(); };
    // 5 is neither of the two values expected afterwards, so a run that did not write the setting
    // back would be noticed.
    Context().shell.settings.full_screen = 5;
    ASSERT_EQ(Run(backend), 0);
    EXPECT_EQ(fullscreen_in_game, yes);
    EXPECT_EQ(Context().shell.settings.full_screen, yes ? 1 : 0);
    ASSERT_FALSE(boxes_->Shown().empty());
    EXPECT_EQ(boxes_->Shown().back().caption, "警告");
    boxes_->sink().Clear();
  }
  // Launcher mode is always in a window and asks nothing.
  FakeBackend backend(&log_);
  backend.too_tall = true;
  // Together with too_tall this asks for the opposite of what launcher mode gives: without it, the
  // run would have a reason to show the question or leave the window.
  Context().shell.windowed = false;
  Context().shell.screen.launcher = true;
  ASSERT_EQ(Run(backend), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Context().shell.settings.full_screen, 0);
}

// Logs when the tree it hangs in lets it go.
class ProbeNode : public scene::SceneNode {
 public:
  ProbeNode(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
  // The line appears when the last reference goes, so its place in the log is the moment the tree
  // is released.
  ~ProbeNode() override { log_->push_back(name_ + " released"); }

 private:
  Log* log_;
  std::string name_;
};

// The log's address travels in the task's data value and is cast back here. Other messages are
// ignored, so the one line marks the freeing.
void LogDestroyed(ACT* node, int message, intptr_t, intptr_t) {
  if (message == kActDestroyed) reinterpret_cast<Log*>(node->data)->push_back("tasks freed");
}

TEST_F(GameRunTest, TeardownOrderAfterAnErrorAndAfterAQuit) {
  // Type 0 is an error, which has to leave Run as an exception; type 1 is an orderly quit, which
  // Run turns into the result 0. The teardown must be the same for both.
  for (int type : {0, 1}) {
    log_.clear();
    FakeBackend backend(&log_);
    backend.loop = [&] {
      auto* screen =
          dynamic_cast<scene::ScreenRoot*>(Context().scene ? window_->Screen() : nullptr);
      // A failed ASSERT returns from this lambda alone, so the loop would then end without the
      // throw and the checks below would fail too.
      ASSERT_NE(screen, nullptr);
      screen->AddChild(new ProbeNode(&log_, "screen root"));
      screen->Parent()->AddChild(new ProbeNode(&log_, "root group"));
      AttachACT(3, MakeACT(&LogDestroyed, reinterpret_cast<intptr_t>(&log_)));
      // Forgets the calls of the bring-up, so the single RestoreDisplayMode counted below belongs
      // to the teardown.
      backend.display.calls.clear();
      throw base::ExceptionHandle("game.txt", 7).Format(type, nullptr, "broken");
    };
    platform::ScopedDebugCapture debug;
    try {
      EXPECT_EQ(Run(backend), 0);  // an orderly quit is the game's end
      // Reached when Run returned normally, which is right for the quit only; for type 0 it
      // reports the missing exception.
      EXPECT_EQ(type, 1);
    } catch (const base::ExceptionHandle& e) {
      EXPECT_EQ(type, 0);
      EXPECT_STREQ(e.Message, "broken");
    }
    // The scene goes from the inside out, screen root before its parent group, then the display,
    // then the sound, and the tasks come last.
    EXPECT_EQ(log_, (Log{"probe", "sound start", "input start", "options 1 100 3", "game loop",
                         "screen root released", "root group released", "sound stop after display",
                         "tasks freed"}))
        << type;
    EXPECT_EQ(backend.display.Calls("RestoreDisplayMode").size(), 1u);
    const bool lines = debug.Text().find(
                           "Exception Error:\n    Type: 0\n  Source: game.txt\n"
                           "    Line: 7\n") != std::string::npos;
    EXPECT_EQ(lines, type == 0) << debug.Text();
    // A quit prints no error block, so for type 1 the display version is looked for instead; it
    // shows that the capture itself worked. The version 0x800 is printed in hexadecimal.
    EXPECT_NE(debug.Text().find(type == 0 ? " Message: broken\n" : "DirectX=800\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace vesqua::app::test
