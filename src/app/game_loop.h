// The game loop: the system sounds, the frame counter, the skin picture,
// then the main script once per game (first start, reset, load) until the
// game ends or asks for another screen mode.
#pragma once

namespace vesqua::app {

// LoadSystemSounds: "SUBMIT.WAV" and "CANCEL.WAV" of the system store into
// static sound slots 0 and 1, when the sound system has a device.
void LoadSystemSounds();

// GameLoop. Sets the restart mode when the script asked for a screen mode;
// an ExceptionHandle passes after the loop's own clean-up. With
// VESQUA_DUMP the global variables as the last run left them are written
// at the end.
void GameLoop();

}  // namespace vesqua::app
