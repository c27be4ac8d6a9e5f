// Helpers of the sound tests.
#include "sound_test_support.h"

#include <algorithm>
#include <cstring>

#include "sound/sound_system.h"
#include "sound/sound_thread.h"

namespace vesqua::sound::test {

// Makes test input in memory and drives the sound system step by step, so that runs can be
// repeated exactly. Counting16 yields bytes that WaveImage wraps in a header or PcmStream serves
// through a MemoryReader; AsSamples turns such bytes back into samples to compare with the output.
// NullSoundRun starts the sound system in its constructor and ends it in its destructor. With no
// thread, the passes come from Run, which collects what the device renders.
platform::WaveFormat Pcm(uint32_t rate, int channels, int bits) {
  return platform::PcmFormat(rate, channels, bits);
}

uint32_t MemoryReader::Read(void* buffer, uint32_t count) {
  int64_t size = static_cast<int64_t>(bytes_.size());
  // Seek does not clamp, so the position may lie before the start or past the end; both read as
  // end of file.
  if (position_ < 0 || position_ >= size) return 0;
  // With 10 bytes, position 8 and count 4, this gives 2.
  uint32_t n = static_cast<uint32_t>(std::min<int64_t>(count, size - position_));
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

void MemoryReader::Seek(int32_t offset, int origin) {
  if (origin == 0) position_ = offset;
  if (origin == 1) position_ += offset;
  if (origin == 2) position_ = static_cast<int64_t>(bytes_.size()) + offset;
}

base::Ref<PcmStream> PcmStream::Create(const platform::WaveFormat& format, std::vector<uint8_t> pcm,
                                       uint32_t block_bytes, int* destroyed) {
  // Taken first, because the next statement moves `pcm` away.
  uint32_t size = static_cast<uint32_t>(pcm.size());
  auto stream =
      base::AdoptRef(new PcmStream(MemoryReader::Create(std::move(pcm)), block_bytes, destroyed));
  stream->format_ = format;
  stream->data_length_ = size;
  return stream;
}

PcmStream::~PcmStream() {
  if (destroyed_) ++*destroyed_;
}

int PcmStream::Rewind(SoundChannel* channel) {
  ReaderSeek(channel->data_start);
  return 1;
}

uint32_t PcmStream::Read(SoundChannel* channel, void* buffer, uint32_t length) {
  return ReadThrough(channel, buffer, length,
                     [this](void* out, uint32_t n) { return reader_->Read(out, n); });
}

int PcmStream::SetupBuffer(SoundChannel* channel) {
  channel->flags = 0;
  channel->total = channel->bytes_left = data_length_;
  channel->block_size = block_bytes_;
  channel->buffer_size = block_bytes_ * 8;
  return 1;
}

std::vector<uint8_t> Counting16(uint32_t frames, int start) {
  std::vector<uint8_t> bytes(size_t{frames} * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    // Taking 1 off before the modulo and adding it after keeps 0 out: from start 1, frame 31999
    // gives 32000 and frame 32000 gives 1 again.
    int16_t s = static_cast<int16_t>((start - 1 + i) % 32000 + 1);
    std::memcpy(&bytes[size_t{i} * 2], &s, 2);
  }
  return bytes;
}

std::vector<int16_t> AsSamples(const std::vector<uint8_t>& bytes) {
  // An odd last byte is dropped: 5 bytes make 2 samples.
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

std::vector<uint8_t> WaveImage(const platform::WaveFormat& f, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto id = [&](const char* s) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(s[i]));
  };
  id("RIFF");
  // Counts what follows this field: "WAVE" (4), the whole format chunk (8 + 16) and the data
  // chunk's header (8). 1000 sample bytes give 1036.
  u32(static_cast<uint32_t>(4 + 24 + 8 + samples.size()));
  id("WAVE");
  id("fmt ");
  u32(16);
  u16(f.format_tag);
  u16(f.channels);
  u32(f.samples_per_sec);
  u32(f.avg_bytes_per_sec);
  u16(f.block_align);
  u16(f.bits_per_sample);
  id("data");
  u32(static_cast<uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

NullSoundRun::NullSoundRun(SoundSettings settings, SoundMessageBox box, uint32_t clock_start_ms)
    : clock_(clock_start_ms) {
  SoundHost host;
  host.device = "null";
  host.clock = &clock_;
  host.run_thread = false;
  host.message_box = std::move(box);
  SoundInit(settings, host);
}

NullSoundRun::~NullSoundRun() {
  // Runs before the members are destroyed, so the clock lent to the system by pointer still
  // exists.
  SoundShutdown();
}

platform::NullSoundDevice& NullSoundRun::Device() {
  return *dynamic_cast<platform::NullSoundDevice*>(GetSoundDevice());
}

uint32_t NullSoundRun::PassFrames() const {
  return MakeSoundInitParams(GetSoundSettings()).sample_rate / 100;
}

void NullSoundRun::Run(uint32_t ms) {
  const uint32_t frames = PassFrames();
  // Part of a pass counts as a whole one: 15 ms makes two passes, 0 none.
  for (uint32_t t = 0; t < ms; t += 10) {
    size_t at = output_.size();
    output_.resize(at + size_t{frames} * 2);
    // The pointer is taken after the resize, which may move the buffer.
    Device().Render(output_.data() + at, frames);
    clock_.Advance(10);
    SoundThreadPass();
  }
}

std::vector<int16_t> NullSoundRun::Left(size_t from) const {
  std::vector<int16_t> left;
  // `from` counts frames, so 10 starts at index 20; a start past the end gives an empty result.
  for (size_t i = from * 2; i < output_.size(); i += 2) left.push_back(output_[i]);
  return left;
}

}  // namespace vesqua::sound::test
