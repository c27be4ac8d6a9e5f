// Process-wide state of the application shell's frame: the services it
// drives, the frame and input state, the task tree and the test hooks, in
// one object with a reset so that tests start from the same state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/act.h"
#include "app/dialogs/dialog_state.h"
#include "app/frame_hooks.h"
#include "app/frame_services.h"
#include "app/frame_settings.h"
#include "app/guri_recorder.h"
#include "app/input_state.h"
#include "app/key_input.h"
#include "app/shell_state.h"
#include "app/stepped_clock.h"
#include "platform/clock.h"

namespace vesqua::app {

// Pending requests, consumed by the next frame.
enum PendingRequest : int32_t {
  kNoRequest = 0,
  kResetRequest = 1,
  kLoadRequest = 2,
  kRollBackRequest = 3,
};

struct FrameState {
  bool first_frame = true;
  uint32_t last_frame_time = 0;  // clock at the end of the last frame's pacing
  int32_t pending_request = kNoRequest;
  bool quit = false;                       // the player confirmed closing
  bool active = true;                      // the application is in the foreground
  uint64_t frames = 0;                     // frames begun since the process started
  uint64_t messages = 0;                   // window messages handled since the process started
  std::string fps_title;                   // "FPS=%d", empty until the first full second
  std::optional<std::string> shown_title;  // what WaitFrame last put in the title
};

struct FpsCounter {
  uint32_t start = 0;
  int32_t count = 0;
};

struct AppContext {
  // Services, not owned; null: none (the clock: the host's).
  platform::Clock* clock = nullptr;
  MessageSource* messages = nullptr;
  FrameScene* scene = nullptr;
  FrameWindow* window = nullptr;

  FrameSettings settings;
  FrameState frame;
  int32_t screen_width = 800;
  int32_t screen_height = 600;

  KeyInput keys;
  InputState input;
  bool typed = false;  // a character arrived since the last poll

  ActTree tasks;
  FpsCounter fps;

  FrameHooks hooks;
  ShellState shell;                 // start-up's values and the shell's own
  SteppedClock stepped_clock;       // the clock under VESQUA_CLOCK=virtual
  uint64_t virtual_sound_rest = 0;  // a frame's fraction not yet mixed, in 1/1000

  std::unique_ptr<GuriRecorder> recorder;  // the mouse-path recorder, when one runs
  DialogState dialogs;

  // Back to the start state; the input device is closed.
  void Reset();
};

// The process-wide shell state (main thread only). Never destroyed.
AppContext& Context();

// The clock of the frame: the context's, else the host's.
platform::Clock& AppClock();

}  // namespace vesqua::app
