// Mixing: runs of frames per voice into a float accumulator, then one
// conversion to the output format.
#include "platform/audio/detail/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vesqua::platform {
namespace {

constexpr uint64_t kOne = uint64_t{1} << 32;  // one frame in 32.32 fixed point
constexpr float kFracScale = 1.0f / 4294967296.0f;

// One source frame as float sample values (-32768..32767 scale).
template <int kBits, int kChannels>
inline void ReadFrame(const uint8_t* mem, uint64_t index, float* left, float* right) {
  if constexpr (kBits == 16) {
    int16_t s[kChannels];
    std::memcpy(s, mem + index * (2 * kChannels), sizeof s);
    *left = s[0];
    *right = s[kChannels - 1];
  } else {
    const uint8_t* p = mem + index * kChannels;
    *left = static_cast<float>((p[0] - 128) * 256);
    *right = static_cast<float>((p[kChannels - 1] - 128) * 256);
  }
}

// Mixes `run` output frames of one voice; the caller made sure the position
// stays below the end for all of them. kHasNext: every frame read has a
// following one (no wrap check needed for the interpolation).
template <int kBits, int kChannels, bool kHasNext>
void MixRun(MixerVoice& v, uint64_t step, float* acc, uint32_t run) {
  const uint8_t* mem = v.memory->data();
  const float gl = v.gain_left, gr = v.gain_right;
  float l0, r0, l1, r1;
  if (step == kOne && (v.position & (kOne - 1)) == 0) {
    // Equal rates: every output frame is one source frame, untouched.
    uint64_t index = v.position >> 32;
    for (uint32_t i = 0; i < run; ++i) {
      ReadFrame<kBits, kChannels>(mem, index + i, &l0, &r0);
      acc[2 * i] += l0 * gl;
      acc[2 * i + 1] += r0 * gr;
    }
    v.position += uint64_t{run} << 32;
    return;
  }
  const uint64_t frames = v.frames;
  uint64_t position = v.position;
  for (uint32_t i = 0; i < run; ++i) {
    uint64_t index = position >> 32;
    float frac = static_cast<float>(position & (kOne - 1)) * kFracScale;
    uint64_t next = index + 1;
    if (!kHasNext && next >= frames) next = v.looping ? 0 : index;
    ReadFrame<kBits, kChannels>(mem, index, &l0, &r0);
    ReadFrame<kBits, kChannels>(mem, next, &l1, &r1);
    acc[2 * i] += (l0 + (l1 - l0) * frac) * gl;
    acc[2 * i + 1] += (r0 + (r1 - r0) * frac) * gr;
    position += step;
  }
  v.position = position;
}

template <bool kHasNext>
void MixDispatchNext(MixerVoice& v, uint64_t step, float* acc, uint32_t run) {
  const bool wide = v.format.bits_per_sample == 16;
  if (v.format.channels == 2) {
    wide ? MixRun<16, 2, kHasNext>(v, step, acc, run) : MixRun<8, 2, kHasNext>(v, step, acc, run);
  } else {
    wide ? MixRun<16, 1, kHasNext>(v, step, acc, run) : MixRun<8, 1, kHasNext>(v, step, acc, run);
  }
}

void MixDispatch(MixerVoice& v, uint64_t step, float* acc, uint32_t run, bool has_next) {
  has_next ? MixDispatchNext<true>(v, step, acc, run) : MixDispatchNext<false>(v, step, acc, run);
}

// Nearest integer, halves away from zero; whole values stay exact.
inline int Round(float s) {
  return static_cast<int>(s >= 0.0f ? s + 0.5f : s - 0.5f);
}

}  // namespace

float Mixer::AttenuationGain(int32_t hundredths_db) {
  if (hundredths_db <= kVolumeMin) return 0.0f;
  if (hundredths_db >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredths_db / 2000.0));
}

void Mixer::AddVoice(MixerVoice* voice) {
  voices_.push_back(voice);
}

void Mixer::RemoveVoice(MixerVoice* voice) {
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::Render(void* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (accumulator_.size() < size_t{frames} * 2) accumulator_.resize(size_t{frames} * 2);
  float* acc = accumulator_.data();
  std::fill(acc, acc + size_t{frames} * 2, 0.0f);
  for (MixerVoice* v : voices_) {
    if (v->playing && !v->lost && v->frames > 0) MixVoice(*v, acc, frames);
  }
  Convert(acc, out, frames);
}

void Mixer::MixVoice(MixerVoice& v, float* acc, uint32_t frames) {
  const uint64_t end = uint64_t{v.frames} << 32;
  const uint64_t step =
      (uint64_t{v.frequency} << 32) / std::max<uint32_t>(1, output_.samples_per_sec);
  uint32_t done = 0;
  while (done < frames) {
    if (v.position >= end) {
      if (!v.looping) {
        v.playing = false;
        v.position = 0;
        return;
      }
      v.position %= end;
    }
    // Frames before the last source frame have a neighbour to interpolate
    // with; the last one may wrap.
    const uint64_t last = end - kOne;
    const bool has_next = v.position < last;
    const uint64_t limit = has_next ? last : end;
    uint64_t until = (limit - v.position + step - 1) / step;
    uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(frames - done, until));
    float* at = acc + size_t{done} * 2;
    MixDispatch(v, step, at, run, has_next);
    done += run;
  }
}

void Mixer::Convert(const float* acc, void* out, uint32_t frames) const {
  const bool stereo = output_.channels == 2;
  const size_t count = stereo ? size_t{frames} * 2 : frames;
  auto sample = [&](size_t i) {
    float s = stereo ? acc[i] : (acc[2 * i] + acc[2 * i + 1]) * 0.5f;
    return std::clamp(s * master_, -32768.0f, 32767.0f);
  };
  if (output_.bits_per_sample == 16) {
    int16_t* o = static_cast<int16_t*>(out);
    for (size_t i = 0; i < count; ++i) o[i] = static_cast<int16_t>(Round(sample(i)));
  } else {
    uint8_t* o = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i) {
      o[i] = static_cast<uint8_t>(std::clamp(Round(sample(i) / 256.0f), -128, 127) + 128);
    }
  }
}

void Mixer::LoseAllVoices() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (MixerVoice* v : voices_) {
    v->lost = true;
    v->playing = false;
    std::fill(v->memory->begin(), v->memory->end(), v->format.bits_per_sample == 8 ? 0x80 : 0);
  }
}

}  // namespace vesqua::platform
