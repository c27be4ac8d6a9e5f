// WaveStream: uncompressed PCM ".wav" files streamed from a store or disk.
// The file is read at fixed places (the format chunk at byte 12, the data
// chunk right after it); chunk names are not checked.
#pragma once

#include "base/archive/archive.h"
#include "sound/stream/sound_stream.h"

namespace vesqua::sound {

class WaveStream : public SoundStream {
 public:
  // Takes over the caller's reference to `reader`.
  explicit WaveStream(base::FileReader* reader) : SoundStream(reader) {}

  // Opens the reader and reads the format and data length; the reader then
  // stands at the first sample. 0 when the file cannot be opened, is too
  // short for its header, has a format chunk shorter than 16 bytes or
  // longer than the file, or a block alignment of 0.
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

// Opens `name` (an entry of `store`, or a disk file when null) as a WAV
// stream and plays it (AttachStream's arguments); the channel or -1 (no
// device, the file does not open, the attach fails). Takes the sound lock.
int PlayWaveFile(base::Archive* store, const char* name, int channel, int speed, int32_t volume,
                 int32_t pan, int loop);

// Block bytes for half a second of `format` at its own rate, a whole number
// of sample frames; 0 when the alignment is 0 or the size does not fit.
uint32_t HalfSecondBlock(const platform::WaveFormat& format);

}  // namespace vesqua::sound
