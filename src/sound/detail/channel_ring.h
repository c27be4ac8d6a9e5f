// The channel's ring of eight blocks as the stream protocol drives it: the
// start of playback, the prefill and the refill of one block. The channel
// alone keeps the ring's bookkeeping (write cursor, refill boundary, bytes
// handed out); the stream only delivers PCM. Under the sound lock.
#pragma once

#include <cstdint>

#include "sound/sound_channel.h"

namespace vesqua::sound {

// The steps of a stream's Play: the data start, the scaled format, the
// stream's buffer sizes, the buffer, the prefill, then playing looping.
// False when the buffer cannot be made or prefilled.
bool StartChannel(SoundChannel* channel, SoundStream& stream, int speed, int32_t volume,
                  int32_t pan, int loop);
// Fills the first four blocks (a short loop repeated in whole blocks);
// false when the buffer cannot be locked.
bool PrefillChannel(SoundChannel* channel, SoundStream& stream);
// Writes the block at the write cursor (silence once a one-shot stream has
// ended) and moves the cursor on; false when the lock failed.
bool RefillChannel(SoundChannel* channel, SoundStream& stream);

}  // namespace vesqua::sound
