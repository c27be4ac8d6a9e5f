// The part every sound device shares: the mixer, its primary buffer and the
// secondary buffers. A backend adds only how the mixed frames leave.
#pragma once

#include <memory>

#include "platform/audio/detail/mixer.h"
#include "platform/audio/sound_device.h"

namespace vesqua::platform {

class MixerDevice : public virtual SoundDevice {
 public:
  MixerDevice();
  ~MixerDevice() override;

  int32_t SetCooperativeLevel(int level) override;
  int32_t CreatePrimaryBuffer(std::unique_ptr<SoundBuffer>* out) override;
  int32_t CreateBuffer(const WaveFormat& format, uint32_t bytes,
                       std::unique_ptr<SoundBuffer>* out) override;
  int32_t DuplicateBuffer(SoundBuffer* original, std::unique_ptr<SoundBuffer>* out) override;
  uint32_t BufferLosses() override;

  // The output format now in use.
  WaveFormat OutputFormat();

  // Hooks of the primary buffer. The backend reopens its output for a new
  // format and calls SetMixerFormat while no frames are pulled (kSoundOk,
  // or an error keeping the old format); it starts or stops pulling frames.
  virtual int32_t ChangeOutputFormat(const WaveFormat& format) = 0;
  virtual void StartOutput() = 0;
  virtual void StopOutput() = 0;

  // Every secondary buffer becomes lost, as when a device takes the output
  // away; for tests of the restore paths.
  void SimulateBufferLoss() { mixer_->LoseAllVoices(); }

 protected:
  Mixer& mixer() { return *mixer_; }
  void SetMixerFormat(const WaveFormat& format);

 private:
  std::shared_ptr<Mixer> mixer_;
};

}  // namespace vesqua::platform
