// The game window's procedure on the frame step: the close question, the
// menu commands and their keys, the roll-back rule, the commands whose
// dialogs do not exist yet, the settings' apply and undo, typed text,
// activation and the repaint of an exposed window.
#include "app/game_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/frame.h"
#include "app/game_menu.h"
#include "app/game_script_host.h"
#include "base/exception_handle.h"
#include "graphics/surface32.h"
#include "platform/shell_open.h"
#include "scene/layer.h"
#include "scene/picture_node.h"
#include "script/context.h"
#include "shell_test_support.h"
#include "test_support.h"

namespace vesqua::app::test {
namespace {

using platform::kAnswerNo;
using platform::kAnswerYes;
using platform::WindowEvent;
using platform::WindowEventKind;

// Builds a fresh key press; a release or a held key's repeat has to be made by the caller.
WindowEvent Key(int32_t key, uint32_t modifiers) {
  return WindowEvent::Key(WindowEventKind::kKeyDown, key, modifiers);
}

TEST(GameMenu, ItemsAndDebugMenu) {
  platform::Menu plain = MakeGameMenu(false);
  ASSERT_EQ(plain.Top().size(), 3u);
  EXPECT_EQ(plain.Top()[0].label, "システム");
  EXPECT_EQ(plain.Top()[1].label, "シナリオ");
  EXPECT_EQ(plain.Top()[2].label, "ヘルプ");
  // Null from Find means that the menu has no such item, so the debug commands cannot be picked
  // from the plain menu.
  EXPECT_EQ(plain.Find(kCmdVariables), nullptr);
  ASSERT_NE(plain.Find(kCmdSettings), nullptr);
  EXPECT_EQ(plain.Find(kCmdSettings)->label, "設定(&C)");
  EXPECT_EQ(plain.Find(kCmdRollBack), nullptr);  // a key only
  platform::Menu debug = MakeGameMenu(true);
  ASSERT_EQ(debug.Top().size(), 4u);
  // The debug menu is put in before the help menu, which moves from index 2 to 3.
  EXPECT_EQ(debug.Top()[2].label, "デバッグ");
  for (int32_t id : {kCmdVariables, kCmdSaveVariables, kCmdPicBanks}) {
    EXPECT_NE(debug.Find(id), nullptr) << id;
  }
}

TEST(GameMenu, Accelerators) {
  using platform::kModAlt;
  using platform::kModControl;
  using platform::kModShift;
  // A command of 0 means that the key is no accelerator. The modifiers have to match exactly:
  // Ctrl+Z is the roll-back, while Ctrl+Shift+Z and a bare Z are nothing, and Alt+Enter stops
  // counting once Ctrl is held too. The release row shows that a command is given on the press and
  // not a second time when the key comes up.
  struct Case {
    WindowEvent event;
    int32_t command;
  } cases[] = {
      {Key(platform::kKeyF10, 0), kCmdF10},
      {Key(platform::kKeyEnter, kModAlt), kCmdFullscreen},
      {Key('Z', kModControl), kCmdRollBack},
      {Key('Z', kModControl | kModShift), 0},
      {Key(platform::kKeyEnter, 0), 0},
      {Key(platform::kKeyEnter, kModAlt | kModControl), 0},
      {Key('Z', 0), 0},
      {WindowEvent::Key(WindowEventKind::kKeyUp, platform::kKeyEnter, kModAlt), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(AcceleratorCommand(c.event), c.command) << c.event.key;
  WindowEvent repeated = Key(platform::kKeyEnter, kModAlt);
  // Without this rule, holding Alt+Enter would switch the screen mode back and forth for as long
  // as the keys are down.
  repeated.repeat = true;
  EXPECT_EQ(AcceleratorCommand(repeated), 0);
}

class GameWindowTest : public ShellTest {};

TEST_F(GameWindowTest, TheCloseQuestionDefaultsToNoAndYesQuits) {
  // Answers are used up in order: No for the close request, Yes for the menu command.
  boxes_->sink().Answer({kAnswerNo, kAnswerYes});
  // The event is queued and handled by the next RunFrame, so nothing is asked at this point.
  Push(WindowEvent::Of(WindowEventKind::kCloseRequest));
  RunFrame();  // No: the game goes on
  EXPECT_FALSE(Context().frame.quit);
  ASSERT_EQ(boxes_->Shown().size(), 1u);
  const platform::MessageBoxRequest box = boxes_->Shown()[0];
  EXPECT_EQ(box.caption, "終了");
  EXPECT_EQ(box.text, "終了してもよろしいですか？");
  EXPECT_EQ(box.buttons, platform::MessageBoxButtons::kYesNo);
  EXPECT_EQ(box.icon, platform::MessageBoxIcon::kQuestion);
  // The default is checked apart from the answers given, since those are queued by the test and
  // would hide a wrong default button.
  EXPECT_EQ(platform::DefaultAnswer(box), kAnswerNo);
  Push(WindowEvent::Command(kCmdExit));  // the menu's 終了 asks the same
  try {
    // Yes leaves the frame step as an exception of type 1, the kind that the game's run takes for
    // its normal end. The quit flag is set as well, as the check after the catch shows.
    RunFrame();
    ADD_FAILURE() << "Yes must quit";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_EQ(e.Type, 1);
    EXPECT_STREQ(e.Message, "Quit");
  }
  EXPECT_TRUE(Context().frame.quit);
}

TEST_F(GameWindowTest, RequestsOfTheMenuAndTheKeys) {
  window_->OnCommand(kCmdRestart);  // no question
  EXPECT_EQ(PendingRequestValue(), kResetRequest);
  EXPECT_TRUE(Boxes().empty());
  // A request stays pending until someone takes it, so it is cleared before the next step is
  // judged.
  SetPendingRequest(kNoRequest);

  // Ctrl+Z does nothing while the roll-back command is disabled.
  window_->WndProc(Key('Z', platform::kModControl));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(PendingRequestValue(), kNoRequest);
  // The same key now reaches its question, so the state of the command also governs the
  // accelerator and not just a menu item.
  window_->EnableRollBack(true);
  // With No the request stays empty; with Yes it becomes the roll-back. Both presses ask, hence
  // the two equal boxes.
  boxes_->sink().Answer({kAnswerNo, kAnswerYes});
  window_->WndProc(Key('Z', platform::kModControl));
  EXPECT_EQ(PendingRequestValue(), kNoRequest);
  window_->WndProc(Key('Z', platform::kModControl));
  EXPECT_EQ(PendingRequestValue(), kRollBackRequest);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"確認: シナリオを少し戻ります。よろしいですか？",
                                               "確認: シナリオを少し戻ります。よろしいですか？"}));
  SetPendingRequest(kNoRequest);
  window_->WndProc(Key(platform::kKeyF10, 0));  // F10 does nothing
  window_->OnCommand(kCmdPicBanks);
  // An id that no command has is ignored. Together with F10 and the picture banks it must leave no
  // request and no third box.
  window_->OnCommand(12345);
  EXPECT_EQ(PendingRequestValue(), kNoRequest);
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(GameWindowTest, TheRollBackCommandFollowsOnlyTheMainFibersPoint) {
  GameScriptHost host;
  script::RollBackPoint& point = script::Context().subsnap;
  // kNoFiber stands for the main script, whose roll-back point may enable the command.
  point.fiber = script::kNoFiber;
  host.EnableRollBackItem(true);
  EXPECT_TRUE(window_->RollBackEnabled());
  point.fiber = 7;  // a script thread's SUBSNAP
  // The command was on before this call. Asking to enable it for a thread's point therefore turns
  // it off and does not merely leave it as it was.
  host.EnableRollBackItem(true);
  EXPECT_FALSE(window_->RollBackEnabled());
  point.fiber = script::kNoFiber;
  host.EnableRollBackItem(false);
  EXPECT_FALSE(window_->RollBackEnabled());
  // Switched on by hand first, so that the graying has something to undo.
  window_->EnableRollBack(true);
  window_->GrayGameItems();  // the game loop's start
  EXPECT_FALSE(window_->RollBackEnabled());
  EXPECT_FALSE(window_->Menu().IsEnabled(kCmdSave));
  EXPECT_FALSE(window_->Menu().IsEnabled(kCmdLoad));
}

TEST_F(GameWindowTest, DialogsThatAreNotThereYetSayIt) {
  // No dialogs are set in this test, so each of these commands falls back to a notice that carries
  // its own caption.
  for (int32_t id : {kCmdSave, kCmdLoad, kCmdVariables, kCmdVersion, kCmdSettings}) {
    window_->OnCommand(id);
  }
  const std::string missing = "このダイアログはまだありません。";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"セーブ: " + missing, "ロード: " + missing,
                                               "デバッグ: " + missing, "バージョン情報: " + missing,
                                               "設定: " + missing}));
  // Save and load without a dialog must not leave a request behind, or the running script would be
  // ended for nothing.
  EXPECT_EQ(PendingRequestValue(), kNoRequest);
  // A cancelled settings dialog puts the values from before back.
  EXPECT_EQ(log_, (Log{"options 1 100 3"}));
}

TEST_F(GameWindowTest, SaveAndLoadThroughTheirDialogs) {
  FakeDialogs dialogs;
  Context().shell.dialogs = &dialogs;
  // The slot the fake dialog reports as chosen; a negative one means cancelled.
  dialogs.slot = 3;
  dialogs.log = &log_;
  window_->OnCommand(kCmdSave);
  window_->OnCommand(kCmdLoad);
  // A load takes two steps: the slot is handed to the game, as the log shows, and the request then
  // ends the run so that the loop can start the load.
  EXPECT_EQ(PendingRequestValue(), kLoadRequest);
  dialogs.slot = -1;  // cancelled: nothing
  SetPendingRequest(kNoRequest);
  window_->OnCommand(kCmdSave);
  window_->OnCommand(kCmdLoad);
  EXPECT_EQ(PendingRequestValue(), kNoRequest);
  // One line per command, so the cancelled pair has reached neither the save nor the slot setter.
  EXPECT_EQ(log_, (Log{"save 3", "load slot 3"}));
}

TEST_F(GameWindowTest, SettingsApplyOnOkAndUndoOnCancel) {
  FakeDialogs dialogs;
  Context().shell.dialogs = &dialogs;
  RecordingScene scene;
  scene.log = &log_;
  // The scene records the frame skip it is given, which makes that part of the apply visible in
  // the same log.
  Context().scene = &scene;
  game_.options.master_volume = 70;
  dialogs.settings = [this](SettingsDialogValues* v) {
    EXPECT_EQ(v->master_volume, 70);
    EXPECT_EQ(v->message_wait, 2);
    v->master_volume = 20;  // applied live by the dialog
    // Plays a dialog that applies changes while it is open. Returning -1 then cancels it, and the
    // window has to put back the options it read before opening, volume 70 and not 20.
    game_.SetOptions({1, 1, 1, 20, 50, 50, 50, 2, 3});
    return -1;
  };
  window_->OnCommand(kCmdSettings);
  EXPECT_EQ(game_.options.master_volume, 70);  // back as before
  dialogs.settings = [](SettingsDialogValues* v) {
    v->bgm_on = 0;
    v->message_skip = 1;
    v->skip_frame = 4;
    v->master_volume = 30;
    return 1;
  };
  // Drops the lines of the cancelled dialog, its live change and the restore, so that only the
  // apply on OK is compared.
  log_.clear();
  window_->OnCommand(kCmdSettings);
  const GameSettings& s = Context().shell.settings;
  EXPECT_EQ(s.enable_bgm, 0);
  EXPECT_EQ(s.message_skip, 1);
  EXPECT_EQ(s.skip_frame, 4);
  EXPECT_EQ(Context().settings.skip_frame, 4);
  // The options line holds the music switch, the master volume and the message skip. The scene is
  // given 3 for a chosen skip frame of 4, one less than what both settings keep.
  EXPECT_EQ(log_, (Log{"options 0 30 1", "skip 3"}));
}

TEST_F(GameWindowTest, VariablesHelpCursorsAndTypedText) {
  {
    // 変数のセーブ writes value.txt in the current folder (the executable's).
    CurrentTempFolder here;
    script::Context().globals.SetInt("@N", 5);
    window_->OnCommand(kCmdSaveVariables);
    EXPECT_EQ(::vesqua::test::ReadHostFile(here.dir().Path("value.txt")), "%@N=5\r\n");
  }
  {
    RecordingShellOpen sink;
    window_->OnCommand(kCmdHelp);  // no address yet: nothing
    Context().shell.help_address = "https://example.org/help";
    // The first call had no address and opened nothing, so the sink holds just this one.
    window_->OnCommand(kCmdHelp);
    EXPECT_EQ(sink.opened, (std::vector<std::string>{"https://example.org/help"}));
  }

  SelectCursor(5);
  EXPECT_EQ(GetCursorIndex(), 5);
  // 32 and -1 lie outside the cursor range and are ignored; the selection stays at 5.
  SelectCursor(32);
  SelectCursor(-1);
  EXPECT_EQ(GetCursorIndex(), 5);

  Push(WindowEvent::Text("あ"));
  Push(WindowEvent::Of(WindowEventKind::kDeactivate));
  Push(WindowEvent::Of(WindowEventKind::kActivate));
  RunFrame();
  // In Shift-JIS the typed character is the two bytes 0x82 0xA0, and the input keeps the last one.
  EXPECT_EQ(Context().input.typed_character, 0xA0);
  // Both activation events are handled in one frame, in the order they were queued, so the window
  // ends up active.
  EXPECT_TRUE(Context().frame.active);
  EXPECT_TRUE(window_->Active());
}

TEST_F(GameWindowTest, AnExposedWindowIsPaintedAtOnceAndAltEnterSwitches) {
  EXPECT_EQ(window_->ToggleFullscreen(), 0);  // no display device yet
  graphics::DDrawDevice device;
  ASSERT_EQ(device.Init(&window_->Window()->Display(), 800, 600, 32, false, nullptr, 0), 0);
  // The test owns this reference to the screen and gives it back at the end with Release.
  auto* screen = new scene::ScreenRoot;
  screen->Init(800, 600);
  auto* layer = new scene::Layer;
  screen->AddChild(layer);
  auto red = base::Ref<graphics::Surface32>::Adopt(new graphics::Surface32);
  red->Create(800, 600);
  // A null rectangle fills the whole surface, so the centre pixel read below must be red if the
  // scene was painted at all.
  red->Fill(nullptr, 0xFF0000, 0);
  layer->AddChild(new scene::PictureNode(red.get(), nullptr, 0));
  window_->SetDisplay(&device, screen);
  Push(WindowEvent::Of(WindowEventKind::kExpose));
  // One frame is enough: the expose event itself brings the picture to the canvas, with no drawing
  // asked for by a script.
  RunFrame();
  const uint8_t* pixel = window_->Window()->Canvas().PixelAt(400, 300);
  EXPECT_EQ(pixel[0], 0);  // blue, green, red
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(pixel[2], 0xFF);
  Push(Key(platform::kKeyEnter, platform::kModAlt));
  RunFrame();
  EXPECT_FALSE(device.Windowed());
  // Returns 1 when it switched, against 0 at the top of the test, where there was no device.
  EXPECT_EQ(window_->ToggleFullscreen(), 1);
  EXPECT_TRUE(device.Windowed());
  // Taken away before the screen is released and the local device ends, so the window keeps no
  // pointer to either.
  window_->SetDisplay(nullptr, nullptr);
  screen->Release();
}

TEST_F(GameWindowTest, TheScriptHostsBoxesAddressesAndHistory) {
  GameScriptHost host;
  host.ReportThreadError(base::ExceptionHandle("thread.txt", 4).Format(0, nullptr, "bad"));
  // Type 1 is the quit, which a thread's report has to pass over in silence.
  host.ReportThreadError(base::ExceptionHandle("thread.txt", 5).Format(1, nullptr, "Quit"));
  ASSERT_EQ(boxes_->Shown().size(), 1u);  // an orderly quit shows nothing
  EXPECT_EQ(boxes_->Shown()[0].caption, "Exception Error");
  EXPECT_EQ(boxes_->Shown()[0].text,
            "Type: 0\r\nSource: thread.txt\r\nLine: 4\r\nPtr: 0000000000000000\r\nMessage: bad");
  {
    RecordingShellOpen sink;
    EXPECT_TRUE(host.OpenUrl("https://example.org/"));
    // An address with the file scheme is refused before it reaches the system's opener, so the
    // sink sees the first one alone.
    EXPECT_FALSE(host.OpenUrl("file:///etc/passwd"));
    EXPECT_EQ(sink.opened, (std::vector<std::string>{"https://example.org/"}));
  }
  host.AddScriptHistory("data/op.txt");
  // The host passes the path on unchanged; shortening it to the bare script name is left to the
  // game behind it.
  EXPECT_EQ(log_, (Log{"history data/op.txt"}));
  host.SelectCursor(9);
  EXPECT_EQ(host.GetCursorIndex(), 9);
}

}  // namespace
}  // namespace vesqua::app::test
