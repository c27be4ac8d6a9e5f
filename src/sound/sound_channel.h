// The four streaming channels: each ties a looping buffer of eight blocks
// to one SoundStream that refills it block by block while it plays. Every
// operation here takes the sound lock (sound_thread.h) itself.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ref.h"
#include "platform/audio/sound_device.h"

namespace vesqua::sound {

class SoundStream;
struct SoundChannel;

constexpr int kChannelCount = 4;

// SoundChannel::flags.
constexpr uint32_t kChannelPlaying = 1;
constexpr uint32_t kChannelEnded = 2;  // the stream delivered its last byte
constexpr uint32_t kChannelLoop = 4;
constexpr uint32_t kChannelStopRequest = 8;
constexpr uint32_t kChannelFading = 0x10;

// Channel events.
constexpr int kEventRefill = 0;  // the play cursor left a block: fill the next one
constexpr int kEventEnd = 1;     // the cursor left the last block holding data

// A stream's speed 4096 is normal speed.
constexpr int kNormalSpeed = 4096;

using ChannelCallback = int (*)(SoundChannel* channel, int event);

struct SoundChannel {
  // Out of line: the stream's type is complete only there.
  SoundChannel();
  ~SoundChannel();
  SoundChannel(SoundChannel&&) noexcept;
  SoundChannel& operator=(SoundChannel&&) noexcept;

  int index = 0;                 // 0..3, fixed
  uint32_t data_start = 0;       // reader position where playback began
  uint32_t total = 0;            // the stream's PCM bytes
  uint32_t reader_position = 0;  // where the next refill reads on
  uint32_t bytes_left = 0;       // PCM bytes not yet read (kept by the stream's Read)
  uint32_t write_cursor = 0;     // buffer offset of the next block to fill
  uint32_t refill_boundary = 0;  // last byte of the block the cursor must leave
  uint64_t handed_out = 0;       // bytes of blocks the cursor left since the prefill
  uint32_t last_play_cursor = 0;
  uint32_t block_size = 0;   // bytes
  uint32_t buffer_size = 0;  // 8 blocks
  uint32_t flags = 0;
  platform::WaveFormat format;                    // the stream's, rate scaled by the speed
  std::unique_ptr<platform::SoundBuffer> buffer;  // none: the channel is free
  ChannelCallback callback = nullptr;
  base::Ref<SoundStream> stream;  // the stream playing here
  int fade_level = 0;             // 0..255
  int fade_step = 0;              // level units per 100 ms
  uint32_t last_fade_time = 0;    // clock milliseconds
  uint32_t saved_position = 0;    // play cursor kept while paused
  bool paused = false;            // stopped by PauseChannel (not by a lost buffer)
};

// A level 0..255 and an attenuation in hundredths of a decibel (-10000..0):
// level <= 0 → -10000, >= 255 → 0, else 1000 x log10(level / 255) toward 0.
int32_t LevelToAttenuation(int level);
// v < -9999 → 0, v >= 0 → 255, else 255 x 10^(v / 1000) toward 0.
int AttenuationToLevel(int32_t attenuation);

// Every channel empty with its index (a stream still attached is released).
void InitChannels();
// The first channel without a buffer, or -1.
int FindFreeChannel();
// Channel i's record; null outside 0..3. Touch it only under the sound lock.
SoundChannel* GetChannel(int channel);

// Plays `stream` on `channel` (-1: the first free one): speed in 1/4096,
// volume an attenuation, pan -10000..10000, loop non-zero to loop. Takes
// over the caller's reference: on success the channel holds it, on every
// failure it has been released. Answers the channel or -1 (no free
// channel, a busy or invalid channel, no buffer, a failed prefill).
int AttachStream(int channel, base::Ref<SoundStream> stream, int speed, int32_t volume, int32_t pan,
                 int loop);
// Stops and drops the buffer, releases the stream, clears the flags.
void ReleaseChannel(SoundChannel* channel);
// A playing channel stops and is free on return; others: nothing.
void StopChannel(int channel);
// Fades a playing channel to silence in 100 ms steps, then stops it. A
// duration below 100 ms, or one too long for a whole step per 100 ms,
// stops it at once.
void FadeOutChannel(int channel, int milliseconds);
// pause 1 stops the buffer keeping its cursor; 0 plays a paused channel on
// from the kept cursor (a channel that is not paused is left alone). Only
// for a channel that has a buffer and is flagged playing.
void PauseChannel(int channel, int pause);
// Sets the buffer's attenuation; 1 when the channel had a buffer (also
// when there is no sound device), else 0.
int SetChannelVolume(int channel, int32_t attenuation);
// 1 when the channel has a buffer and is flagged playing.
int IsChannelActive(int channel);
// True when flagged playing but its buffer no longer plays (paused).
bool HasChannelStopped(int channel);
// 0 free, 2 fading, else the playing flag (1 or 0).
int GetChannelState(int channel);

// A looping-capable streaming buffer, or none (after a message box with
// the format dump, shown once the sound lock is left).
std::unique_ptr<platform::SoundBuffer> CreateStreamBuffer(const platform::WaveFormat& format,
                                                          uint32_t bytes);
// One pass over the channels: restore lost buffers, step fades, carry out
// stop requests, hand out at most one refill per channel, end finished
// streams.
void ServiceChannels();
// The callback of every channel: the stream's OnNotify; 0 without a stream.
int StreamChannelCallback(SoundChannel* channel, int event);

}  // namespace vesqua::sound
