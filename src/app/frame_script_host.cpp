// The script host on the frame step.
#include "app/frame_script_host.h"

#include "app/context.h"
#include "app/input.h"
#include "app/waits.h"

namespace vesqua::app {

// Answers the script engine from the application context and the frame step. Time, input and
// screen size are read at each call, and the two waits go to the free functions of the same name.
uint32_t FrameScriptHost::MilliClock() {
  return AppClock().Milliseconds();
}

script::InputSnapshot FrameScriptHost::Input() {
  return ScriptInputOf(Context().input);
}

bool FrameScriptHost::KeyHeld(int key_code) {
  // The range test comes first, so -1 or 256 answers false without reaching the key lookup.
  return key_code >= 0 && key_code < 256 && IsKeyDown(key_code);
}

bool FrameScriptHost::KeyRepeat(int key_code) {
  return key_code >= 0 && key_code < 256 && IsKeyRepeat(key_code);
}

int FrameScriptHost::WaitFrame() {
  // The qualifier is needed: a bare WaitFrame() would find this method and call itself without
  // end.
  return app::WaitFrame();
}

uint32_t FrameScriptHost::WaitInputTime(uint32_t ms, int flags) {
  return app::WaitInputTime(static_cast<int32_t>(ms), flags);
}

int FrameScriptHost::ScreenWidth() {
  return Context().screen_width;
}

int FrameScriptHost::ScreenHeight() {
  return Context().screen_height;
}

}  // namespace vesqua::app
