// SIGTERM as a request to end the program in order: the signal only sets a
// flag, which the frame step reads.
#pragma once

namespace vesqua::platform {

// Installs the SIGTERM handler (again is harmless).
void WatchTermination();
// True once SIGTERM arrived (after WatchTermination).
bool TerminationRequested();
// Forgets an arrived signal (tests).
void ClearTermination();

}  // namespace vesqua::platform
