// OggStream: Ogg Vorbis files decoded through vorbisfile, which reads the
// stream's FileReader through callbacks. Its buffer holds StreamSize
// seconds (a setting) instead of the fixed four seconds of the others.
#pragma once

#include <cstdint>

#include "base/archive/archive.h"
#include "sound/stream/sound_stream.h"

namespace vesqua::sound {

class OggStream : public SoundStream {
 public:
  // A new stream (count 1) with an empty decoder state; takes over the
  // caller's reference to `reader`.
  static OggStream* Create(base::FileReader* reader) { return new OggStream(reader); }

  // Opens the reader and the decoder; 0 when vorbisfile cannot open the
  // data or gives no stream information.
  int Open(const char* name) override;
  // Back to sample 0.
  int Rewind(SoundChannel* channel) override;
  uint32_t Read(SoundChannel* channel, void* buffer, uint32_t length) override;
  uint32_t GetDataLength() override { return data_length_; }
  // Blocks of StreamSize / 8 seconds, eight of them.
  int SetupBuffer(SoundChannel* channel) override;
  int Close();

  // Decodes up to `n` bytes of 16-bit signed little-endian PCM; fewer at
  // the end of the data, or when the decoder keeps failing.
  uint32_t ReadPcm(void* buffer, uint32_t n);

  // Consecutive decode errors after which ReadPcm treats the data as ended.
  static constexpr int kMaxDecodeErrors = 32;

  // vorbisfile's state and the way back to this stream (the callbacks'
  // data source); defined with the stream's code.
  struct Decoder;

 protected:
  ~OggStream() override;

 private:
  explicit OggStream(base::FileReader* reader);
  Decoder* state_;  // own zero-filled heap block
};

// As PlayWaveFile, with an Ogg Vorbis stream.
int PlayOggFile(base::Archive* store, const char* name, int channel, int speed, int32_t volume,
                int32_t pan, int loop);

}  // namespace vesqua::sound
