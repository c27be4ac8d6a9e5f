// The hooks at work: virtual time, replayed input, captured frames.
#include "app/frame_run_hooks.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/context.h"
#include "platform/audio/null_sound_device.h"
#include "platform/debug_out.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"

namespace vesqua::app {
namespace {

// The sound thread's period, kept by the passes under the virtual clock.
constexpr uint32_t kSoundPassMs = 10;

// Does nothing without a capture folder or a window. A failed save is only logged, so the run goes
// on.
void Capture(const std::string& name) {
  AppContext& app = Context();
  if (app.hooks.capture_dir.empty() || !app.window) return;
  std::string path = app.hooks.capture_dir + "/" + name;
  if (!app.window->SaveCanvas(path))
    platform::DebugOut("VESQUA_CAPTURE: cannot write " + path + "\n");
}

}  // namespace

void ApplyFrameHooks(FrameHooks hooks) {
  AppContext& app = Context();
  app.hooks = std::move(hooks);
  if (app.hooks.virtual_clock) {
    app.stepped_clock.Reset();
    // Cleared together with the clock, so no fraction left from earlier mixing shifts the first
    // pass.
    app.virtual_sound_rest = 0;
    app.clock = &app.stepped_clock;
  }
}

// Under the virtual clock sound must follow the frame steps, so the host gets the null device and
// no thread of its own; MixVirtualSound makes the passes instead. It reads the stored hooks, so
// ApplyFrameHooks has to run first.
sound::SoundHost FrameSoundHost(sound::SoundHost host) {
  AppContext& app = Context();
  if (!app.hooks.virtual_clock) return host;
  host.device = "null";
  host.open_device = nullptr;
  host.clock = &app.stepped_clock;
  host.run_thread = false;
  return host;
}

void MixVirtualSound(uint32_t ms) {
  AppContext& app = Context();
  auto* device = dynamic_cast<platform::NullSoundDevice*>(sound::GetSoundDevice());
  // The cast also answers null when there is no sound device at all.
  if (!device) return;
  const uint32_t rate = device->OutputFormat().samples_per_sec;
  const uint32_t block = device->OutputFormat().block_align;
  std::vector<uint8_t> scratch;
  for (uint32_t left = ms; left > 0;) {
    // A step of 16 ms is mixed as 10 and then 6, each part after its own SoundThreadPass.
    uint32_t chunk = std::min(left, kSoundPassMs);
    sound::SoundThreadPass();
    // Frames of the time that passed; the fraction carries to the next.
    uint64_t units = uint64_t{chunk} * rate + app.virtual_sound_rest;
    // At a rate of 22050, 10 ms make 220500 units: 220 frames, rest 500. The next 10 ms make
    // 221000: 221 frames, rest 0, so no time is lost to rounding.
    uint32_t frames = static_cast<uint32_t>(units / 1000);
    app.virtual_sound_rest = units % 1000;
    scratch.resize(size_t{frames} * block);
    if (frames) device->Render(scratch.data(), frames);
    left -= chunk;
  }
}

void ReplayInput(uint64_t frame, InputState* state, int32_t x, int32_t y) {
  const FrameHooks& hooks = Context().hooks;
  if (!hooks.replay) return;
  if (frame < hooks.input.size()) {
    const MousePathRecord& r = hooks.input[frame];
    state->mouse_x = r.x;
    state->mouse_y = r.y;
    state->wheel = r.wheel;
    state->held = r.held;
    state->pressed = r.pressed;
    state->repeat = r.repeat;
  } else {
    // Past the last record nothing is held or pressed, and the pointer returns to the place
    // RunFrame saved before polling, so live input cannot leak into the replay.
    state->held = state->pressed = state->repeat = 0;
    state->wheel = 0;
    state->mouse_x = x;
    state->mouse_y = y;
  }
}

void CaptureFrame(uint64_t frame) {
  if (!Context().hooks.Captures(frame)) return;
  char name[32];
  // Frame 42 becomes "000042.png". Longer numbers are not cut: 20 digits, the ending and the final
  // null need 25 of the 32 bytes.
  std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(frame));
  Capture(name);
}

// Goes past the frame list, so it needs only the folder and a window that still exists.
void WriteLastCapture() {
  Capture("last.png");
}

}  // namespace vesqua::app
