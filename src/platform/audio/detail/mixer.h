// The software mixer behind every sound device: it adds the playing
// secondary buffers together at the output rate, with volume, pan and
// linear-interpolation resampling (an equal rate copies samples unchanged).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/sound_device.h"

namespace vesqua::platform {

// One secondary buffer as the mixer plays it. Every field is guarded by the
// mixer's mutex.
struct MixerVoice {
  std::shared_ptr<std::vector<uint8_t>> memory;  // shared with duplicates
  WaveFormat format;
  uint32_t frames = 0;     // whole frames in the memory
  uint32_t frequency = 0;  // playback rate in Hz
  float gain_left = 1.0f;  // volume x pan, as a factor
  float gain_right = 1.0f;
  bool playing = false;
  bool looping = false;
  bool lost = false;
  uint64_t position = 0;  // play position in frames, 32.32 fixed point
};

class Mixer {
 public:
  // The lock of every voice and of the output state. Held only for short
  // copies and for one Render.
  std::mutex& Mutex() { return mutex_; }

  // Voices registered for mixing; the caller holds the mutex.
  void AddVoice(MixerVoice* voice);
  void RemoveVoice(MixerVoice* voice);

  // The output format (16-bit stereo 44100 Hz at first); the caller holds
  // the mutex.
  const WaveFormat& OutputFormat() const { return output_; }
  void SetOutputFormat(const WaveFormat& format) { output_ = format; }
  void SetMasterGain(float gain) { master_ = gain; }

  // Mixes `frames` output frames into `out` in the output format, moving
  // the play cursors; a one-shot voice that reaches its end stops. Takes
  // the mutex.
  void Render(void* out, uint32_t frames);

  // Marks every voice lost: stopped, samples gone, until restored (what a
  // device does when it loses its output). Takes the mutex.
  void LoseAllVoices();

  // The factor of an attenuation in hundredths of a decibel (kVolumeMin
  // and below give 0, 0 gives exactly 1).
  static float AttenuationGain(int32_t hundredths_db);

 private:
  void MixVoice(MixerVoice& voice, float* acc, uint32_t frames);
  void Convert(const float* acc, void* out, uint32_t frames) const;

  std::mutex mutex_;
  std::vector<MixerVoice*> voices_;
  WaveFormat output_{kWaveFormatPcm, 2, 44100, 176400, 4, 16, 0};
  float master_ = 1.0f;
  std::vector<float> accumulator_;  // stereo float frames of one Render
};

}  // namespace vesqua::platform
