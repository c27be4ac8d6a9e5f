// CHATTEXT on the game loop's run: LOAD's lines and errors, DELETE, OPEN's
// parameter errors, and OPEN with replayed input: the callback's events in
// order, the close in the first frame, a text that fits the page, and what
// is left when an error leaves the callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_scene.h"
#include "game/game_script.h"
#include "game/options_histories.h"
#include "game_harness.h"
#include "game_test_support.h"
#include "platform/debug_out.h"
#include "scene/chat_text_view.h"
#include "scene/layer.h"
#include "scene/screen_root.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

using vesqua::test::GameHarness;
using vesqua::test::HarnessInput;

// SYSTEM STATUS: what OPEN left of the view, its layer and the text.
script::ScriptCommand* Probe(GameCommand& c, GameScene& scene, script::ExprNode*) {
  test::SpyLog().push_back(std::string(scene.chat_view ? "view" : "no view") +
                           (scene.LayerAt(23)->FirstChild() ? " layer" : " no layer") + " lines " +
                           std::to_string(scene.chat_store ? scene.chat_store->lines.size() : 0));
  return c.NextCommand();
}

constexpr GameCommandRow kSpyRows[] = {{"SYSTEM STATUS", script::kCmdSystem, 4, Probe}};

// The callback writes each event to $@LOG; MODE 3 answers 1 until the
// %@CLOSE-th frame.
constexpr char kCallback[] =
    ":cb\n"
    "%M := GETARGNUM(\"MODE\", -1)\n"
    "IF %M == 3 {\n%@F += 1\nRETURN %@F < %@CLOSE\n}\n"
    "IF %M == 0 {\n$@LOG := $@LOG . \"0:\" . ITOA(GETARGNUM(\"X\", 0)) . \",\" . "
    "ITOA(GETARGNUM(\"Y\", 0)) . \" \"\n}\n"
    "IF %M == 1 OR %M == 2 {\n$@LOG := $@LOG . ITOA(%M) . \":\" . ITOA(GETARGNUM(\"FOCUS\", 0)) "
    ". \" \"\n}\n"
    "RETURN 1\n";

// V = 160 / 16 = 10 lines; the track (0, 100)-(20, 300) and a 20 x 20 bar.
constexpr char kOpen[] =
    "CHATTEXT OPEN SIZE=[200, 160] UPBUTTON=[0, 0, 20, 20] DOWNBUTTON=[0, 320, 20, 20] "
    "SCROLL=[0, 100, 20, 200] BAR=[20, 20] CALLBACK=\"cb\"";

std::string Lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

class ChatTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dispatch_ = test::SpyDispatch({{"SPIES", kSpyRows, {}}});
    Context().dispatch = dispatch_.get();
    test::SpyLog().clear();
  }
  // Runs the main script; "" or the error that ended it.
  std::string Run(const std::string& main) {
    harness_.Write("script/_start.txt", main);
    try {
      harness_.Run();
    } catch (const base::ExceptionHandle& e) {
      return "line " + std::to_string(e.Line) + ": " + e.Message;
    }
    return "";
  }
  // A global's value as the run left it ("" when it has none).
  std::string Global(const std::string& name) const {
    const std::string& dump = harness_.Globals();
    const size_t at = dump.find(name + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 1;
    return dump.substr(start, dump.find("\r\n", start) - start);
  }

  GameHarness harness_;
  std::unique_ptr<CommandDispatch> dispatch_;
};

TEST_F(ChatTextTest, LoadAppendsDeleteEmpties) {
  harness_.Write("script/chat.txt", "名前：あいうえおか\n:MARK\n" + Lines(3));
  EXPECT_EQ(Run("%@A := [CHATTEXT LOAD FILE=\"chat.txt\" COLUMN=6]\n"
                "%@B := [CHATTEXT LOAD FILE=\"chat.txt\" COLUMN=6 INDENTCHAR=0]\n"
                "CHATTEXT DELETE\n%@C := [CHATTEXT LOAD FILE=\"chat.txt\"]\n"),
            "");
  EXPECT_EQ(Global("%@A"), "5");  // 名前：あいう, indented えおか, three lines
  EXPECT_EQ(Global("%@B"), "10");
  EXPECT_EQ(Global("%@C"), "4");
}

TEST_F(ChatTextTest, Errors) {
  struct Case {
    std::string statement;
    const char* message;
  };
  const std::string areas =
      " UPBUTTON=[0, 0, 20, 20] DOWNBUTTON=[0, 320, 20, 20] SCROLL=[0, 100, 20, 200]";
  const Case cases[] = {
      {"CHATTEXT LOAD COLUMN=5", "ロードするファイル名を指定してください。"},
      {"CHATTEXT LOAD FILE=\"none.txt\"", "Script: file not found 'none.txt'"},
      {"CHATTEXT OPEN UPBUTTON=[0, 0, 20] CALLBACK=\"cb\"", "UPBUTTONパラメータを指定して下さい。"},
      {"CHATTEXT OPEN UPBUTTON=[0, 0, 20, 20] BAR=[1, 1]",
       "DOWNBUTTONパラメータを指定して下さい。"},
      {"CHATTEXT OPEN UPBUTTON=[0, 0, 20, 20] DOWNBUTTON=[0, 0, 1, 1]",
       "SCROLLパラメータを指定して下さい。"},
      {"CHATTEXT OPEN" + areas + " BAR=20", "BARパラメータを指定して下さい。"},
      {"CHATTEXT OPEN" + areas + " BAR=[20, 20]", "CALLBACKパラメータを指定して下さい。"},
      {"CHATTEXT OPEN" + areas + " BAR=[20, 20] CALLBACK=\"\"",
       "CALLBACKパラメータのラベル名が不正です。"},
      {"CHATTEXT OPEN FONT=0" + areas, "FONTパラメータの値が不正です。"},
      {"CHATTEXT OPEN FONT=10 PITCH=[0, -12]" + areas, "FONTパラメータの値が不正です。"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run("%@A := 1\n" + c.statement + "\n"), std::string("line 2: ") + c.message)
        << c.statement;
  }
}

// The events in the order the frames give them; the view, its layer and
// the text are gone after OPEN.
TEST_F(ChatTextTest, OpenWithReplayedInput) {
  constexpr uint32_t kLeft = 0x1000;
  std::vector<HarnessInput> input = {
      {5, 5},                             // 0: the up button
      {5, 330},                           // 1: the down button
      {10, 105, 0, kLeft, kLeft, kLeft},  // 2: the bar grabbed 5 below its top
      {10, 195, 0, kLeft},                // 3: dragged to 190: line 10 of 20
      {10, 195},                          // 4: let go
      {10, 250, 0, kLeft, kLeft, kLeft},  // 5: the track below the bar
      {5, 5, 0, kLeft, kLeft, kLeft},     // 6: the up button
      {50, 50, -120},                     // 7: the wheel
  };
  harness_.Replay(input);
  harness_.Write("script/chat.txt", Lines(30));
  EXPECT_EQ(Run(std::string(
                    "$@LOG := \"\" : %@F := 0 : %@CLOSE := 9\nCHATTEXT LOAD FILE=\"chat.txt\"\n") +
                kOpen + "\nSYSTEM STATUS\nEXIT 0\n" + kCallback),
            "");
  EXPECT_EQ(Global("$@LOG"),
            "\"0:0,100 1:0 2:0 1:1 0:0,190 2:1 0:0,280 1:0 0:0,271 2:0 0:0,280 \"");
  EXPECT_EQ(Global("%@F"), "9");
  EXPECT_EQ(test::SpyLog(), std::vector<std::string>{"no view no layer lines 0"});
}

TEST_F(ChatTextTest, ATextThatFitsThePageDoesNotScroll) {
  constexpr uint32_t kLeft = 0x1000;
  harness_.Replay({
      {10, 105, 0, kLeft, kLeft, kLeft},  // the bar
      {10, 195, 0, kLeft},
      {10, 250, 0, kLeft, kLeft, kLeft},  // the track below it
      {5, 330, 0, kLeft, kLeft, kLeft},   // the down button
      {50, 50, -120},
  });
  harness_.Write("script/chat.txt", Lines(10));
  EXPECT_EQ(Run(std::string(
                    "$@LOG := \"\" : %@F := 0 : %@CLOSE := 6\nCHATTEXT LOAD FILE=\"chat.txt\"\n") +
                kOpen + "\nEXIT 0\n" + kCallback),
            "");
  EXPECT_EQ(Global("$@LOG"), "\"0:0,100 1:2 2:2 1:1 2:1 \"");
}

TEST_F(ChatTextTest, ACallbackGivingZeroClosesInTheFirstFrame) {
  harness_.Write("script/chat.txt", Lines(30));
  const uint64_t before = harness_.Frame();
  EXPECT_EQ(Run(std::string(
                    "$@LOG := \"\" : %@F := 0 : %@CLOSE := 0\nCHATTEXT LOAD FILE=\"chat.txt\"\n") +
                kOpen + "\nSYSTEM STATUS\nEXIT 0\n" + kCallback),
            "");
  EXPECT_EQ(harness_.Frame() - before, 1u);
  EXPECT_EQ(Global("$@LOG"), "\"0:0,100 \"");
  EXPECT_EQ(test::SpyLog(), std::vector<std::string>{"no view no layer lines 0"});
}

// The callback may not change the text the view reads.
TEST_F(ChatTextTest, LoadAndDeleteInTheCallbackAreRefused) {
  harness_.Write("script/chat.txt", Lines(30));
  platform::ScopedDebugCapture capture;
  EXPECT_EQ(
      Run(std::string(
              "$@LOG := \"\" : %@F := 0 : %@CLOSE := 3\nCHATTEXT LOAD FILE=\"chat.txt\"\n") +
          kOpen + "\nEXIT 0\n:cb\n%@N := [CHATTEXT LOAD FILE=\"chat.txt\"]\nCHATTEXT DELETE\n" +
          "CHATTEXT " + (kOpen + 9) + "\n" + (kCallback + 4)),
      "");
  EXPECT_EQ(Global("%@N"), "30");
  for (const char* statement : {"CHATTEXT LOAD", "CHATTEXT DELETE", "CHATTEXT OPEN"}) {
    EXPECT_NE(capture.Text().find(std::string(statement) + ": refused"), std::string::npos)
        << statement;
  }
}

// An error in the callback ends OPEN after the view, its layer and the text
// went, and passes on.
TEST_F(ChatTextTest, AnErrorInTheCallbackLeavesNothing) {
  harness_.Write("script/chat.txt", Lines(30));
  GameScene& scene = Context().scene;
  scene.Build(harness_.Screen(), 640, 480, GameOptions());
  GameScript script;
  script.Compile(
      std::string("CHATTEXT LOAD FILE=\"chat.txt\"\n") + kOpen +
          "\nEXIT 0\n:cb\n%@Z := 0\nIF GETARGNUM(\"MODE\", 0) == 3 {\n%@X := 1 / %@Z\n}\n",
      "t.txt");
  auto* load = static_cast<GameCommand*>(script.FirstCommand());
  auto* open = static_cast<GameCommand*>(load->Execute(nullptr));
  ASSERT_EQ(scene.chat_store->lines.size(), 30u);
  try {
    open->Execute(nullptr);
    ADD_FAILURE() << "no error";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "0015: ゼロで割り算をしました");
  }
  EXPECT_EQ(scene.chat_view, nullptr);
  EXPECT_EQ(scene.chat_layer, nullptr);
  EXPECT_EQ(scene.LayerAt(23)->FirstChild(), nullptr);
  ASSERT_NE(scene.chat_store, nullptr);
  EXPECT_TRUE(scene.chat_store->lines.empty());
  scene.Teardown();
}

}  // namespace
}  // namespace vesqua::game
