// Opening a sound file as a stream on a streaming channel: the WAV, MP3 and
// Ogg Vorbis openers the sound commands start music, voices and sounds with.
#pragma once

#include <cstdint>

#include "base/archive/archive.h"
#include "base/archive/file_reader.h"
#include "base/ref.h"

namespace vesqua::sound {

// Opens `name` (an entry of `store`, or a disk file when the store is null)
// and plays it on `channel` (-1: the first free one) at `speed` (4096 the
// recorded speed), `volume` (an attenuation), `pan` (-10000..10000), looping
// when `loop` is non-zero. Answers the channel, or -1 when there is no
// device, the file does not open as that kind of sound or the attach fails.
// Each takes the sound lock.
int PlayWaveFile(base::Archive* store, const char* name, int channel, int speed, int32_t volume,
                 int32_t pan, int loop);
int PlayMp3File(base::Archive* store, const char* name, int channel, int speed, int32_t volume,
                int32_t pan, int loop);
int PlayOggFile(base::Archive* store, const char* name, int channel, int speed, int32_t volume,
                int32_t pan, int loop);

// The kinds of stream the openers make.
enum class StreamKind { kWave, kMp3, kOgg };

// The openers' steps on a reader of the caller's (opened by `name`), for
// hosts with their own byte sources.
int PlayStream(StreamKind kind, base::Ref<base::FileReader> reader, const char* name, int channel,
               int speed, int32_t volume, int32_t pan, int loop);

}  // namespace vesqua::sound
