// The mixer's secondary buffer: sample memory (shared with duplicates) with
// its own cursor, volume, pan and frequency, registered with the mixer for
// as long as it lives.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/detail/mixer.h"
#include "platform/audio/sound_device.h"

namespace vesqua::platform {

class MixerBuffer final : public SoundBuffer {
 public:
  // A stopped buffer over `memory` (its size a whole number of frames or
  // more); the format was checked by the caller.
  MixerBuffer(std::shared_ptr<Mixer> mixer, const WaveFormat& format,
              std::shared_ptr<std::vector<uint8_t>> memory);
  ~MixerBuffer() override;

  // A new stopped buffer on the same memory, with this one's volume, pan
  // and frequency.
  std::unique_ptr<MixerBuffer> Duplicate();
  const Mixer* Owner() const { return mixer_.get(); }

  int32_t GetFormat(WaveFormat* out) override;
  int32_t SetFormat(const WaveFormat& format) override;
  int32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2,
               uint32_t* bytes2) override;
  int32_t Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) override;
  int32_t Play(uint32_t flags) override;
  int32_t Stop() override;
  int32_t GetStatus(uint32_t* status) override;
  int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override;
  int32_t SetCurrentPosition(uint32_t position) override;
  int32_t SetVolume(int32_t volume) override;
  int32_t GetVolume(int32_t* volume) override;
  int32_t SetPan(int32_t pan) override;
  int32_t GetPan(int32_t* pan) override;
  int32_t SetFrequency(uint32_t hz) override;
  int32_t GetFrequency(uint32_t* hz) override;
  int32_t Restore() override;

 private:
  void UpdateGains();  // with the mixer's mutex held

  std::shared_ptr<Mixer> mixer_;
  MixerVoice voice_;  // guarded by the mixer's mutex, like everything below
  int32_t volume_ = 0;
  int32_t pan_ = 0;
  // A lock hands out this copy, so the caller writes without holding the
  // mixer; Unlock copies it back and frees it.
  std::vector<uint8_t> staging_;
  bool locked_ = false;
  uint32_t lock_offset_ = 0;
  uint32_t lock_bytes1_ = 0;
  uint32_t lock_bytes2_ = 0;
};

}  // namespace vesqua::platform
