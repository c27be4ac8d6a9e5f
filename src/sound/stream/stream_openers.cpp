// The stream openers: a reader, a stream of the file's kind, the attach.
#include "sound/stream/stream_openers.h"

#include "sound/stream/detail/mp3_stream.h"
#include "sound/stream/detail/ogg_stream.h"
#include "sound/stream/detail/wave_stream.h"

namespace vesqua::sound {

// Builds the stream for the requested kind around a reader and passes it to OpenAndAttach, which
// opens it by name and starts it on a channel. The three file openers differ just in the kind they
// pass; NewStreamReader picks the archive or disk reader for them. Ownership of the reader moves
// into the stream, and the stream moves on into OpenAndAttach.
int PlayStream(StreamKind kind, base::Ref<base::FileReader> reader, const char* name, int channel,
               int speed, int32_t volume, int32_t pan, int loop) {
  base::Ref<SoundStream> stream;
  // A new kind needs its own case: without one the stream stays null, and OpenAndAttach calls Open
  // through it.
  switch (kind) {
    case StreamKind::kWave: stream = base::AdoptRef(new WaveStream(std::move(reader))); break;
    case StreamKind::kMp3: stream = base::AdoptRef(new Mp3Stream(std::move(reader))); break;
    case StreamKind::kOgg: stream = OggStream::Create(std::move(reader)); break;
  }
  return OpenAndAttach(std::move(stream), name, channel, speed, volume, pan, loop);
}

int PlayWaveFile(base::Archive* store, const char* name, int channel, int speed, int32_t volume,
                 int32_t pan, int loop) {
  return PlayStream(StreamKind::kWave, NewStreamReader(store), name, channel, speed, volume, pan,
                    loop);
}

int PlayMp3File(base::Archive* store, const char* name, int channel, int speed, int32_t volume,
                int32_t pan, int loop) {
  return PlayStream(StreamKind::kMp3, NewStreamReader(store), name, channel, speed, volume, pan,
                    loop);
}

int PlayOggFile(base::Archive* store, const char* name, int channel, int speed, int32_t volume,
                int32_t pan, int loop) {
  return PlayStream(StreamKind::kOgg, NewStreamReader(store), name, channel, speed, volume, pan,
                    loop);
}

}  // namespace vesqua::sound
