// GameWindow::Main: start-up in its order, the run, the settings written
// back, everything released.
#include <cstdio>

#include "app/context.h"
#include "app/frame_hooks.h"
#include "app/frame_run_hooks.h"
#include "app/game_menu.h"
#include "app/game_run.h"
#include "app/game_window.h"
#include "base/xml/xml_document.h"
#include "game/context.h"
#include "platform/debug_out.h"
#include "platform/glyphs.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "platform/window.h"
#include "scene/scene_context.h"
#include "script/context.h"

namespace vesqua::app {
namespace {

// Splits a host path at its last '/'.
void SplitHostPath(const std::string& path, std::string* folder, std::string* name) {
  const size_t cut = path.rfind('/');
  *folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
  *name = cut == std::string::npos ? path : path.substr(cut + 1);
}

// The frame's settings from the file and -D.
void ApplyFrameSettings(AppContext& app) {
  const GameSettings& s = app.shell.settings;
  app.settings.fix_fps_ms = CheckedFixFpsMs(s.fix_fps_ms);
  app.settings.enable_fix_fps = s.enable_fix_fps;
  app.settings.enable_sleep = s.enable_sleep;
  app.settings.skip_frame = CheckedSkipFrame(s.skip_frame);
  app.settings.debug = app.shell.options.debug != 0;
}

// The 18 numbers, the volumes as the game holds them now and the frame's
// two values as the run used them (a value it refused is not kept).
void WriteBack(const ShellState& shell) {
  GameSettings out = shell.settings;
  out.fix_fps_ms = CheckedFixFpsMs(out.fix_fps_ms);
  out.skip_frame = CheckedSkipFrame(out.skip_frame);
  if (shell.game) {
    const GameOptionValues now = shell.game->Options();
    out.main_volume = now.master_volume;
    out.sound_volume = now.sound_volume;
    out.voice_volume = now.voice_volume;
    out.bgm_volume = now.bgm_volume;
  }
  if (!WriteSettings(shell.settings_file.c_str(), out)) {
    platform::DebugOut("The settings could not be written to " +
                       platform::Cp932ToUtf8(shell.settings_file) + "\n");
  }
}

}  // namespace

int GameWindow::Main(const std::vector<std::string>& arguments) {
  AppContext& app = Context();
  ShellState& shell = app.shell;
  shell.window = this;
  if (!shell.game) shell.game = &game_;
  if (!shell.dialogs) shell.dialogs = &dialogs_;
  if (!game::Context().chooser) game::Context().chooser = dialogs_.SlotChooser();
  script::Context().host = &host_;
  ApplyFrameHooks(ReadFrameHooks(&ProcessEnvironment));
  if (const char* dump = ProcessEnvironment("VESQUA_DUMP"); dump && *dump) shell.dump = dump;
  scene::Context().clock = &AppClock();
  // Fonts are looked up first here on the main stack, never on a script
  // fiber's smaller one; the window's font is built meanwhile.
  if (!platform::InitFonts()) platform::DebugOut("The font configuration could not be loaded\n");
  platform::PrepareWindowFonts();

  // The executable's folder becomes the current folder: relative names
  // (the settings, -R, "@" files, saves) are taken from there.
  if (shell.executable.empty()) shell.executable = platform::ExecutablePath();
  std::string name;
  SplitHostPath(shell.executable, &shell.executable_folder, &name);
  if (!platform::SetCurrentFolder(shell.executable_folder)) {
    platform::DebugOut("Cannot enter the executable's folder " + shell.executable_folder + "\n");
  }
  shell.settings_file = platform::Utf8ToCp932(SettingsFileName(name));
  base::XmlDocument document;
  document.Load(shell.settings_file.c_str());
  shell.settings = ReadSettings(document);

  std::vector<std::string> engine_arguments;
  for (const std::string& a : arguments) engine_arguments.push_back(platform::Utf8ToCp932(a));
  CmdLineReader reader(engine_arguments, shell.settings.options.value_or(""));
  if (!ParseCommandLine(reader, &shell.options)) {
    platform::MessageBox("File not found '" + reader.MissingFile() + "'", "Error",
                         platform::MessageBoxButtons::kOk, platform::MessageBoxIcon::kWarning);
    return 1;
  }
  shell.windowed = shell.settings.full_screen == 0 || shell.options.windowed;
  ApplyFrameSettings(app);

  shell.stores = OpenDataStores(ChooseDataRoot(shell.options), shell.options.archives);
  script::Context().script_store = shell.stores.script.get();
  game::Context().system_store = shell.stores.system.get();
  game::Context().sound_store = shell.stores.sound.get();
  game::Context().recorder = &recorder_;
  game::Context().save = &save_file_;
  game::Context().system = &system_;
  shell.screen = ChooseScreen(shell.options.screen_mode, shell.stores.script.get());
  app.screen_width = shell.screen.width;
  app.screen_height = shell.screen.height;
  cursors_.Load(shell.stores.system.get());
  scene::Context().DefaultFont();  // a host without a Japanese font stops here
  menu_ = MakeGameMenu(shell.options.debug != 0);
  if (!CreateGameWindow()) platform::DebugOut("The game window could not be made\n");
  SelectCursor(0);

  RunBackend backend(window_.get());
  const int run = Run(backend);
  if (!shell.screen.launcher) WriteBack(shell);
  ReleaseAll();
  return run == 0 ? 0 : 1;
}

bool GameWindow::CreateGameWindow(std::unique_ptr<platform::Window> window) {
  AppContext& app = Context();
  if (window) {
    window_ = std::move(window);
  } else {
    platform::WindowParams params;
    params.title = "翠環堂";
    params.width = app.screen_width;
    params.height = app.screen_height;
    params.clock = &AppClock();
    params.menu = &menu_;
    if (platform::CreateWindow("sdl", params, &window_) != platform::kDisplayOk) {
      window_.reset();
      return false;
    }
  }
  window_->SetMenu(&menu_);
  frame_ = std::make_unique<WindowFrame>(window_.get());
  messages_ = std::make_unique<WindowMessages>(
      &window_->Events(), [this](const platform::WindowEvent& e) { WndProc(e); });
  app.window = frame_.get();
  app.messages = messages_.get();
  return true;
}

}  // namespace vesqua::app
