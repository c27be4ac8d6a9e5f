// The game window's procedure, its commands and its resources.
#include "app/game_window.h"

#include "app/context.h"
#include "app/frame.h"
#include "app/frame_settings.h"
#include "app/game_menu.h"
#include "app/input.h"
#include "base/rect.h"
#include "game/context.h"
#include "platform/host_file.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "scene/node_messages.h"
#include "script/context.h"
#include "script/variable_dump.h"

namespace vesqua::app {
namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Turns window events and commands into actions of the shell. WndProc takes one event, tracks
// activation, passes typed bytes on and sends menu commands and accelerator keys to OnCommand,
// which opens a dialog, changes the window or leaves a request through SetPendingRequest.
// SelectCursor comes in by the same OnCommand. ReleaseAll undoes what was registered in the shared
// contexts, clearing a pointer only while it still names something of this window, so another
// object's registration survives.
bool AskYesNo(const char* text, const char* caption, size_t default_button = 0) {
  return platform::MessageBox(text, caption, MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion,
                              default_button) == platform::kAnswerYes;
}

}  // namespace

GameWindow::~GameWindow() {
  ReleaseAll();
}

void GameWindow::ReleaseAll() {
  ReleaseResources();
  AppContext& app = Context();
  ShellState& shell = app.shell;
  if (app.window == frame_.get()) app.window = nullptr;
  if (app.messages == messages_.get()) app.messages = nullptr;
  app.keys.Close();  // its device reads this window
  // The message queue and the frame go before the platform window they work with.
  messages_.reset();
  frame_.reset();
  window_.reset();
  script::ScriptContext& script = script::Context();
  // Compared while shell.stores still owns the store. Once the stores are replaced below, get() no
  // longer gives the old address, the test would fail and the script context would keep a dangling
  // pointer. The same holds for the two game stores.
  if (script.script_store == shell.stores.script.get()) script.script_store = nullptr;
  game::GameContext& game = game::Context();
  if (game.system_store == shell.stores.system.get()) game.system_store = nullptr;
  if (game.sound_store == shell.stores.sound.get()) game.sound_store = nullptr;
  if (game.recorder == &recorder_) game.recorder = nullptr;
  if (game.save == &save_file_) game.save = nullptr;
  if (game.system == &system_) game.system = nullptr;
  if (game.chooser == dialogs_.SlotChooser()) game.chooser = nullptr;
  // Ends a recorder the script left running; its records are dropped unsaved.
  GuriEnd();
  shell.stores = DataStores();
  if (script.host == &host_) script.host = nullptr;
  if (shell.game == &game_) shell.game = nullptr;
  if (shell.dialogs == &dialogs_) shell.dialogs = nullptr;
  if (shell.window == this) shell.window = nullptr;
}

void GameWindow::WndProc(const platform::WindowEvent& e) {
  using Kind = platform::WindowEventKind;
  switch (e.kind) {
    case Kind::kActivate:
      active_ = true;
      SetApplicationActive(true);
      DInputAcquire();
      break;
    case Kind::kDeactivate:
      active_ = false;
      SetApplicationActive(false);
      break;
    case Kind::kCloseRequest: AskClose(); break;
    case Kind::kText:
      // One character message per byte, as a double-byte character arrives.
      for (char c : e.text) NoteTypedCharacter(static_cast<uint8_t>(c), 0);
      break;
    case Kind::kCommand: OnCommand(e.command); break;
    case Kind::kKeyDown:
      // A result of 0 means no command, so such a key does nothing here.
      if (int32_t command = AcceleratorCommand(e)) OnCommand(command);
      break;
    case Kind::kExpose: Paint(); break;
    default: break;
  }
}

void GameWindow::AskClose() {
  // No is the default: a stray Enter must not end the game.
  if (AskYesNo("終了してもよろしいですか？", "終了", 1)) SetQuitFlag();
}

// The exposed window gets the picture again at once.
void GameWindow::Paint() {
  if (!device_ || !screen_) return;
  AppContext& app = Context();
  const base::Rect rect{0, 0, app.screen_width, app.screen_height};
  // The rectangle travels as an address and lives only for this call, so the receiver must not
  // keep it. The frame is cast to StripTarget before it becomes a number, since a base's address
  // can differ from the object's.
  screen_->OnMessage(scene::kMsgRepaint, reinterpret_cast<intptr_t>(&rect),
                     reinterpret_cast<intptr_t>(static_cast<scene::StripTarget*>(frame_.get())));
}

void GameWindow::OnCommand(int32_t command, intptr_t param) {
  ShellState& shell = Context().shell;
  GameServices* game = shell.game;
  switch (command) {
    case kCmdExit: AskClose(); break;
    case kCmdFullscreen: ToggleFullscreen(); break;
    case kCmdRestart: SetPendingRequest(kResetRequest); break;
    case kCmdSave: CurrentDialogs().SaveThroughDialog(); break;
    case kCmdLoad: {
      const int32_t slot = CurrentDialogs().ChooseLoadSlot();
      // A negative slot means none was chosen. The slot is handed over before the request is set,
      // so whoever acts on the request finds it in place.
      if (slot < 0 || !game) break;
      game->SetLoadRequestSlot(slot);
      SetPendingRequest(kLoadRequest);
      break;
    }
    case kCmdRollBack:
      // The flag is tested first, so a disabled roll-back does not even ask. Yes is the default
      // button here, unlike in AskClose.
      if (roll_back_enabled_ && AskYesNo("シナリオを少し戻ります。よろしいですか？", "確認")) {
        SetPendingRequest(kRollBackRequest);
      }
      break;
    case kCmdVariables: CurrentDialogs().DebugDialog(); break;
    case kCmdSaveVariables: script::DumpGlobalVariables("value.txt"); break;
    case kCmdCursor:
      // Tested at full width before the cast to int, so a large param cannot shrink into a valid
      // index.
      if (window_ && param >= 0 && param < CursorSet::kCount) {
        window_->SetCursor(&cursors_.At(static_cast<int>(param)));
      }
      break;
    case kCmdHelp: platform::ShellOpen(shell.help_address); break;
    case kCmdVersion: CurrentDialogs().VersionDialog(); break;
    case kCmdSettings: ApplySettings(); break;
    default: break;  // 40002 (F10), 40033 and every other id
  }
}

// The settings dialog over the current values; OK stores what changed and
// hands it on, Cancel puts the volumes from before back.
void GameWindow::ApplySettings() {
  AppContext& app = Context();
  ShellState& shell = app.shell;
  GameSettings& s = shell.settings;
  GameServices* game = shell.game;
  const GameOptionValues before = game ? game->Options() : GameOptionValues();
  // Switches and volumes start from what the game holds now, the text speed, skip pause and frame
  // skip from the stored settings. Without a game the struct's defaults stand in, such as master
  // volume 100.
  SettingsDialogValues v{before.bgm_on,        before.voice_on,     before.se_on,
                         s.message_wait,       s.message_skip,      s.skip_frame,
                         before.master_volume, before.sound_volume, before.voice_volume,
                         before.bgm_volume};
  // Any answer but 1 counts as Cancel.
  if (CurrentDialogs().SettingsDialog(&v) != 1) {
    if (game) game->SetOptions(before);
    return;
  }
  // The volumes are not copied into the settings here; they go to the game, whose Options() gives
  // them back.
  s.enable_bgm = v.bgm_on;
  s.enable_voice = v.voice_on;
  s.enable_se = v.se_on;
  s.message_wait = v.message_wait;
  s.message_skip = v.message_skip;
  if (game) {
    // Filled by position, so the order must follow GameOptionValues: the volumes come before the
    // message values, while SettingsDialogValues has them after.
    game->SetOptions({v.bgm_on, v.voice_on, v.se_on, v.master_volume, v.sound_volume,
                      v.voice_volume, v.bgm_volume, v.message_wait, v.message_skip});
  }
  if (v.skip_frame != s.skip_frame) {
    // The settings keep the value as chosen, which the next comparison uses; the running program
    // gets the checked one.
    s.skip_frame = v.skip_frame;
    app.settings.skip_frame = CheckedSkipFrame(v.skip_frame);
    const int32_t skip = InitialSkip(app.settings.skip_frame);
    if (app.scene) app.scene->SetSkip(skip, skip);
  }
}

int GameWindow::ToggleFullscreen() {
  if (!device_) return 0;
  // The window shows its menu bar by itself: above the picture in a window,
  // over it in full screen while the pointer is at the top.
  device_->ToggleFullscreen(device_->Windowed());
  return 1;
}

void GameWindow::ReleaseResources() {
  // The window lets go of cursor and menu before both are destroyed below. window_ may be null, as
  // when no window was made.
  if (window_) {
    window_->SetCursor(nullptr);
    window_->SetMenu(nullptr);
  }
  cursors_.Clear();
  menu_ = platform::Menu();
}

void GameWindow::SetDisplay(graphics::DDrawDevice* device, scene::ScreenRoot* screen) {
  device_ = device;
  screen_ = screen;
}

void GameWindow::GrayGameItems() {
  menu_.SetEnabled(kCmdSave, false);
  menu_.SetEnabled(kCmdLoad, false);
  // Roll-back is held off by this flag alone, which OnCommand tests, until EnableRollBack sets it.
  roll_back_enabled_ = false;
}

void SelectCursor(int n) {
  ShellState& shell = Context().shell;
  if (n < 0 || n >= CursorSet::kCount || !shell.window || !shell.window->Window()) return;
  shell.window->OnCommand(kCmdCursor, n);
  // OnCommand shows the cursor but does not note its index, so that is done here. A rejected n
  // leaves the old index standing.
  shell.cursor_index = n;
}

int GetCursorIndex() {
  return Context().shell.cursor_index;
}

bool FileExists(const std::string& path) {
  return platform::File::Open(path, platform::FileMode::kRead).IsOpen();
}

void ShowDialogMissing(const char* caption) {
  platform::MessageBox("このダイアログはまだありません。", caption, MessageBoxButtons::kOk,
                       MessageBoxIcon::kInformation);
}

}  // namespace vesqua::app
