// What the test hooks do inside a run: the virtual clock and the null sound
// device it drives, the input replay and the frame captures.
#pragma once

#include <cstdint>

#include "app/frame_hooks.h"
#include "app/input_state.h"
#include "sound/sound_settings.h"

namespace vesqua::app {

// Takes the hooks read at start-up into the context; under the virtual
// clock the frame's clock becomes the context's stepped clock, at 0.
void ApplyFrameHooks(FrameHooks hooks);

// The sound host of a run: under the virtual clock the null device on the
// same clock, without the sound thread (the frame step mixes); otherwise
// `host` unchanged.
sound::SoundHost FrameSoundHost(sound::SoundHost host);
// Under the virtual clock: the sound thread's passes and the null device's
// mixing for `ms` more milliseconds, exactly the frames of the time that
// passed since the clock started.
void MixVirtualSound(uint32_t ms);

// With VESQUA_INPUT: record `frame` replaces the state's bits, position and
// wheel; past the last record nothing is held and the position stays where
// the replay left it (`x`, `y`: the position before this frame's poll).
void ReplayInput(uint64_t frame, InputState* state, int32_t x, int32_t y);
// With VESQUA_CAPTURE: frame `frame`'s canvas as DIR/NNNNNN.png when it is
// listed. A picture that cannot be written is reported on the debug output.
void CaptureFrame(uint64_t frame);
// With VESQUA_CAPTURE: the canvas as it stands as DIR/last.png (the run's
// end calls it).
void WriteLastCapture();

}  // namespace vesqua::app
