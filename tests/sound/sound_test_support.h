// Helpers of the sound tests: a reader over bytes, a raw PCM stream, PCM
// patterns, ".wav" images and a run of the sound system on the null device
// with a virtual clock and no thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/archive/file_reader.h"
#include "base/ref.h"
#include "platform/audio/null_sound_device.h"
#include "platform/clock.h"
#include "sound/sound_settings.h"
#include "sound/stream/detail/sound_stream.h"

namespace vesqua::sound::test {

platform::WaveFormat Pcm(uint32_t rate, int channels, int bits);

// A FileReader over bytes in memory (Open accepts any name).
class MemoryReader : public base::FileReader {
 public:
  static base::Ref<base::FileReader> Create(std::vector<uint8_t> bytes) {
    return base::AdoptRef<base::FileReader>(new MemoryReader(std::move(bytes)));
  }
  int Open(const char*) override { return 1; }
  int Close() override { return 1; }
  uint32_t Read(void* buffer, uint32_t count) override;
  void Seek(int32_t offset, int origin) override;
  uint32_t Tell() override { return static_cast<uint32_t>(position_); }
  uint64_t GetSize() override { return bytes_.size(); }

 private:
  explicit MemoryReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
};

// Raw PCM in a given format with blocks of `block_bytes`; counts its
// destruction in *destroyed when given.
class PcmStream : public SoundStream {
 public:
  static base::Ref<PcmStream> Create(const platform::WaveFormat& format, std::vector<uint8_t> pcm,
                                     uint32_t block_bytes, int* destroyed = nullptr);
  int Open(const char*) override { return 1; }
  int Rewind(SoundChannel* channel) override;
  uint32_t Read(SoundChannel* channel, void* buffer, uint32_t length) override;
  uint32_t GetDataLength() override { return data_length_; }
  int SetupBuffer(SoundChannel* channel) override;

 private:
  PcmStream(base::Ref<base::FileReader> reader, uint32_t block_bytes, int* destroyed)
      : SoundStream(std::move(reader)), block_bytes_(block_bytes), destroyed_(destroyed) {}
  ~PcmStream() override;
  uint32_t block_bytes_;
  int* destroyed_;
};

// 16-bit mono samples 1, 2, 3, ... (wrapping below 32000, never 0), so
// every sample of a stream is told apart from silence and from others.
std::vector<uint8_t> Counting16(uint32_t frames, int start = 1);
std::vector<int16_t> AsSamples(const std::vector<uint8_t>& bytes);

// A RIFF ".wav" image: "fmt " (16 bytes) then "data".
std::vector<uint8_t> WaveImage(const platform::WaveFormat& format,
                               const std::vector<uint8_t>& samples);

// The sound system on the null device, a virtual clock and no thread.
class NullSoundRun {
 public:
  explicit NullSoundRun(SoundSettings settings = SoundSettings(), SoundMessageBox box = {},
                        uint32_t clock_start_ms = 0);
  ~NullSoundRun();
  NullSoundRun(const NullSoundRun&) = delete;
  NullSoundRun& operator=(const NullSoundRun&) = delete;

  platform::NullSoundDevice& Device();
  platform::VirtualClock& Clock() { return clock_; }
  // Passes of 10 ms: render 10 ms of output, advance the clock, one sound
  // thread pass.
  void Run(uint32_t ms);
  // Frames per 10 ms pass.
  uint32_t PassFrames() const;
  // Everything rendered so far, 16-bit stereo interleaved, and its left side.
  const std::vector<int16_t>& Output() const { return output_; }
  std::vector<int16_t> Left(size_t from = 0) const;
  void ClearOutput() { output_.clear(); }

 private:
  platform::VirtualClock clock_;
  std::vector<int16_t> output_;
};

}  // namespace vesqua::sound::test
