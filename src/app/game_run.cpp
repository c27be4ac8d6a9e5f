// GameWindow::Run: the bring-up in its order, the protected region around
// the game loop, and the teardown in its fixed order on every path.
#include "app/game_run.h"

#include <exception>
#include <memory>

#include "app/context.h"
#include "app/frame_run_hooks.h"
#include "app/game_loop.h"
#include "app/game_window.h"
#include "app/input.h"
#include "app/scene_frame.h"
#include "app/waits.h"
#include "base/exception_handle.h"
#include "base/utility.h"
#include "game/context.h"
#include "graphics/raster/cpu_flags.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "scene/group_node.h"
#include "sound/sound_system.h"

namespace vesqua::app {
namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// The scene the frame draws, copying to the window while the display
// device lets it (a fade holds the window's picture).
class DeviceSceneFrame final : public SceneFrame {
 public:
  DeviceSceneFrame(scene::GroupNode* root, scene::ScreenRootBase* screen,
                   scene::StripTarget* window, const graphics::DDrawDevice* device)
      : SceneFrame(root, screen, window), device_(device) {}
  void Draw() override {
    SetCopyToWindow(device_->CopyToWindow());
    SceneFrame::Draw();
  }

 private:
  const graphics::DDrawDevice* device_;
};

void WriteErrorLines(const base::ExceptionHandle& e) {
  base::DebugPrintf("Exception Error:\n");
  base::DebugPrintf("    Type: %d\n", e.Type);
  base::DebugPrintf("  Source: %s\n", e.Source);
  base::DebugPrintf("    Line: %d\n", e.Line);
  base::DebugPrintf("     Ptr: %p\n", e.Ptr);
  base::DebugPrintf(" Message: %s\n", e.Message);
}

}  // namespace

// What the run made, released by the teardown whatever happened.
struct GameWindow::RunParts {
  std::unique_ptr<graphics::DDrawDevice> device;
  scene::GroupNode* root = nullptr;
  scene::ScreenRoot* screen = nullptr;
  std::unique_ptr<DeviceSceneFrame> frame;
  bool sound = false;
};

int GameWindow::Run(RunBackend& backend) {
  RunParts parts;
  int result = 1;
  std::exception_ptr held;
  try {
    if (BringUp(backend, parts)) {
      result = 0;
      Play(backend, parts);
    }
  } catch (const base::ExceptionHandle& e) {
    // An orderly quit ends the run as the game's end does.
    if (e.Type != 1) {
      WriteErrorLines(e);
      held = std::current_exception();
    }
  } catch (...) {
    held = std::current_exception();
  }
  Teardown(backend, parts);
  if (held) std::rethrow_exception(held);
  return result;
}

// Steps 1 to 10; false when the run gives up (its box shown).
bool GameWindow::BringUp(RunBackend& backend, RunParts& parts) {
  AppContext& app = Context();
  ShellState& shell = app.shell;
  InitACT();
  const uint32_t version = backend.DisplayVersion();
  base::DebugPrintf("DirectX=%X\n", version);
  if (version < 0x700) {
    platform::MessageBox(
        "このゲームをプレイするには "
        "DirectX7か、それ以上のバーションをインストールする必要があります。",
        "エラー");
    return false;
  }
  // Launcher mode is always in a window: it asks nothing.
  const bool launcher = shell.screen.launcher;
  bool fullscreen = !shell.windowed && !launcher;
  if (!fullscreen && !launcher && backend.WindowTooTall() &&
      platform::MessageBox("ウィンドウのサイズが、デスクトップ画面をはみ出してしまいます。\n\r"
                           "フルスクリーンモードを使用しますか？",
                           "警告", MessageBoxButtons::kYesNo,
                           MessageBoxIcon::kQuestion) == platform::kAnswerYes) {
    fullscreen = true;
  }
  parts.device = std::make_unique<graphics::DDrawDevice>();
  graphics::DriverChooser chooser;
  if (shell.options.select_driver) {
    chooser = [](int count, const graphics::DisplayDriverRecord* drivers) {
      return CurrentDialogs().ChooseDriver(count, drivers);
    };
  }
  platform::DisplayBackend* display = backend.Display();
  if (!display || parts.device->Init(display, app.screen_width, app.screen_height, 32, fullscreen,
                                     chooser, shell.settings.refresh_rate) != 0) {
    DeleteDevice(parts);
    platform::MessageBox("ディスプレイの初期化に失敗しました。", "エラー");
    return false;
  }
  // Full screen needs nothing more: the window shows its menu bar only
  // while the pointer is at the top there.
  parts.device->Clear(0);
  graphics::StartBlitForms(shell.options.no_mmx);
  parts.root = new scene::GroupNode;
  parts.root->SetPos(scene::Point{0, 0});
  if (backend.StartSound(RunSoundSettings()) != 0) return false;  // its box is shown
  parts.sound = true;
  if (!backend.StartInput()) return false;
  const GameSettings& s = shell.settings;
  if (shell.game) {
    shell.game->SetOptions({s.enable_bgm, s.enable_voice, s.enable_se, s.main_volume,
                            s.sound_volume, s.voice_volume, s.bgm_volume, s.message_wait,
                            s.message_skip});
  }
  return true;
}

// Step 11: the screen root, one frame, the frame skip, the game loop.
void GameWindow::Play(RunBackend& backend, RunParts& parts) {
  AppContext& app = Context();
  parts.screen = new scene::ScreenRoot;
  parts.screen->Init(app.screen_width, app.screen_height);
  parts.frame = std::make_unique<DeviceSceneFrame>(parts.root, parts.screen, frame_.get(),
                                                   parts.device.get());
  app.scene = parts.frame.get();
  WaitFrame();
  const int32_t skip = InitialSkip(app.settings.skip_frame);
  parts.screen->SetSkipCounter(skip);
  parts.screen->SetSkipReload(skip);
  parts.root->AddChild(parts.screen);
  SetDisplay(parts.device.get(), parts.screen);
  game::Context().screen_root = parts.screen;
  game::Context().display = parts.device.get();
  // The timer resolution needs no raising here: the clock is exact.
  backend.RunGameLoop();
}

// Step 13, in this order whatever was made.
void GameWindow::Teardown(RunBackend& backend, RunParts& parts) {
  AppContext& app = Context();
  WriteLastCapture();  // the picture the run ended on
  app.scene = nullptr;
  screen_ = nullptr;
  // What a run an error ended left of the game's scene goes with the tree.
  game::GameContext& game = game::Context();
  game.scene.Teardown();
  game.screen_root = nullptr;
  game.display = nullptr;
  if (parts.screen) parts.screen->Release();  // leaves the root group
  parts.screen = nullptr;
  if (parts.root) parts.root->Release();
  parts.root = nullptr;
  parts.frame.reset();
  DeleteDevice(parts);
  if (parts.sound) backend.StopSound();
  parts.sound = false;
  FreeAllACT();
}

// The display device goes; the mode it was in becomes FullScreen.
void GameWindow::DeleteDevice(RunParts& parts) {
  if (!parts.device) return;
  Context().shell.settings.full_screen = parts.device->Windowed() ? 0 : 1;
  parts.device->RestoreDisplayMode();
  parts.device.reset();
  device_ = nullptr;
}

uint32_t RunBackend::DisplayVersion() {
  return graphics::DirectXVersion();
}

platform::DisplayBackend* RunBackend::Display() {
  return window_ ? &window_->Display() : nullptr;
}

bool RunBackend::WindowTooTall() {
  return window_ && window_->DesktopRect().Height() <= window_->OuterRect().Height();
}

int32_t RunBackend::StartSound(const sound::SoundSettings& settings) {
  sound::SoundHost host;
  host.message_box = [](const std::string& text, const std::string& caption) {
    platform::MessageBox(text, caption, MessageBoxButtons::kOk, MessageBoxIcon::kError);
  };
  return sound::SoundInit(settings, FrameSoundHost(host));
}

void RunBackend::StopSound() {
  sound::SoundShutdown();
}

bool RunBackend::StartInput() {
  return window_ && DInputInit(InputParamsFor(window_));
}

void RunBackend::RunGameLoop() {
  GameLoop();
}

sound::SoundSettings RunSoundSettings() {
  const ShellState& shell = Context().shell;
  const GameSettings& s = shell.settings;
  sound::SoundSettings out;
  out.sound_on = shell.options.sound_on;
  out.sound_freq = s.sound_freq;
  out.sound_priority = s.sound_priority;
  out.stream_size = s.stream_size;
  out.main_volume = s.main_volume;
  out.sound_volume = s.sound_volume;
  out.voice_volume = s.voice_volume;
  out.bgm_volume = s.bgm_volume;
  return out;
}

}  // namespace vesqua::app
