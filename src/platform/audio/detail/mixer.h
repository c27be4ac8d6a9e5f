// The software mixer behind every sound device: it adds the playing
// secondary buffers together at the output rate, with volume and pan.
// Buffers playing at the output rate pass their samples unchanged; the
// others are summed at their own rate, one group per rate, and each group
// goes through one band-limited resampler (speexdsp). A change of rate while
// playing crossfades from the old rate to the new over 5 ms.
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
  uint32_t frequency = 0;  // the playback rate asked for, in Hz
  uint32_t rate = 0;       // the rate it is mixed at now
  float gain_left = 1.0f;  // volume x pan, as a factor
  float gain_right = 1.0f;
  bool playing = false;
  bool looping = false;
  bool lost = false;
  uint64_t position = 0;  // the next frame to mix
  // While a change of rate crossfades: the old rate and its next frame, and
  // each side's frames into its ramp (below 0 while it waits for the other
  // side's frames mixed before the change to sound).
  bool fading = false;
  uint32_t fade_rate = 0;
  uint64_t fade_position = 0;
  int64_t faded_out = 0;
  int64_t faded_in = 0;
};

struct RateGroup;

class Mixer {
 public:
  Mixer();
  ~Mixer();

  // The lock of every voice and of the output state. Held only for short
  // copies and for one Render.
  std::mutex& Mutex() { return mutex_; }

  // Voices registered for mixing; the caller holds the mutex.
  void AddVoice(MixerVoice* voice);
  void RemoveVoice(MixerVoice* voice);

  // The output format (16-bit stereo 44100 Hz at first); the caller holds
  // the mutex.
  const WaveFormat& OutputFormat() const { return output_; }
  void SetOutputFormat(const WaveFormat& format);
  void SetMasterGain(float gain) { master_ = gain; }

  // Mixes `frames` output frames into `out` in the output format, moving
  // the play cursors; a one-shot voice that reaches its end stops. Takes
  // the mutex.
  void Render(void* out, uint32_t frames);

  // Marks every voice lost: stopped, samples gone, until restored (what a
  // device does when it loses its output). Takes the mutex.
  void LoseAllVoices();
  // How many times the voices were lost so far.
  uint32_t LossCount() const { return losses_; }

  // The factor of an attenuation in hundredths of a decibel (kVolumeMin
  // and below give 0, 0 gives exactly 1).
  static float AttenuationGain(int32_t hundredths_db);

 private:
  RateGroup& GroupFor(uint32_t rate);
  void StartRateChanges();
  // Adds `count` frames at `rate` of every voice sounding at that rate
  // into `acc` (stereo float); false when none sounds there.
  bool MixRate(uint32_t rate, float* acc, uint32_t count);
  void RenderGroup(RateGroup& group, float* acc, uint32_t frames);
  void Convert(const float* acc, void* out, uint32_t frames) const;

  std::mutex mutex_;
  std::vector<MixerVoice*> voices_;
  std::vector<MixerVoice*> sounding_;  // the playing voices of one Render
  std::vector<std::unique_ptr<RateGroup>> groups_;
  WaveFormat output_{kWaveFormatPcm, 2, 44100, 176400, 4, 16, 0};
  float master_ = 1.0f;
  uint32_t losses_ = 0;
  std::vector<float> accumulator_;  // stereo float frames of one Render
  std::vector<float> resampled_;    // one group's output of one Render
};

}  // namespace vesqua::platform
