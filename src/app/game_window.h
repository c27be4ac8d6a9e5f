// The game window: start-up (Main), the run (Run, game_run.h), and the
// window procedure with the menu commands and keys. It owns the platform
// window, its menu and cursors, the frame's view of the window and its
// message queue; it knows the display device and the screen root while
// the run has them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/cursor_set.h"
#include "app/dialogs/dialog_set.h"
#include "app/game_link.h"
#include "app/game_script_host.h"
#include "app/guri_link.h"
#include "app/system_link.h"
#include "app/window_frame.h"
#include "app/window_messages.h"
#include "game/disk_save_data.h"
#include "graphics/ddraw_device.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "scene/screen_root.h"

namespace vesqua::app {

class RunBackend;

class GameWindow {
 public:
  GameWindow() = default;
  // ReleaseResources, the window and the stores.
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Start-up with the program's arguments (UTF-8, without the program
  // name): the executable's folder current, the settings, the command
  // line, the stores, the screen, cursors, font, menu and window; the run;
  // the settings written back unless in launcher mode. Answers the exit
  // code: 0, or 1 when a response file is missing or the run gave up.
  // ExceptionHandle passes (the entry shows it).
  int Main(const std::vector<std::string>& arguments);
  // The run over `backend` (game_run.cpp): 0 after the game, 1 when it gave
  // up before the game loop.
  int Run(RunBackend& backend);

  // Makes the platform window of the screen size with the menu (or takes
  // `window` when given, for tests) and its frame services; false when no
  // window could be made.
  bool CreateGameWindow(std::unique_ptr<platform::Window> window = nullptr);

  // The window procedure: one event of the window.
  void WndProc(const platform::WindowEvent& event);
  // One command of the menu, a key or SelectCursor (`param`: the cursor).
  void OnCommand(int32_t command, intptr_t param = 0);
  // MainWindow::ToggleFullscreen: 0 without a display device, else 1.
  int ToggleFullscreen();
  // The cursors and the menu go, the arrow is shown.
  void ReleaseResources();

  // The run's display device and screen root (null: none).
  void SetDisplay(graphics::DDrawDevice* device, scene::ScreenRoot* screen);
  graphics::DDrawDevice* Device() const { return device_; }
  scene::ScreenRoot* Screen() const { return screen_; }
  // The save, load and roll-back commands grayed (the game loop's start).
  void GrayGameItems();
  // The roll-back command: Ctrl+Z does something only while it is enabled.
  void EnableRollBack(bool enabled) { roll_back_enabled_ = enabled; }
  bool RollBackEnabled() const { return roll_back_enabled_; }

  platform::Window* Window() const { return window_.get(); }
  platform::Menu& Menu() { return menu_; }
  WindowFrame* Frame() const { return frame_.get(); }
  CursorSet& Cursors() { return cursors_; }
  bool Active() const { return active_; }

 private:
  struct RunParts;
  bool BringUp(RunBackend& backend, RunParts& parts);
  void Play(RunBackend& backend, RunParts& parts);
  void Teardown(RunBackend& backend, RunParts& parts);
  void DeleteDevice(RunParts& parts);
  void AskClose();
  void Paint();
  void ApplySettings();
  // The resources, the window and its services, the stores; the host and
  // game pointers that name this object's members are cleared.
  void ReleaseAll();

  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<WindowFrame> frame_;
  std::unique_ptr<WindowMessages> messages_;
  platform::Menu menu_;
  CursorSet cursors_;
  graphics::DDrawDevice* device_ = nullptr;
  scene::ScreenRoot* screen_ = nullptr;
  bool active_ = true;
  bool roll_back_enabled_ = false;
  GameScriptHost host_;
  GameLink game_;
  DialogSet dialogs_;
  GuriLink recorder_;             // the game's way to the mouse-path recorder
  game::DiskSaveData save_file_;  // "savedata.dat" in the executable's folder
  SystemLink system_;             // SYSTEM's way into the shell
};

// SelectCursor: for 0 <= n < 32 and an existing window, cursor n is shown
// and becomes the current cursor; otherwise nothing.
void SelectCursor(int n);
// GetCursorIndex: the current cursor.
int GetCursorIndex();

// FileExists: true for a regular file (engine path) that opens for reading.
bool FileExists(const std::string& path);

// The box of a command whose dialog does not exist yet.
void ShowDialogMissing(const char* caption);

}  // namespace vesqua::app
