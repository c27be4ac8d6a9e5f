// The frame wait and the two input waits every timed or click-ended wait
// of the script commands goes through.
#pragma once

#include <cstdint>

namespace vesqua::app {

// Flags of the input waits.
enum : int {
  kWaitOnPress = 1,  // a new press of a button, OK or cancel (0x3030) ends it
  kWaitOnSkip = 2,   // the right button or a Shift held (0x32000) ends it
};

// WaitFrame: on the main fiber (or before fibers exist) runs one frame,
// first putting the frame-rate text in the title when debugging; then
// passes the turn to the other script fibers. Answers FiberYield's value.
// Throws what RunFrame and FiberYield throw.
int WaitFrame();

// WaitInputFrames: waits up to `frames` frames (0: no limit; a negative
// count ends after one frame). Without a limit a press in 0x3030 ends the
// wait also when flags is 0, and with kWaitOnPress the wait then goes on
// until no button or key of 0x3030 is held. Answers the pressed bits of
// the frame a press ended it in, the held bits for a hold, or 0 when the
// count ran out. Every press of the wait is left in the frame's pressed
// bits.
uint32_t WaitInputFrames(int32_t frames, int flags);

// WaitInputTime: waits up to `ms` milliseconds on the frame clock (0: as
// WaitInputFrames(0, flags); a negative time ends after one frame), ending
// on presses and holds as a counted wait does. Answers as
// WaitInputFrames; 0 when the time ran out.
uint32_t WaitInputTime(int32_t ms, int flags);

}  // namespace vesqua::app
