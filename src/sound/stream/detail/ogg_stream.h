// OggStream: Ogg Vorbis files decoded through vorbisfile, which reads the
// stream's FileReader through callbacks. Its buffer holds StreamSize
// seconds (a setting) instead of the fixed four seconds of the others.
#pragma once

#include <cstdint>

#include "base/archive/archive.h"
#include "sound/stream/detail/sound_stream.h"

namespace vesqua::sound {

class OggStream : public SoundStream {
 public:
  // A new stream with an empty decoder state.
  static base::Ref<OggStream> Create(base::Ref<base::FileReader> reader) {
    return base::AdoptRef(new OggStream(std::move(reader)));
  }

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
  explicit OggStream(base::Ref<base::FileReader> reader);
  Decoder* state_;  // own zero-filled heap block
};

}  // namespace vesqua::sound
