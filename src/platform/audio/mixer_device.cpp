// The shared device part and its primary buffer.
#include "platform/audio/detail/mixer_device.h"

#include "platform/audio/detail/mixer_buffer.h"

namespace vesqua::platform {
namespace {

// Supplies what the sound devices have in common: format checks, buffer creation and locked access
// to the mixer's output format. The primary buffer turns its calls into StartOutput, StopOutput
// and ChangeOutputFormat on the device, which each backend implements, and sets the master gain
// directly on the mixer. Secondary buffers receive shared ownership of the mixer and work on it
// without going through the device.
constexpr uint32_t kMaxBufferBytes = 256u << 20;

// The primary buffer: the output format, the output's start and stop and
// the master volume. It holds no samples of its own.
class PrimaryBuffer final : public SoundBuffer {
 public:
  PrimaryBuffer(MixerDevice* device, Mixer* mixer) : device_(device), mixer_(mixer) {}
  // Stopping here ends the output if it was still playing, which calls into the device through a
  // plain pointer; the device must therefore still exist.
  ~PrimaryBuffer() override { Stop(); }

  int32_t GetFormat(WaveFormat* out) override {
    if (!out) return kSoundInvalidParam;
    *out = device_->OutputFormat();
    return kSoundOk;
  }
  // The format is checked before the device sees it, so a backend never has to close its output
  // for one the mixer cannot play. The device's own result is passed on.
  int32_t SetFormat(const WaveFormat& format) override {
    if (int32_t r = CheckPlayableFormat(format); r != kSoundOk) return r;
    return device_->ChangeOutputFormat(format);
  }
  // The mix is never written by hand.
  int32_t Lock(uint32_t, uint32_t, void**, uint32_t*, void**, uint32_t*) override {
    return kSoundUnsupported;
  }
  int32_t Unlock(void*, uint32_t, void*, uint32_t) override { return kSoundUnsupported; }
  int32_t Play(uint32_t) override {
    // The flag passes only real changes to the device: two Play calls in a row start the output
    // once, and Stop on a stopped buffer does nothing.
    if (!playing_) device_->StartOutput();
    playing_ = true;
    return kSoundOk;
  }
  int32_t Stop() override {
    if (playing_) device_->StopOutput();
    playing_ = false;
    return kSoundOk;
  }
  int32_t GetStatus(uint32_t* status) override {
    if (!status) return kSoundInvalidParam;
    *status = playing_ ? kStatusPlaying | kStatusLooping : 0;
    return kSoundOk;
  }
  // With no samples there is no cursor to report, so both positions read 0 even while playing.
  int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override {
    if (play) *play = 0;
    if (write) *write = 0;
    return kSoundOk;
  }
  int32_t SetCurrentPosition(uint32_t) override { return kSoundUnsupported; }
  int32_t SetVolume(int32_t volume) override {
    if (volume < kVolumeMin || volume > kVolumeMax) return kSoundInvalidParam;
    // The mutex covers both the stored volume and the master gain, so the two change together for
    // anyone who takes the lock.
    std::lock_guard<std::mutex> lock(mixer_->Mutex());
    volume_ = volume;
    mixer_->SetMasterGain(Mixer::AttenuationGain(volume));
    return kSoundOk;
  }
  int32_t GetVolume(int32_t* volume) override {
    if (!volume) return kSoundInvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->Mutex());
    *volume = volume_;
    return kSoundOk;
  }
  int32_t SetPan(int32_t) override { return kSoundUnsupported; }
  int32_t GetPan(int32_t* pan) override {
    if (pan) *pan = 0;
    return kSoundOk;
  }
  int32_t SetFrequency(uint32_t) override { return kSoundUnsupported; }
  // OutputFormat locks the mixer's mutex itself, so it must not be held here.
  int32_t GetFrequency(uint32_t* hz) override {
    if (!hz) return kSoundInvalidParam;
    *hz = device_->OutputFormat().samples_per_sec;
    return kSoundOk;
  }
  int32_t Restore() override { return kSoundOk; }

 private:
  MixerDevice* device_;
  Mixer* mixer_;
  bool playing_ = false;  // main thread only
  int32_t volume_ = 0;    // guarded by the mixer's mutex
};

}  // namespace

int32_t CheckPlayableFormat(const WaveFormat& f) {
  if (f.format_tag != kWaveFormatPcm) return kSoundBadFormat;
  if (f.channels != 1 && f.channels != 2) return kSoundBadFormat;
  if (f.bits_per_sample != 8 && f.bits_per_sample != 16) return kSoundBadFormat;
  // For 16-bit stereo this requires 2 * 16 / 8 = 4. A format that passes has a block alignment of
  // 1, 2 or 4, never 0, which the frame divisions in MixerBuffer rely on.
  if (f.block_align != f.channels * f.bits_per_sample / 8) return kSoundBadFormat;
  if (f.samples_per_sec < kMinFrequency || f.samples_per_sec > kMaxFrequency) {
    return kSoundBadFormat;
  }
  return kSoundOk;
}

// Ownership is shared because each secondary buffer keeps the mixer too and needs its mutex when
// it is destroyed.
MixerDevice::MixerDevice() : mixer_(std::make_shared<Mixer>()) {}
MixerDevice::~MixerDevice() = default;

// The level is only checked to be 1, 2 or 3; it is not stored.
int32_t MixerDevice::SetCooperativeLevel(int level) {
  return level >= 1 && level <= 3 ? kSoundOk : kSoundInvalidParam;
}

int32_t MixerDevice::CreatePrimaryBuffer(std::unique_ptr<SoundBuffer>* out) {
  if (!out) return kSoundInvalidParam;
  *out = std::make_unique<PrimaryBuffer>(this, mixer_.get());
  return kSoundOk;
}

int32_t MixerDevice::CreateBuffer(const WaveFormat& format, uint32_t bytes,
                                  std::unique_ptr<SoundBuffer>* out) {
  if (!out) return kSoundInvalidParam;
  // Clearing the result first means a refused request leaves the caller with null instead of an
  // earlier buffer.
  out->reset();
  if (int32_t r = CheckPlayableFormat(format); r != kSoundOk) return r;
  // The lower bound guarantees at least one whole frame.
  if (bytes < format.block_align || bytes > kMaxBufferBytes) return kSoundInvalidParam;
  // 8-bit PCM is unsigned with its midpoint at 0x80, whereas 16-bit samples are signed and rest at
  // 0.
  uint8_t silence = format.bits_per_sample == 8 ? 0x80 : 0;
  auto memory = std::make_shared<std::vector<uint8_t>>(bytes, silence);
  *out = std::make_unique<MixerBuffer>(mixer_, format, std::move(memory));
  return kSoundOk;
}

int32_t MixerDevice::DuplicateBuffer(SoundBuffer* original, std::unique_ptr<SoundBuffer>* out) {
  if (!out) return kSoundInvalidParam;
  out->reset();
  auto* buffer = dynamic_cast<MixerBuffer*>(original);
  // The cast yields null for a null pointer or a primary buffer. The owner check refuses a buffer
  // of another device, since its duplicate would join that device's mixer, not this one.
  if (!buffer || buffer->Owner() != mixer_.get()) return kSoundInvalidParam;
  *out = buffer->Duplicate();
  return kSoundOk;
}

// This changes the mixer alone; a backend with a real output has to close and reopen that output
// around the call.
void MixerDevice::SetMixerFormat(const WaveFormat& format) {
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  mixer_->SetOutputFormat(format);
}

uint32_t MixerDevice::BufferLosses() {
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  return mixer_->LossCount();
}

// Returns a copy made under the mutex, so the caller can use it after the lock is released.
WaveFormat MixerDevice::OutputFormat() {
  std::lock_guard<std::mutex> lock(mixer_->Mutex());
  return mixer_->OutputFormat();
}

}  // namespace vesqua::platform
