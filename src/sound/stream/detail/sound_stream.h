// SoundStream: the reference-counted decoder behind a streaming channel. It
// reads a sound file through a FileReader, reports its PCM format and
// length and writes PCM into the channel's buffer block by block. The
// channel protocol (play, prefill, refill and end events, stop) runs on
// the channel's ring (detail/channel_ring.h); each file type opens, reads,
// rewinds and sizes the buffer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/archive/archive.h"
#include "base/archive/file_reader.h"
#include "base/ref.h"
#include "base/ref_object.h"
#include "platform/audio/sound_device.h"
#include "sound/sound_channel.h"

namespace vesqua::sound {

class SoundStream : public base::RefObject {
 public:
  // Count 1, format and length 0; reads through `reader` (may be empty).
  explicit SoundStream(base::Ref<base::FileReader> reader) : reader_(std::move(reader)) {}

  // Opens the named file or entry and reads its format; 1 or 0.
  virtual int Open(const char* name) = 0;
  // Frees the channel (ReleaseChannel, which drops the channel's reference
  // to this stream: do not touch the stream after it). Answers 1.
  virtual int Stop(SoundChannel* channel);
  // Starts the stream on an attached channel: buffer, prefill, play
  // looping. False when the buffer cannot be made or prefilled.
  virtual bool Play(SoundChannel* channel, int speed, int32_t volume, int32_t pan, int loop);
  // Back to the channel's data start; the base does nothing. Answers 1.
  virtual int Rewind(SoundChannel* channel);
  // Writes `length` bytes of PCM (padding with silence at the end, looping
  // when the channel loops); answers the bytes the source delivered.
  virtual uint32_t Read(SoundChannel* channel, void* buffer, uint32_t length) = 0;
  const platform::WaveFormat& GetFormat() const { return format_; }
  virtual uint32_t GetDataLength() = 0;
  base::FileReader* GetReader() const { return reader_.get(); }
  // A channel event (kEventRefill, kEventEnd); a stop request frees the
  // channel whatever the event. Answers 1 (0 when a refill lock failed).
  virtual int OnNotify(SoundChannel* channel, int event);
  // Sets the channel's total, bytes left, flags (0), block and buffer size.
  virtual int SetupBuffer(SoundChannel* channel) = 0;
  // Fills the first four blocks; false when the buffer cannot be locked.
  virtual bool Prefill(SoundChannel* channel);

  // The reader's position; 0 without a reader.
  uint32_t ReaderTell() const { return reader_ ? reader_->Tell() : 0; }
  // Moves the reader to `position` from the start (nothing without one).
  void ReaderSeek(uint32_t position) {
    if (reader_) reader_->Seek(static_cast<int32_t>(position), 0);
  }

 protected:
  ~SoundStream() override = default;

  // The Read every file type shares, with `source(buffer, n)` delivering
  // decoded bytes: at the end flag a looping channel rewinds and reads on,
  // another gets nothing; the last bytes are followed by silence and set the
  // end flag. What the source did not deliver is silence too, never what
  // the buffer held before. Answers the bytes the source delivered.
  template <typename Source>
  uint32_t ReadThrough(SoundChannel* channel, void* buffer, uint32_t n, Source&& source);

  platform::WaveFormat format_;
  base::Ref<base::FileReader> reader_;
  uint32_t data_length_ = 0;
};

// The factories' common steps: with a device, opens `stream` on `name` and
// attaches it (AttachStream's rules); answers the channel or -1. Under the
// sound lock.
int OpenAndAttach(base::Ref<SoundStream> stream, const char* name, int channel, int speed,
                  int32_t volume, int32_t pan, int loop);
// A new reader for a factory: on the store's entries, or on disk files
// when there is no store.
base::Ref<base::FileReader> NewStreamReader(base::Archive* store);

// Writes `count` bytes of silence in `format` (0x80 for 8-bit samples).
void FillSilence(void* buffer, uint32_t count, const platform::WaveFormat& format);

template <typename Source>
uint32_t SoundStream::ReadThrough(SoundChannel* channel, void* buffer, uint32_t n,
                                  Source&& source) {
  if (channel->flags & kChannelEnded) {
    if (!(channel->flags & kChannelLoop)) return 0;
    channel->flags &= ~kChannelEnded;
    channel->bytes_left = channel->total;
    Rewind(channel);
  }
  const bool last = channel->bytes_left < n;
  const uint32_t want = last ? channel->bytes_left : n;
  const uint32_t got = want ? std::min<uint32_t>(source(buffer, want), want) : 0;
  FillSilence(static_cast<uint8_t*>(buffer) + got, n - got, format_);
  channel->bytes_left -= want;
  if (channel->bytes_left == 0) channel->flags |= kChannelEnded;
  return got;
}

}  // namespace vesqua::sound
