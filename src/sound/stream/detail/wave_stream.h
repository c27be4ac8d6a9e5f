// WaveStream: uncompressed PCM ".wav" files streamed from a store or disk.
// The chunks are walked to "fmt " and "data" as for static sounds; a data
// size past the end of the file is cut to the file.
#pragma once

#include "sound/stream/detail/sound_stream.h"

namespace vesqua::sound {

class WaveStream : public SoundStream {
 public:
  explicit WaveStream(base::Ref<base::FileReader> reader) : SoundStream(std::move(reader)) {}

  // Opens the reader and reads the format and data length; the reader then
  // stands at the first sample. 0 when the file cannot be opened, its
  // chunks cannot be walked, the format chunk is shorter than 16 bytes or
  // the block alignment is 0.
  int Open(const char* name) override;
  int Rewind(SoundChannel* channel) override;
  uint32_t Read(SoundChannel* channel, void* buffer, uint32_t length) override;
  uint32_t GetDataLength() override { return data_length_; }
  // Half a second per block at the file's own rate, eight blocks.
  int SetupBuffer(SoundChannel* channel) override;
  int Close();

 protected:
  ~WaveStream() override { Close(); }
};

// Block bytes for half a second of `format` at its own rate, a whole number
// of sample frames; 0 when the alignment is 0 or the size does not fit.
uint32_t HalfSecondBlock(const platform::WaveFormat& format);

}  // namespace vesqua::sound
