// The channel protocol every stream shares.
#include "sound/stream/sound_stream.h"

#include <algorithm>
#include <cstring>

#include "sound/sound_system.h"
#include "sound/sound_thread.h"

namespace vesqua::sound {

void FillSilence(void* buffer, uint32_t count, const platform::WaveFormat& format) {
  std::memset(buffer, format.bits_per_sample == 8 ? 0x80 : 0, count);
}

int OpenAndAttach(SoundStream* stream, const char* name, int channel, int speed, int32_t volume,
                  int32_t pan, int loop) {
  SoundLockGuard lock;
  if (!IsSoundEnabled() || !stream->Open(name ? name : "")) {
    stream->Release();
    return -1;
  }
  return AttachStream(channel, stream, speed, volume, pan, loop);
}

base::FileReader* NewStreamReader(base::Archive* store) {
  if (store) return base::ArchiveEntryReader::Create(store);
  return base::DiskReader::Create();
}

SoundStream::~SoundStream() {
  if (reader_) reader_->Release();
}

int SoundStream::Stop(SoundChannel* channel) {
  ReleaseChannel(channel);
  return 1;
}

int SoundStream::Rewind(SoundChannel*) {
  return 1;
}

bool SoundStream::Play(SoundChannel* channel, int speed, int32_t volume, int32_t pan, int loop) {
  channel->data_start = channel->reader_position = ReaderTell();
  channel->write_cursor = 0;
  channel->handed_out = 0;
  channel->last_play_cursor = 0;
  channel->format = format_;
  auto scale = [speed](uint32_t v) {
    int64_t scaled = static_cast<int64_t>(v) * speed / kNormalSpeed;
    return static_cast<uint32_t>(std::clamp<int64_t>(scaled, 0, UINT32_MAX));
  };
  channel->format.samples_per_sec = scale(format_.samples_per_sec);
  channel->format.avg_bytes_per_sec = scale(format_.avg_bytes_per_sec);
  SetupBuffer(channel);
  channel->buffer = CreateStreamBuffer(channel->format, channel->buffer_size);
  if (!channel->buffer) return false;
  channel->flags |= kChannelPlaying;
  if (loop) channel->flags |= kChannelLoop;
  if (!Prefill(channel)) return false;
  channel->buffer->SetPan(pan);
  channel->buffer->SetVolume(volume);
  channel->buffer->SetCurrentPosition(0);
  channel->buffer->Play(platform::kPlayLooping);
  return true;
}

bool SoundStream::Prefill(SoundChannel* channel) {
  const uint32_t region = channel->block_size * 4;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (channel->buffer->Lock(0, region, &p1, &n1, &p2, &n2) != platform::kSoundOk) return false;
  Read(channel, p1, n1);
  const uint32_t block = channel->block_size;
  if (n1 > channel->total && (channel->flags & kChannelLoop) && channel->total > 0) {
    // A short loop: repeat its whole blocks through the region. An empty
    // stream has nothing to repeat.
    const uint32_t span = (channel->total + block - 1) / block * block;
    uint32_t at = span;
    for (; at + span <= n1; at += span) {
      std::memcpy(static_cast<uint8_t*>(p1) + at, p1, span);
    }
    channel->write_cursor = at % channel->buffer_size;
  } else {
    channel->write_cursor = n1 % channel->buffer_size;
  }
  channel->refill_boundary = block - 1;
  channel->handed_out = 0;
  channel->reader_position = ReaderTell();
  channel->buffer->Unlock(p1, n1, p2, n2);
  return true;
}

int SoundStream::OnNotify(SoundChannel* channel, int event) {
  if (channel->flags & kChannelStopRequest) return Stop(channel);
  const bool finished = (channel->flags & kChannelEnded) && !(channel->flags & kChannelLoop);
  if (event == kEventRefill) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (channel->buffer->Lock(channel->write_cursor, channel->block_size, &p1, &n1, &p2, &n2) !=
        platform::kSoundOk) {
      return 0;
    }
    if (finished) {
      FillSilence(p1, n1, channel->format);
      if (p2) FillSilence(p2, n2, channel->format);
    } else {
      if (reader_) reader_->Seek(static_cast<int32_t>(channel->reader_position), 0);
      Read(channel, p1, n1);
      if (p2) Read(channel, p2, n2);
      channel->reader_position = ReaderTell();
    }
    channel->buffer->Unlock(p1, n1, p2, n2);
    channel->write_cursor = (channel->write_cursor + channel->block_size) % channel->buffer_size;
  } else if (event == kEventEnd && finished) {
    return Stop(channel);
  }
  return 1;
}

}  // namespace vesqua::sound
