// The wait at the end of a message: in a message window, or with the
// click-wait icon at the bottom right of the screen when no window shows
// the message.
#pragma once

#include <cstdint>

namespace vesqua::scene {

class MessageWindow;

// The click wait of a message outside any window: icon `icon` (0 or 1)
// 32 pixels in from the screen's bottom right in the window layer (none
// without a layer or a skin sheet), watching the voice on `voice_channel`
// (-1: none), skipping with the message settings' skip pause. Answers the
// input bits that ended it (0 when the voice ended, the channel then
// stopped). A wait that throws leaves no icon.
uint32_t WaitClickIcon(int icon, int voice_channel);

// The end-of-message wait by `mode`, in `window` or (null) without one:
// 1 a click; 2 a click or the end of the voice bank's channel; 3 while that
// channel plays, frame by frame (no key ends it); 4 a click, then the
// channel stopped; other modes no wait. Without a window the clicks are
// WaitClickIcon's with icon 1. With skipping on and a skip key held it
// stops the channel, waits the skip pause instead and answers the held
// bits; otherwise it answers 0.
uint32_t WaitMessageEnd(MessageWindow* window, int mode);

}  // namespace vesqua::scene
