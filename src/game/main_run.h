// The main script's run, once per game, as the game loop calls it.
#pragma once

namespace vesqua::game {

// Runs the main script `file` of the game loop: the histories read from
// the save file, the script loaded and compiled, the system variables set
// for the run mode (0 first start, 1 reset, 2 + n load of slot n), the run,
// the save file written (also after a run-time error, which is then thrown
// on; never after a missing script or a compile error, which leave at
// once). Answers 0 (the game ends), 1 (reset), 2 + n (load slot n) or
// 0x10000 + m (restart in screen mode m).
int RunMainScript(const char* file, int mode);

}  // namespace vesqua::game
