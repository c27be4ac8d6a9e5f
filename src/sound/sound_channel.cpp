// Streaming channels: attach, service pass, stop, fade, pause and queries.
#include "sound/sound_channel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sound/detail/channel_ring.h"
#include "sound/sound_context.h"
#include "sound/sound_thread.h"
#include "sound/stream/detail/sound_stream.h"

namespace vesqua::sound {
namespace {

// Drives four channels, each joining a playing ring buffer to one stream. AttachStream claims a
// free channel and calls the stream's Play, whose channel side is StartChannel: it makes the
// buffer, has it prefilled and starts it looping. From then on ServiceChannels watches the play
// cursor and sends refill and end events through the channel's callback to the stream, while
// RefillChannel writes the next block. Stops and finished fades are only flags until a service
// pass turns them into ReleaseChannel. A channel counts as free when it has no buffer, and its
// shared state is guarded by the sound lock, which nested calls here take again.
constexpr uint32_t kFadeStepMs = 100;

// The channel's record when it has a buffer, else null.
SoundChannel* BusyChannel(int channel) {
  SoundChannel* c = GetChannel(channel);
  return c && c->buffer ? c : nullptr;
}

// A status that cannot be read counts as not playing.
bool BufferPlays(platform::SoundBuffer* buffer) {
  uint32_t status = 0;
  return buffer->GetStatus(&status) == platform::kSoundOk && (status & platform::kStatusPlaying);
}

// Lowers the level by one fade_step for each full 100 ms since the last change: level 200, step 20
// and 250 ms elapsed give 160. A late pass therefore catches up on missed steps.
void StepFade(SoundChannel& c) {
  const uint32_t now = SoundClock().Milliseconds();
  const uint32_t elapsed = now - c.last_fade_time;  // wraps like the clock
  if (elapsed < kFadeStepMs) return;
  // Level 0 was set by an earlier step, so silence lasts at least 100 ms before the stop request,
  // which ServiceChannel carries out in the same pass.
  if (c.fade_level == 0) {
    c.flags |= kChannelStopRequest;
    return;
  }
  int64_t level = c.fade_level - static_cast<int64_t>(elapsed / kFadeStepMs) * c.fade_step;
  c.fade_level = level < 0 ? 0 : static_cast<int>(level);
  c.buffer->SetVolume(LevelToAttenuation(c.fade_level));
  c.last_fade_time = now;
}

// Hands out at most one block: the play cursor has left the block that
// ends at the refill boundary.
void StepRefill(SoundChannel& c, uint32_t play) {
  const uint32_t block = c.block_size;
  bool left;
  // The boundary is the last byte of the ring, so the next block is the first one and the test has
  // to wrap. With blocks of 1000 in a ring of 8000, boundary 7999 looks for a cursor below 1000,
  // while boundary 999 looks for one just past 999.
  if (c.refill_boundary + 1 >= c.buffer_size) {
    left = play < block;
  } else {
    left = c.refill_boundary < play && play < c.refill_boundary + block;
  }
  if (!left) return;
  c.handed_out += block;
  c.callback(&c, kEventRefill);
  // The callback may have released the channel, hence the check. The modulo carries the boundary
  // round: 7999 + 1000 becomes 999.
  if (c.buffer) c.refill_boundary = (c.refill_boundary + block) % c.buffer_size;
}

void ServiceChannel(SoundChannel& c) {
  uint32_t status = 0;
  if (c.buffer->GetStatus(&status) == platform::kSoundOk &&
      (status & platform::kStatusBufferLost)) {
    // Its samples are gone; the refills write them again as it plays on.
    c.buffer->Restore();
    // Only a channel that was meant to be sounding is started again; a paused one stays silent
    // until PauseChannel resumes it.
    if ((c.flags & kChannelPlaying) && !c.paused) c.buffer->Play(platform::kPlayLooping);
  }
  // The fade comes before the stop check so that a request it raises is met at once, and both come
  // before the refill, so a channel about to go gets no more data.
  if (c.flags & kChannelFading) StepFade(c);
  if (c.flags & kChannelStopRequest) {
    ReleaseChannel(&c);
    return;
  }
  uint32_t play = 0;
  if (c.buffer->GetCurrentPosition(&play, nullptr) != platform::kSoundOk) return;
  c.last_play_cursor = play;
  StepRefill(c, play);
  // Checked again because the refill event may have dropped the buffer. The ring itself never
  // stops, so the end is found by counting: 2500 bytes in blocks of 1000 are finished once the
  // cursor has left three blocks (3000 >= 2500).
  if (c.buffer && (c.flags & kChannelEnded) && !(c.flags & kChannelLoop) &&
      c.handed_out >= c.total) {
    c.callback(&c, kEventEnd);
  }
}

}  // namespace

SoundChannel::SoundChannel() = default;
SoundChannel::~SoundChannel() = default;
SoundChannel::SoundChannel(SoundChannel&&) noexcept = default;
SoundChannel& SoundChannel::operator=(SoundChannel&&) noexcept = default;

int32_t LevelToAttenuation(int level) {
  // Catches 0 before the logarithm, which has no finite value there. Between the limits, level 128
  // gives -299, and AttenuationToLevel turns -299 back into 128.
  if (level <= 0) return platform::kVolumeMin;
  if (level >= 255) return 0;
  return static_cast<int32_t>(1000.0 * std::log10(level / 255.0));
}

int AttenuationToLevel(int32_t attenuation) {
  if (attenuation < -9999) return 0;
  if (attenuation >= 0) return 255;
  return static_cast<int>(255.0 * std::pow(10.0, attenuation / 1000.0));
}

void InitChannels() {
  SoundLockGuard lock;
  auto& channels = Context().channels;
  for (int i = 0; i < kChannelCount; ++i) {
    ReleaseChannel(&channels[i]);
    // Resets every field, the index included, so the index is set afterwards. The release comes
    // first so that the buffer is stopped before it is dropped.
    channels[i] = SoundChannel();
    channels[i].index = i;
  }
}

int FindFreeChannel() {
  SoundLockGuard lock;
  auto& channels = Context().channels;
  for (int i = 0; i < kChannelCount; ++i) {
    if (!channels[i].buffer) return i;
  }
  return -1;
}

SoundChannel* GetChannel(int channel) {
  if (channel < 0 || channel >= kChannelCount) return nullptr;
  return &Context().channels[channel];
}

int AttachStream(int channel, base::Ref<SoundStream> stream, int speed, int32_t volume, int32_t pan,
                 int loop) {
  if (!stream) return -1;
  SoundLockGuard lock;
  // The lock is already held here, so the channel found cannot be taken before it is claimed
  // below.
  if (channel == -1) channel = FindFreeChannel();
  SoundChannel* c = GetChannel(channel);
  if (!c || c->buffer || c->stream) return -1;
  c->callback = StreamChannelCallback;
  // Set before Play because StreamChannelCallback finds the stream through the channel.
  c->stream = stream;
  // Play can fail with the channel half set up, for example when StartChannel has made the buffer
  // but the prefill fails, so the stream is told to stop before -1 is returned.
  if (!stream->Play(c, speed, volume, pan, loop)) {
    stream->Stop(c);
    return -1;
  }
  return channel;
}

bool StartChannel(SoundChannel* c, SoundStream& stream, int speed, int32_t volume, int32_t pan,
                  int loop) {
  c->data_start = c->reader_position = stream.ReaderTell();
  c->write_cursor = 0;
  c->handed_out = 0;
  c->last_play_cursor = 0;
  const platform::WaveFormat& own = stream.GetFormat();
  c->format = own;
  auto scale = [speed](uint32_t v) {
    // Widened to 64 bits so the product cannot overflow before the division. Speed 8192 turns
    // 22050 into 44100; a negative speed is clamped to 0.
    int64_t scaled = static_cast<int64_t>(v) * speed / kNormalSpeed;
    return static_cast<uint32_t>(std::clamp<int64_t>(scaled, 0, UINT32_MAX));
  };
  c->format.samples_per_sec = scale(own.samples_per_sec);
  c->format.avg_bytes_per_sec = scale(own.avg_bytes_per_sec);
  // Must come before the buffer is made, which takes its size from buffer_size.
  stream.SetupBuffer(c);
  c->buffer = CreateStreamBuffer(c->format, c->buffer_size);
  if (!c->buffer) return false;
  c->flags |= kChannelPlaying;
  // Set before the prefill, which reads this flag to decide whether to repeat a short stream.
  if (loop) c->flags |= kChannelLoop;
  if (!stream.Prefill(c)) return false;
  c->buffer->SetPan(pan);
  c->buffer->SetVolume(volume);
  c->buffer->SetCurrentPosition(0);
  // The buffer loops even for a one-shot stream, because the ring is played round and round; such
  // a stream ends through silence and the end event.
  c->buffer->Play(platform::kPlayLooping);
  return true;
}

bool PrefillChannel(SoundChannel* c, SoundStream& stream) {
  const uint32_t block = c->block_size;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (c->buffer->Lock(0, block * 4, &p1, &n1, &p2, &n2) != platform::kSoundOk) return false;
  stream.Read(c, p1, n1);
  // A total of 0 must stay out of this branch: the span would be 0 and the copy loop would never
  // advance.
  if (n1 > c->total && (c->flags & kChannelLoop) && c->total > 0) {
    // A short loop: repeat its whole blocks through the region. An empty
    // stream has nothing to repeat.
    const uint32_t span = (c->total + block - 1) / block * block;
    // After the loop this is the end of the last whole copy, where the first refill goes. With
    // blocks of 1000 and n1 4000, a total of 1500 gives span 2000, one copy and cursor 4000; a
    // total of 2500 gives span 3000, no copy and cursor 3000.
    uint32_t at = span;
    for (; at + span <= n1; at += span) std::memcpy(static_cast<uint8_t*>(p1) + at, p1, span);
    c->write_cursor = at % c->buffer_size;
  } else {
    c->write_cursor = n1 % c->buffer_size;
  }
  c->refill_boundary = block - 1;
  c->handed_out = 0;
  c->reader_position = stream.ReaderTell();
  c->buffer->Unlock(p1, n1, p2, n2);
  return true;
}

bool RefillChannel(SoundChannel* c, SoundStream& stream) {
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // On failure nothing has changed yet, so the write cursor still names the same block.
  if (c->buffer->Lock(c->write_cursor, c->block_size, &p1, &n1, &p2, &n2) != platform::kSoundOk) {
    return false;
  }
  if ((c->flags & kChannelEnded) && !(c->flags & kChannelLoop)) {
    FillSilence(p1, n1, c->format);
    if (p2) FillSilence(p2, n2, c->format);
  } else {
    // Reading goes on from where this channel left off, even if the reader has been moved since.
    stream.ReaderSeek(c->reader_position);
    stream.Read(c, p1, n1);
    if (p2) stream.Read(c, p2, n2);
    c->reader_position = stream.ReaderTell();
  }
  c->buffer->Unlock(p1, n1, p2, n2);
  c->write_cursor = (c->write_cursor + c->block_size) % c->buffer_size;
  return true;
}

void ReleaseChannel(SoundChannel* channel) {
  if (!channel) return;
  SoundLockGuard lock;
  if (channel->buffer) channel->buffer->Stop();
  channel->buffer.reset();
  // Taken out before the release: the stream's destructor may look back.
  base::Ref<SoundStream> stream = std::move(channel->stream);
  channel->flags = 0;
  channel->paused = false;
}

void StopChannel(int channel) {
  SoundLockGuard lock;
  SoundChannel* c = BusyChannel(channel);
  if (!c || !(c->flags & kChannelPlaying)) return;
  c->flags |= kChannelStopRequest;
  // Runs the pass here instead of waiting for the next one; the other channels are serviced along
  // with it.
  ServiceChannels();
}

void FadeOutChannel(int channel, int milliseconds) {
  SoundLockGuard lock;
  SoundChannel* c = BusyChannel(channel);
  if (!c || !(c->flags & kChannelPlaying)) return;
  // Starting from 0 means that a volume left unwritten counts as full level, 255.
  int32_t volume = 0;
  c->buffer->GetVolume(&volume);
  const int level = AttenuationToLevel(volume);
  // Below one whole step there is nothing to divide by: stop at once.
  const int steps = milliseconds / static_cast<int>(kFadeStepMs);
  // Rounded down, so a fade can outlast the time asked for: level 255 over 1000 ms gives step 25,
  // leaving 5 after ten steps and needing an eleventh. Over 30000 ms the step is 0, which takes
  // the immediate stop below.
  const int step = steps > 0 ? level / steps : 0;
  if (step > 0) {
    c->fade_level = level;
    c->fade_step = step;
    c->last_fade_time = SoundClock().Milliseconds();
    c->flags |= kChannelFading;
    return;
  }
  c->flags &= ~kChannelLoop;
  c->flags |= kChannelStopRequest;
  ServiceChannels();
}

void PauseChannel(int channel, int pause) {
  SoundLockGuard lock;
  SoundChannel* c = BusyChannel(channel);
  if (!c || !(c->flags & kChannelPlaying)) return;
  if (pause) {
    // Stopped before the cursor is read, so the saved position is where the sound really halted.
    // The playing flag stays set, so a paused channel still counts as active.
    c->buffer->Stop();
    c->buffer->GetCurrentPosition(&c->saved_position, nullptr);
    c->paused = true;
  } else if (c->paused) {
    c->buffer->SetCurrentPosition(c->saved_position);
    c->buffer->Play(platform::kPlayLooping);
    c->paused = false;
  }
}

int SetChannelVolume(int channel, int32_t attenuation) {
  SoundLockGuard lock;
  if (!IsSoundEnabled()) return 1;
  SoundChannel* c = BusyChannel(channel);
  if (!c) return 0;
  // During a fade this lasts only until the next step, which sets the volume from fade_level.
  c->buffer->SetVolume(attenuation);
  return 1;
}

int IsChannelActive(int channel) {
  SoundLockGuard lock;
  SoundChannel* c = BusyChannel(channel);
  return c && (c->flags & kChannelPlaying) ? 1 : 0;
}

bool HasChannelStopped(int channel) {
  SoundLockGuard lock;
  SoundChannel* c = BusyChannel(channel);
  return c && (c->flags & kChannelPlaying) && !BufferPlays(c->buffer.get());
}

int GetChannelState(int channel) {
  SoundLockGuard lock;
  SoundChannel* c = BusyChannel(channel);
  if (!c) return 0;
  if (c->flags & kChannelFading) return 2;
  return c->flags & kChannelPlaying ? 1 : 0;
}

std::unique_ptr<platform::SoundBuffer> CreateStreamBuffer(const platform::WaveFormat& format,
                                                          uint32_t bytes) {
  platform::SoundDevice* device = GetSoundDevice();
  if (!device) return nullptr;
  std::unique_ptr<platform::SoundBuffer> buffer;
  int32_t r = device->CreateBuffer(format, bytes, &buffer);
  if (r == platform::kSoundOk) return buffer;
  char text[320];
  std::snprintf(text, sizeof text,
                "CreateStreamBuffer(%X)\r\n  wFormatTag=%4X\r\n  nChannels=%d\r\n"
                "  nSamplesPerSec=%d\r\n  nAvgBytesPerSec=%d\r\n  nBlockAlign=%d\r\n"
                "  wBitsPerSample=%d\r\n  cbSize=%d\r\n",
                static_cast<unsigned>(r), format.format_tag, format.channels,
                static_cast<int>(format.samples_per_sec),
                static_cast<int>(format.avg_bytes_per_sec), format.block_align,
                format.bits_per_sample, format.extra_size);
  ShowSoundMessage(text, "DirectSound");
  return nullptr;
}

void ServiceChannels() {
  SoundLockGuard lock;
  for (SoundChannel& c : Context().channels) {
    // Servicing may release the channel, but that only empties its record in place, so the loop
    // can go on.
    if (c.buffer) ServiceChannel(c);
  }
}

int StreamChannelCallback(SoundChannel* channel, int event) {
  SoundLockGuard lock;
  // The event may free the channel and drop its reference: keep the stream
  // alive until its handler has returned.
  base::Ref<SoundStream> stream = channel->stream;
  return stream ? stream->OnNotify(channel, event) : 0;
}

}  // namespace vesqua::sound
