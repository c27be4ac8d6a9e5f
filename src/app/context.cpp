// The shell's process-wide state object.
#include "app/context.h"

namespace vesqua::app {

// Owns the single AppContext of the process and sets it back to its start state. The members are
// reset one by one here, so a field added to AppContext needs a line of its own or its value
// survives a reset.
void AppContext::Reset() {
  clock = nullptr;
  messages = nullptr;
  scene = nullptr;
  window = nullptr;
  settings = FrameSettings();
  frame = FrameState();
  screen_width = 800;
  screen_height = 600;
  keys.Close();
  input = InputState();
  typed = false;
  tasks = ActTree();
  fps = FpsCounter();
  hooks = FrameHooks();
  shell = ShellState();
  stepped_clock.Reset();
  virtual_sound_rest = 0;
  recorder.reset();
  dialogs = DialogState();
}

AppContext& Context() {
  static AppContext* context = new AppContext;
  return *context;
}

platform::Clock& AppClock() {
  // Read at each call, so a clock put into the context takes effect at once.
  platform::Clock* clock = Context().clock;
  return clock ? *clock : platform::HostClock();
}

}  // namespace vesqua::app
