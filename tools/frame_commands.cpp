// "frame" commands: a script run on the engine's frame step, in a window
// (SDL's, or none), with the test hooks read from the environment. It
// stands for the engine until the engine itself runs games.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/act.h"
#include "app/context.h"
#include "app/fps_task.h"
#include "app/frame.h"
#include "app/frame_hooks.h"
#include "app/frame_run_hooks.h"
#include "app/frame_script_host.h"
#include "app/input.h"
#include "app/scene_frame.h"
#include "app/window_frame.h"
#include "app/window_messages.h"
#include "base/exception_handle.h"
#include "graphics/surface32.h"
#include "platform/termination.h"
#include "platform/window.h"
#include "scene/layer.h"
#include "scene/picture_node.h"
#include "scene/scene_context.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/script_exception.h"
#include "script/variable_dump.h"
#include "sound/sound_system.h"
#include "tool.h"
#include "tool_script.h"

namespace vesqua::tool {
namespace {

// Runs a script file on the engine's frame step and prints the script's global variables to
// stdout. Run turns the arguments into a FrameOptions; RunFrames copies it into the shared app
// context, opens window, input and sound, builds a small scene and runs the script. While the
// script runs, a task carries its background colour and the mouse position into the scene. The app
// and script contexts point at locals of RunFrames, so ResetFrameRun puts those contexts back
// after every run, failed ones included.
struct FrameOptions {
  std::string window = "sdl";
  int32_t width = 800;
  int32_t height = 600;
  app::FrameSettings settings;
  bool inactive = false;
  bool sound = true;
};

// Takes a decimal number from 0 to 100000 and leaves *out alone on failure. "12x" fails because
// strtol stops at the 'x'. Text too large for a long comes back as LONG_MAX or LONG_MIN, which the
// range test rejects, so errno is not needed.
bool ParseNumber(const std::string& text, int32_t* out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < 0 || v > 100000) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// Starts at 1 because args[0] is the script file. Parsing stops at the first unknown or malformed
// option, with the options before it already stored; when an option is repeated, the last one
// wins.
bool ParseOptions(const std::vector<std::string>& args, FrameOptions* o) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns the text behind the key, or null when the argument does not begin with it.
    // "--window=" alone gives an empty string, not null, so it still counts as that option.
    auto value = [&a](const char* key) -> const char* {
      size_t n = std::char_traits<char>::length(key);
      return a.compare(0, n, key) == 0 ? a.c_str() + n : nullptr;
    };
    int32_t n = 0;
    if (const char* v = value("--window=")) {
      o->window = v;
    } else if (const char* v = value("--size=")) {
      std::string s = v;
      size_t x = s.find('x');
      // "640x480" splits at index 3 into 640 and 480. "640x480x2" fails, because the rest after
      // the first 'x' is "480x2", which is no number.
      if (x == std::string::npos || !ParseNumber(s.substr(0, x), &o->width) ||
          !ParseNumber(s.substr(x + 1), &o->height)) {
        return false;
      }
    } else if (const char* v = value("--fix-fps=")) {
      if (!ParseNumber(v, &n)) return false;
      o->settings.enable_fix_fps = 1;
      o->settings.fix_fps_ms = app::CheckedFixFpsMs(n);
    } else if (const char* v = value("--skip=")) {
      if (!ParseNumber(v, &n)) return false;
      o->settings.skip_frame = n;
    } else if (a == "--sleep") {
      o->settings.enable_sleep = 1;
    } else if (a == "--debug") {
      o->settings.debug = true;
    } else if (a == "--inactive") {
      o->inactive = true;
    } else if (a == "--no-sound") {
      o->sound = false;
    } else {
      return false;
    }
  }
  return true;
}

// What the run shows: the background in the colour the script keeps in
// %@BG (0xRRGGBB) and an 8 x 8 white mark at the mouse position.
class DriverScene {
 public:
  DriverScene(int32_t width, int32_t height, scene::StripTarget* window)
      : root_(new scene::GroupNode),
        screen_(new scene::ScreenRoot),
        frame_(root_, screen_, window) {
    screen_->Init(width, height);
    root_->AddChild(screen_);
    auto* layer = new scene::Layer;
    screen_->AddChild(layer);
    background_ = base::AdoptRef(new graphics::Surface32);
    background_->Create(width, height);
    // Colour 0 matches the start value of colour_, so Task need not paint until the script picks
    // another colour.
    background_->Fill(nullptr, 0, 0);
    layer->AddChild(new scene::PictureNode(background_.get(), nullptr, 0));
    mark_pixels_ = base::AdoptRef(new graphics::Surface32);
    mark_pixels_->Create(8, 8);
    mark_pixels_->Fill(nullptr, 0xFFFFFF, 0);
    mark_ = new scene::PictureNode(mark_pixels_.get(), nullptr, 0);
    layer->AddChild(mark_);
  }
  // Only root_ is released: the screen, the layer and the pictures were attached beneath it.
  ~DriverScene() { root_->Release(); }
  // A copy would release the same root_ a second time.
  DriverScene(const DriverScene&) = delete;
  DriverScene& operator=(const DriverScene&) = delete;

  app::SceneFrame& frame() { return frame_; }
  scene::ScreenRoot* screen() { return screen_; }

  // A task after the update: the colour and the mark follow the script and
  // the input.
  static void Task(app::ACT* node, int message, intptr_t, intptr_t) {
    if (message != app::kActTick) return;
    // The pointer that RunFrames handed to MakeACT as an integer.
    auto* self = reinterpret_cast<DriverScene*>(node->data);
    const script::VarEntry* bg = script::Context().globals.Find(script::kVarInt, "@BG");
    // A script that has not set the variable gets black. The mask drops the top byte: 0x12FF8000
    // becomes 0xFF8000.
    uint32_t colour = bg ? static_cast<uint32_t>(bg->value.integer) & 0xFFFFFF : 0;
    if (colour != self->colour_) {
      self->colour_ = colour;
      self->background_->Fill(nullptr, colour, 0);
    }
    const app::InputState& input = app::Context().input;
    // The mark starts at (0, 0), so SetPos is first called when the mouse leaves that point.
    if (input.mouse_x != self->mark_x_ || input.mouse_y != self->mark_y_) {
      self->mark_x_ = input.mouse_x;
      self->mark_y_ = input.mouse_y;
      self->mark_->SetPos(scene::Point{input.mouse_x, input.mouse_y});
    }
  }

 private:
  // root_ and screen_ must stay declared ahead of frame_: members are initialised in declaration
  // order, and frame_ is built from both.
  scene::GroupNode* root_;
  scene::ScreenRoot* screen_;
  app::SceneFrame frame_;
  base::Ref<graphics::Surface32> background_;
  base::Ref<graphics::Surface32> mark_pixels_;
  scene::PictureNode* mark_ = nullptr;
  int32_t mark_x_ = 0;
  int32_t mark_y_ = 0;
  uint32_t colour_ = 0;
};

// Copies the globals as text at the last moment they exist; RunFrames prints the copy once Run has
// returned. The text stays empty if the hook is not reached.
class DumpHost : public app::FrameScriptHost {
 public:
  void BeforeGlobalsCleared() override {
    dump = script::FormatVariableDump(script::Context().globals);
  }
  std::string dump;
};

int RunFrames(const std::vector<std::string>& args, const FrameOptions& options) {
  app::AppContext& app = app::Context();
  // The hooks, VESQUA_CLOCK among them, are applied before AppClock() is asked for the window's
  // clock.
  app::ApplyFrameHooks(app::ReadFrameHooks(&app::ProcessEnvironment));
  platform::WatchTermination();
  app.settings = options.settings;
  app.screen_width = options.width;
  app.screen_height = options.height;

  platform::WindowParams params;
  params.title = "vesqua";
  params.width = options.width;
  params.height = options.height;
  params.clock = &app::AppClock();
  std::unique_ptr<platform::Window> window;
  if (platform::CreateWindow(options.window, params, &window) != platform::kDisplayOk) {
    PrintError("vesqua-tool: frame run: no window '" + options.window + "'");
    return 1;
  }
  // Holds a plain pointer to the window, which is declared earlier and so destroyed later.
  app::WindowFrame window_frame(window.get());
  // --inactive stays in the background even when the window gets the focus.
  const bool inactive = options.inactive;
  app::WindowMessages messages(&window->Events(), [inactive](const platform::WindowEvent& e) {
    if (!(inactive && e.kind == platform::WindowEventKind::kActivate)) {
      app::DefaultWindowProcedure(e);
    }
  });
  app.window = &window_frame;
  app.messages = &messages;
  if (!app::DInputInit(app::InputParamsFor(window.get()))) return 1;
  if (options.sound) sound::SoundInit(sound::SoundSettings(), app::FrameSoundHost({}));

  // Declared after window_frame, so the scene is gone before the target it draws to.
  DriverScene driver(options.width, options.height, &window_frame);
  app.scene = &driver.frame();
  const int32_t skip = app::InitialSkip(options.settings.skip_frame);
  driver.screen()->SetSkipCounter(skip);
  driver.screen()->SetSkipReload(skip);
  // The task system is set up before the scene task and the FPS task are added to it.
  app::InitACT();
  app::AttachACT(2, app::MakeACT(&DriverScene::Task, reinterpret_cast<intptr_t>(&driver)));
  if (options.settings.debug) app::StartFpsTask();
  // Sets the state once; the handler given to messages then drops each activation event that would
  // undo it.
  if (inactive) app::SetApplicationActive(false);

  DumpHost host;
  script::Context().host = &host;
  ScriptFile file;
  if (!file.Open(args[0])) return 1;
  script::FiberInit();
  int result = file.script().Run(nullptr);
  // Comes before the tasks are freed and the scene is detached, while the last frame's scene is
  // still in place.
  app::WriteLastCapture();
  // The scene task holds a pointer to driver, so it goes before driver is destroyed at the end of
  // this function; the scene pointer is cleared for the same reason.
  app::FreeAllACT();
  app.scene = nullptr;
  if (result != script::kRunEnded) {
    PrintError("vesqua-tool: the script did not end normally");
    return 1;
  }
  // A short write or a failed flush counts as failure, so exit code 0 means the whole dump went
  // out.
  size_t written = std::fwrite(host.dump.data(), 1, host.dump.size(), stdout);
  return written == host.dump.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

// Every context the run touched goes back to its start state, however it
// ends: the script's before the scene its interpreters drew into.
void ResetFrameRun() {
  sound::SoundShutdown();
  app::Context().Reset();
  script::Context().Reset();
  scene::Context().Reset();
}

int Run(const std::vector<std::string>& args) {
  FrameOptions options;
  // Bad options end with 2, the usage code of ToolMain, before any context is touched, so no reset
  // is needed on this path.
  if (!ParseOptions(args, &options)) {
    PrintError("vesqua-tool: frame run: unknown option");
    return 2;
  }
  return RunThenReset([&] { return RunFrames(args, options); }, ResetFrameRun);
}

// At most 9 arguments: FILE and each of the eight options once.
const Command kFrameCommands[] = {
    {"frame", "run",
     "FILE [--window=sdl|null] [--size=WxH] [--fix-fps=MS] [--sleep] [--skip=N]"
     " [--debug] [--inactive] [--no-sound]",
     "runs FILE on the frame step in a window, the test hooks (VESQUA_CLOCK, VESQUA_INPUT, "
     "VESQUA_FRAMES, VESQUA_CAPTURE, VESQUA_CAPTURE_AT) read from the environment; the "
     "background takes the colour in %@BG and a white mark follows the mouse; stdout: the "
     "global variables as value.txt holds them",
     1, 9, Run},
};

}  // namespace

std::span<const Command> FrameCommands() {
  return kFrameCommands;
}

}  // namespace vesqua::tool
