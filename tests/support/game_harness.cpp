// The game loop's run on the frame step, headless.
#include "game_harness.h"

#include <gtest/gtest.h>

#include "app/act.h"
#include "app/context.h"
#include "app/frame.h"
#include "app/frame_hooks.h"
#include "app/frame_run_hooks.h"
#include "app/frame_script_host.h"
#include "app/frame_settings.h"
#include "app/guri_link.h"
#include "app/guri_recorder.h"
#include "app/input.h"
#include "app/mouse_path.h"
#include "app/scene_frame.h"
#include "app/system_link.h"
#include "app/window_frame.h"
#include "app/window_messages.h"
#include "base/archive/store.h"
#include "base/context.h"
#include "game/context.h"
#include "game/main_run.h"
#include "graphics/ddraw_device.h"
#include "platform/termination.h"
#include "platform/window.h"
#include "scene/group_node.h"
#include "scene/scene_context.h"
#include "scene/screen_root.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/script_flags.h"
#include "script/symbol.h"
#include "script/variable_dump.h"
#include "sound/sound_system.h"

namespace vesqua::test {
namespace {

// data: frame x 4 + request.
void RequestTask(app::ACT* node, int message, intptr_t, intptr_t) {
  if (message != app::kActTick) return;
  // Undoes the packing of RequestAtFrame: data 42 is frame 10 (42 / 4) and request 2 (42 % 4). The
  // counter is compared as it stands, without the minus one that RunProbe applies.
  if (static_cast<intptr_t>(app::Context().frame.frames) == node->data / 4) {
    app::SetPendingRequest(static_cast<int32_t>(node->data % 4));
  }
}

class DumpHost : public app::FrameScriptHost {
 public:
  // Keeps the globals as text while they still exist, so that Globals() can be read after the run.
  // A later call replaces the text.
  void BeforeGlobalsCleared() override {
    dump = script::FormatVariableDump(script::Context().globals);
  }
  std::string dump;
};

// These contexts are shared by the whole process, so they are reset both before a harness sets
// them up and after it is done with them.
void ResetContexts() {
  script::Context().Reset();
  game::Context().Reset();
  app::Context().Reset();
  scene::Context().Reset();
  base::Context().Reset();
  platform::ClearTermination();
}

// The scene drawn while the display device lets frames reach the window.
class DeviceFrame final : public app::SceneFrame {
 public:
  DeviceFrame(scene::GroupNode* root, scene::ScreenRootBase* screen, scene::StripTarget* window,
              const graphics::DDrawDevice* device)
      : SceneFrame(root, screen, window), device_(device) {}
  void Draw() override {
    // Asked again at each draw, so a change in the device's state takes effect with the next
    // frame.
    SetCopyToWindow(device_->CopyToWindow());
    SceneFrame::Draw();
  }

 private:
  const graphics::DDrawDevice* device_;
};

}  // namespace

// Members are destroyed in reverse order, so frame goes before the display and window_frame it
// points to, and the folder goes last. The raw pointers are not freed by this struct: the harness
// destructor releases the archives and the root by hand.
struct GameHarness::State {
  TempDir dir;
  base::Archive* script_store = nullptr;
  base::Archive* system_store = nullptr;
  base::Archive* sound_store = nullptr;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<app::WindowFrame> window_frame;
  std::unique_ptr<app::WindowMessages> messages;
  scene::GroupNode* root = nullptr;
  scene::ScreenRoot* screen = nullptr;
  graphics::DDrawDevice display;
  std::unique_ptr<app::SceneFrame> frame;
  DumpHost host;
  app::GuriLink recorder;
  app::SystemLink system;
  std::function<void(uint64_t)> probe;
};

namespace {

void RunProbe(app::ACT* node, int message, intptr_t, intptr_t) {
  // The task holds the address of State::probe, not a copy, so EachFrame can swap the function
  // without attaching a new task. State lives on the heap, which keeps that address fixed.
  auto* probe = reinterpret_cast<std::function<void(uint64_t)>*>(node->data);
  // The frame counter counts the frame being run.
  if (message == app::kActTick && *probe) (*probe)(app::Context().frame.frames - 1);
}

}  // namespace

GameHarness::GameHarness(int32_t width, int32_t height) : state_(std::make_unique<State>()) {
  // Clears what an earlier harness or test may have left. Since the contexts then point into this
  // State, only one harness can be in use at a time.
  sound::SoundShutdown();
  ResetContexts();
  State& s = *state_;
  for (const char* folder : {"script", "system", "sound"}) s.dir.MakeFolder(folder);
  s.script_store = base::OpenArchiveFolder(s.dir.Path("script").c_str());
  s.system_store = base::OpenArchiveFolder(s.dir.Path("system").c_str());
  s.sound_store = base::OpenArchiveFolder(s.dir.Path("sound").c_str());

  app::AppContext& app = app::Context();
  app::FrameHooks hooks;
  // Applied before AppClock() is first used below, where the window and later the scene are given
  // its address.
  hooks.virtual_clock = true;
  app::ApplyFrameHooks(hooks);
  app.screen_width = width;
  app.screen_height = height;
  platform::WindowParams params;
  params.title = "vesqua";
  params.width = width;
  params.height = height;
  params.clock = &app::AppClock();
  EXPECT_EQ(platform::CreateWindow("null", params, &s.window), platform::kDisplayOk);
  s.window_frame = std::make_unique<app::WindowFrame>(s.window.get());
  s.messages =
      std::make_unique<app::WindowMessages>(&s.window->Events(), &app::DefaultWindowProcedure);
  app.window = s.window_frame.get();
  app.messages = s.messages.get();
  EXPECT_TRUE(app::DInputInit(app::InputParamsFor(s.window.get())));
  sound::SoundInit(sound::SoundSettings(), app::FrameSoundHost({}));

  s.root = new scene::GroupNode;
  s.screen = new scene::ScreenRoot;
  s.screen->Init(width, height);
  s.root->AddChild(s.screen);
  const int32_t skip = app::InitialSkip(app.settings.skip_frame);
  // Counter and reload start from the same value, taken from the skip_frame setting as it stands
  // after the reset.
  s.screen->SetSkipCounter(skip);
  s.screen->SetSkipReload(skip);
  s.frame = std::make_unique<DeviceFrame>(s.root, s.screen, s.window_frame.get(), &s.display);
  app.scene = s.frame.get();
  app::InitACT();
  // Level 3 runs right after the scene's draw.
  app::AttachACT(3, app::MakeACT(&RunProbe, reinterpret_cast<intptr_t>(&s.probe)));
  scene::Context().clock = &app::AppClock();

  script::Context().host = &s.host;
  script::Context().script_store = s.script_store;
  game::GameContext& game = game::Context();
  game.screen_root = s.screen;
  game.system_store = s.system_store;
  game.sound_store = s.sound_store;
  game.recorder = &s.recorder;
  game.system = &s.system;
  game.display = &s.display;
}

GameHarness::~GameHarness() {
  State& s = *state_;
  // Threads first (they unwind over a scene that still stands), then the
  // scene, then the root with the screen root.
  script::Context().Reset();
  game::Context().Reset();
  s.root->Release();
  app::FreeAllACT();
  sound::SoundShutdown();
  ResetContexts();
  // The archives go last, once the contexts that were given pointers to them have been reset.
  base::ArchiveRelease(s.script_store);
  base::ArchiveRelease(s.system_store);
  base::ArchiveRelease(s.sound_store);
}

std::string GameHarness::Write(const std::string& name, const std::string& bytes) const {
  return state_->dir.Write(name, bytes);
}

const TempDir& GameHarness::Folder() const {
  return state_->dir;
}

void GameHarness::Replay(const std::vector<HarnessInput>& records) {
  app::FrameHooks& hooks = app::Context().hooks;
  // Turns replay on even for an empty list. The records replace those of an earlier call rather
  // than adding to them.
  hooks.replay = true;
  hooks.input.clear();
  for (const HarnessInput& r : records) {
    hooks.input.push_back(app::MousePathRecord{r.x, r.y, r.wheel, r.held, r.pressed, r.repeat});
  }
}

void GameHarness::Request(int32_t request) {
  app::SetPendingRequest(request);
}

// Starts each run with fresh script flags and fibers, and afterwards ends recording, stops every
// sound channel and frees the symbol tables, so runs can follow one another in one harness. The
// scene and the contexts are not rebuilt in between.
int GameHarness::Run(const std::string& file, int mode) {
  script::ClearScriptFlags();
  script::Host().SelectCursor(0);
  script::FiberInit();
  const int result = game::RunMainScript(file.c_str(), mode);
  app::GuriEnd();
  for (int channel = 0; channel < game::kSoundBankCount; ++channel) {
    game::Options().StopChannel(channel);
  }
  script::FreeSymbolTables();
  return result;
}

std::vector<int> GameHarness::RunLoop(const std::string& file) {
  std::vector<int> results;
  int result = 0;
  do {
    // The result of one run is the mode of the next, starting from 0. Runs that return 2, 3 and 0
    // get modes 0, 2 and 3, and the list is {2, 3, 0}: the value that ends the loop, 0 or anything
    // from 0x10000 up, is kept too.
    result = Run(file, result);
    results.push_back(result);
  } while (result != 0 && result < 0x10000);
  return results;
}

uint64_t GameHarness::Frame() const {
  return app::Context().frame.frames;
}

uint32_t GameHarness::Clock() const {
  return app::AppClock().Milliseconds();
}

void GameHarness::AdvanceClock(uint32_t ms) {
  app::Context().stepped_clock.Advance(ms);
}

void GameHarness::SetLastFrame(int64_t frame) {
  app::Context().hooks.last_frame = frame;
}

void GameHarness::RequestAtFrame(uint64_t frame, int32_t request) {
  app::ActTree& tasks = app::Context().tasks;
  // The request must be 0 to 3, as only the remainder by 4 is left for it. Frame 10 with request 5
  // would pack to 45 and be read as frame 11, request 1. Each call attaches a task of its own, so
  // several requests can be waiting.
  tasks.Attach(15, tasks.Make(&RequestTask, static_cast<intptr_t>(frame) * 4 + request));
}

scene::ScreenRoot* GameHarness::Screen() const {
  return state_->screen;
}

graphics::DDrawDevice& GameHarness::Display() const {
  return state_->display;
}

const platform::WindowCanvas& GameHarness::Canvas() const {
  return state_->window->Canvas();
}

void GameHarness::EachFrame(std::function<void(uint64_t frame)> probe) {
  // Replaces the previous probe; an empty function turns probing off.
  state_->probe = std::move(probe);
}

const std::string& GameHarness::Globals() const {
  // Empty until the globals have been cleared once with this host in place. The reference shows
  // the newer text after a later dump.
  return state_->host.dump;
}

}  // namespace vesqua::test
