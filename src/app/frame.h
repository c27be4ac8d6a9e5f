// The frame step: window messages, pending requests, input, the task
// levels, the scene's update and draw, frame pacing and the adaptive frame
// skip, in that order; and the requests and flags the window sets for it.
#pragma once

#include <cstdint>

namespace vesqua::app {

// RunFrame: one frame. Throws ScriptException 0, 1 or 2 for a pending
// reset, load or roll-back request (only while a script run is active;
// otherwise the request stays pending), and ExceptionHandle type 1 "Quit"
// for F12, a confirmed close, SIGTERM or the end of VESQUA_FRAMES.
void RunFrame();

// PumpMessages: handles every pending window message; while the
// application is inactive it blocks on the queue (with a time-out, never
// spinning) until it is active again. Throws "Quit" once the quit flag is
// set by a message or SIGTERM arrived.
void PumpMessages();

// The request the next frame turns into a ScriptException (1 reset, 2
// load, 3 roll back); a second request before that frame replaces it.
void SetPendingRequest(int32_t request);
int32_t PendingRequestValue();
// The player confirmed closing: the next message handled quits.
void SetQuitFlag();
// The application went to the background (false) or came back.
void SetApplicationActive(bool active);
// True while a script run is in progress (requests can unwind it).
bool ScriptRunActive();
// Throws ExceptionHandle type 1 "Quit".
[[noreturn]] void ThrowQuit();

// The elapsed time of a frame: now - last with the 32-bit clock's wrap,
// and a gap of 1000 ms or more counted as one period.
int64_t FrameElapsed(uint32_t last, uint32_t now, int32_t period);

}  // namespace vesqua::app
