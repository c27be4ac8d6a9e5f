// The sound output the engine plays through: a device that makes a primary
// buffer (the output format) and secondary buffers (sample memory with a play
// cursor, volume, pan and frequency) which our software mixer adds together.
// Backends: "sdl" (SDL2 audio) and "null" (no output; a test pulls frames).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace vesqua::platform {

// Result codes of the device and buffer operations (0 is success).
enum SoundResult : int32_t {
  kSoundOk = 0,
  kSoundInvalidParam = static_cast<int32_t>(0x8A570001),   // out of range or bad call
  kSoundBadFormat = static_cast<int32_t>(0x8A570002),      // a format the mixer cannot play
  kSoundUnsupported = static_cast<int32_t>(0x8A570003),    // e.g. SetFormat on a secondary
  kSoundBufferLost = static_cast<int32_t>(0x8A570004),     // restore the buffer first
  kSoundNoDevice = static_cast<int32_t>(0x8A570005),       // no output could be opened
  kSoundAlreadyLocked = static_cast<int32_t>(0x8A570006),  // Unlock the first lock first
};

// The PCM format record (the 18-byte WAVEFORMATEX layout of ".wav" files).
struct WaveFormat {
  uint16_t format_tag = 0;  // 1 PCM
  uint16_t channels = 0;
  uint32_t samples_per_sec = 0;
  uint32_t avg_bytes_per_sec = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  uint16_t extra_size = 0;
};

constexpr uint16_t kWaveFormatPcm = 1;

// The PCM format of `rate` Hz, `channels` channels and `bits` bits per
// sample, with its block alignment and byte rate.
inline WaveFormat PcmFormat(uint32_t rate, int channels, int bits) {
  WaveFormat f;
  f.format_tag = kWaveFormatPcm;
  f.channels = static_cast<uint16_t>(channels);
  f.samples_per_sec = rate;
  f.bits_per_sample = static_cast<uint16_t>(bits);
  f.block_align = static_cast<uint16_t>(channels * (bits / 8));
  f.avg_bytes_per_sec = rate * f.block_align;
  return f;
}
// Buffer frequencies the mixer accepts (Hz); SetFrequency(0) restores the
// buffer's own rate.
constexpr uint32_t kMinFrequency = 100;
constexpr uint32_t kMaxFrequency = 200000;
// Volume and pan in hundredths of a decibel.
constexpr int32_t kVolumeMin = -10000;  // silence
constexpr int32_t kVolumeMax = 0;       // unity: samples pass unchanged
constexpr int32_t kPanLeft = -10000;    // right side silent
constexpr int32_t kPanRight = 10000;    // left side silent

// kSoundOk when the mixer can play the format: PCM, 1 or 2 channels, 8 or
// 16 bits, block alignment channels x bits / 8, a rate within the limits.
int32_t CheckPlayableFormat(const WaveFormat& format);

constexpr uint32_t kLossesUnknown = UINT32_MAX;

// GetStatus bits.
constexpr uint32_t kStatusPlaying = 1;
constexpr uint32_t kStatusBufferLost = 2;
constexpr uint32_t kStatusLooping = 4;

// Play flags.
constexpr uint32_t kPlayLooping = 1;

// One buffer. A secondary buffer holds sample memory that may be shared with
// its duplicates (the memory lives as long as any of them). Every operation
// is safe from any thread and takes only the mixer's own short lock. A
// buffer must not outlive the device that made it.
class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;

  // The buffer's format (the output format for the primary buffer).
  virtual int32_t GetFormat(WaveFormat* out) = 0;
  // The primary buffer takes a new output format; secondary buffers refuse
  // with kSoundUnsupported and keep theirs.
  virtual int32_t SetFormat(const WaveFormat& format) = 0;

  // Hands out up to two regions covering `bytes` bytes from `offset` (the
  // second when the span wraps past the end; null and 0 otherwise). The
  // regions hold the current samples and may be written until Unlock, which
  // makes what was written audible; the mixer keeps playing meanwhile. One
  // lock at a time per buffer; `bytes` must be 1..size and `offset` below
  // the size. Fails on a lost buffer.
  virtual int32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                       void** region2, uint32_t* bytes2) = 0;
  // Ends the lock; the counts say how many bytes of each region to keep.
  virtual int32_t Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) = 0;

  // Starts playing at the play cursor; kPlayLooping wraps at the end, else
  // the buffer stops there and its cursor returns to 0.
  virtual int32_t Play(uint32_t flags) = 0;
  // Stops, keeping the play cursor.
  virtual int32_t Stop() = 0;
  virtual int32_t GetStatus(uint32_t* status) = 0;
  // Play and write cursors in bytes (the write cursor is the play cursor:
  // the mixer reads a buffer only while it renders).
  virtual int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) = 0;
  // Moves the play cursor (rounded down to a whole frame).
  virtual int32_t SetCurrentPosition(uint32_t position) = 0;

  // Attenuation in hundredths of a decibel, kVolumeMin..kVolumeMax; read
  // back exactly as set. Out of range → kSoundInvalidParam.
  virtual int32_t SetVolume(int32_t volume) = 0;
  virtual int32_t GetVolume(int32_t* volume) = 0;
  // kPanLeft..kPanRight: the other side is attenuated by |pan| hundredths.
  virtual int32_t SetPan(int32_t pan) = 0;
  virtual int32_t GetPan(int32_t* pan) = 0;
  // Playback rate in Hz (kMinFrequency..kMaxFrequency, 0 for the format's
  // own); the mixer resamples to the output rate, band-limited, and a
  // playing buffer crossfades to a new rate over 5 ms.
  virtual int32_t SetFrequency(uint32_t hz) = 0;
  virtual int32_t GetFrequency(uint32_t* hz) = 0;

  // Makes a lost buffer usable again; its samples must be written anew.
  virtual int32_t Restore() = 0;
};

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Accepted for the record (1 normal, 2 priority); nothing changes.
  virtual int32_t SetCooperativeLevel(int level) = 0;
  // The one primary buffer: its format is the output format, Play/Stop
  // start and stop the output, its volume is the master volume.
  virtual int32_t CreatePrimaryBuffer(std::unique_ptr<SoundBuffer>* out) = 0;
  // A stopped secondary buffer of `bytes` bytes of silence. Refuses formats
  // CheckPlayableFormat refuses and sizes of 0, below one frame or above
  // 256 MiB.
  virtual int32_t CreateBuffer(const WaveFormat& format, uint32_t bytes,
                               std::unique_ptr<SoundBuffer>* out) = 0;
  // A new stopped buffer sharing `original`'s sample memory, with its own
  // cursor and the original's volume, pan and frequency.
  virtual int32_t DuplicateBuffer(SoundBuffer* original, std::unique_ptr<SoundBuffer>* out) = 0;
  // How many times the device has lost every buffer so far: while it does
  // not change, no buffer needs restoring. kLossesUnknown from a device
  // that cannot tell.
  virtual uint32_t BufferLosses() { return kLossesUnknown; }
};

// Opens a device by name: "sdl" (the SDL2 audio driver that SDL_AUDIODRIVER
// names, or SDL's choice) or "null". Null when there is no such backend or
// no output could be opened (the game then runs silent).
std::unique_ptr<SoundDevice> CreateSoundDevice(std::string_view name);

}  // namespace vesqua::platform
