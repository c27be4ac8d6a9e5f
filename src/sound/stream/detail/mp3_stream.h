// Mp3Stream: ".mp3" files. The first frame header gives the format; the
// PCM length is estimated from the file size and the bit rate in whole
// seconds, and the stream ends (or loops) there, padding with silence when
// the frames run out first.
#pragma once

#include <cstdint>
#include <vector>

#include "base/archive/archive.h"
#include "platform/mp3_decoder.h"
#include "sound/stream/detail/sound_stream.h"

namespace vesqua::sound {

// What the first frame header says.
struct Mp3Header {
  int version = 0;  // 1 MPEG-1, 0 MPEG-2
  int layer = 0;    // 1 layer III, 2 layer II, 3 layer I
  int bitrate_index = 0;
  uint32_t sample_rate = 0;   // Hz
  int channels = 0;           // 1 or 2
  uint32_t duration = 0;      // whole seconds: file size / (bit rate / 8)
  uint32_t bitrate = 0;       // bits per second
  uint32_t frame_length = 0;  // bytes of a frame without padding
  uint32_t first_frame = 0;   // offset of the frame sync
};

// Finds the first frame after an ID3v2 tag and reads its header; leaves
// the reader at the sync. False when there is no sync or the header is not
// valid (bit-rate index 0 or 15, layer 0, sample-rate index 3).
bool ParseMp3Header(base::FileReader* reader, Mp3Header* out);

class Mp3Stream : public SoundStream {
 public:
  explicit Mp3Stream(base::Ref<base::FileReader> reader) : SoundStream(std::move(reader)) {}

  // Opens the reader, parses the header and prepares the decoder; the
  // reader stands at the first frame. 1 or 0.
  int Open(const char* name) override;
  int Rewind(SoundChannel* channel) override;
  uint32_t Read(SoundChannel* channel, void* buffer, uint32_t length) override;
  uint32_t GetDataLength() override { return data_length_; }
  int SetupBuffer(SoundChannel* channel) override;
  int Close();

  const Mp3Header& Header() const { return header_; }
  // Decodes up to `n` bytes of PCM; fewer at the end of the file or of what
  // can be decoded.
  uint32_t Decode(void* out, uint32_t n);

 protected:
  ~Mp3Stream() override { Close(); }

 private:
  Mp3Header header_;
  platform::Mp3Decoder decoder_;
  std::vector<uint8_t> source_;  // one read of compressed bytes
  bool failed_ = false;          // the decoder gave up until the next rewind
};

}  // namespace vesqua::sound
