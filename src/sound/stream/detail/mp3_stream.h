// Mp3Stream: ".mp3" files. The first frame header gives the format. The
// PCM length comes from the stream's Xing, Info or VBRI header, or from a
// scan of a variable-bit-rate stream's frames; a constant-bit-rate stream
// without a header keeps the estimate from the file size and the bit rate
// in whole seconds (at least one). Only frames of the first frame's format
// reach the decoder, so a damaged frame is skipped and decoding goes on at
// the next good one.
#pragma once

#include <cstdint>
#include <vector>

#include "base/archive/archive.h"
#include "platform/mp3_decoder.h"
#include "sound/stream/detail/mp3_frame.h"
#include "sound/stream/detail/sound_stream.h"

namespace vesqua::sound {

// What the first frame header says.
struct Mp3Header {
  int version = 0;  // 1 MPEG-1, 0 MPEG-2
  int layer = 0;    // 1 layer III, 2 layer II, 3 layer I
  int bitrate_index = 0;
  uint32_t sample_rate = 0;   // Hz
  int channels = 0;           // 1 or 2
  uint32_t duration = 0;      // whole seconds: file size / (bit rate / 8), at least 1
  uint32_t bitrate = 0;       // bits per second
  uint32_t frame_length = 0;  // bytes of a frame without padding
  uint32_t first_frame = 0;   // offset of the frame sync
  Mp3Frame frame;             // the first frame's fields
};

// Finds the first frame after an ID3v2 tag and reads its header; leaves
// the reader at the sync. False when there is no sync or the header is not
// valid (bit-rate index 0 or 15, layer 0, sample-rate index 3).
bool ParseMp3Header(base::FileReader* reader, Mp3Header* out);

class Mp3Stream : public SoundStream {
 public:
  explicit Mp3Stream(base::Ref<base::FileReader> reader) : SoundStream(std::move(reader)) {}

  // Opens the reader, parses the header, finds the length and prepares the
  // decoder; the reader stands at the first frame. 1 or 0.
  int Open(const char* name) override;
  int Rewind(SoundChannel* channel) override;
  uint32_t Read(SoundChannel* channel, void* buffer, uint32_t length) override;
  uint32_t GetDataLength() override { return data_length_; }
  int SetupBuffer(SoundChannel* channel) override;
  int Close();

  const Mp3Header& Header() const { return header_; }
  // Decodes up to `n` bytes of PCM; fewer at the end of the file.
  uint32_t Decode(void* out, uint32_t n);

 protected:
  ~Mp3Stream() override { Close(); }

 private:
  // The PCM bytes from the start to the end of the stream.
  uint64_t FindLength();
  // Whether every frame has the first one's bit rate.
  bool ConstantBitrate();
  // Reads on and hands the decoder the next whole frames of the stream's
  // format, skipping what is not one; false at the end of the file.
  bool FeedFrames();
  void RestartInput();

  Mp3Header header_;
  platform::Mp3Decoder decoder_;
  std::vector<uint8_t> source_;   // one read of compressed bytes
  std::vector<uint8_t> pending_;  // read but not yet handed to the decoder
  size_t pending_at_ = 0;
  bool input_ended_ = false;
};

}  // namespace vesqua::sound
