// Mixing: the voices of each rate summed at that rate (SSE2), each rate
// but the output's through its resampler, then one conversion to the
// output format.
#include "platform/audio/detail/mixer.h"

#include <emmintrin.h>
#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vesqua::platform {

// The voices of one rate other than the output's, summed at that rate and
// resampled together.
struct RateGroup {
  explicit RateGroup(uint32_t r, uint32_t output_rate) : rate(r) {
    int error = 0;
    state = speex_resampler_init(2, rate, output_rate, kQuality, &error);
    // The first output frame is the first input frame, as for the voices
    // that play at the output rate.
    if (state) speex_resampler_skip_zeros(state);
    latency = state ? static_cast<uint32_t>(speex_resampler_get_input_latency(state)) : 0;
  }
  ~RateGroup() {
    if (state) speex_resampler_destroy(state);
  }
  RateGroup(const RateGroup&) = delete;
  RateGroup& operator=(const RateGroup&) = delete;

  // speexdsp's quality 4: its own default, chosen by measurement (alias
  // and image products near -95 dB, flat to 0.9 of the band).
  static constexpr int kQuality = 4;

  uint32_t rate;
  SpeexResamplerState* state = nullptr;
  uint32_t latency = 0;      // input frames the filter reads ahead
  std::vector<float> input;  // stereo frames mixed, not yet consumed
  uint32_t pending = 0;      // frames in `input`
  uint32_t silence = 0;      // input frames of silence fed since a voice left
  uint32_t idle = 0;         // output frames rendered with nothing to do
  // Frames mixed in and rendered out so far: their difference is how long
  // a frame mixed now takes to sound.
  uint64_t mixed = 0;
  uint64_t rendered = 0;
};

namespace {

// Frames of a crossfade at `rate`: 5 ms.
uint32_t FadeFrames(uint32_t rate) {
  return std::max<uint32_t>(1, rate / 200);
}

// The SSE2 loads of four frames as (left, right) float pairs: frames 0-1
// in `lo`, 2-3 in `hi`.
template <int kBits, int kChannels>
inline void LoadFour(const uint8_t* p, __m128& lo, __m128& hi) {
  __m128i s;  // eight 16-bit samples: four frames, sides interleaved
  if constexpr (kBits == 16 && kChannels == 2) {
    s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  } else if constexpr (kBits == 16) {
    __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    s = _mm_unpacklo_epi16(m, m);
  } else {
    __m128i b;
    if constexpr (kChannels == 2) {
      b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    } else {
      int32_t four;
      std::memcpy(&four, p, 4);
      b = _mm_cvtsi32_si128(four);
      b = _mm_unpacklo_epi8(b, b);
    }
    // (b - 128) x 256 in 16 bits.
    s = _mm_slli_epi16(
        _mm_sub_epi16(_mm_unpacklo_epi8(b, _mm_setzero_si128()), _mm_set1_epi16(128)), 8);
  }
  lo = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16));
  hi = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16));
}

template <int kBits, int kChannels>
inline void LoadOne(const uint8_t* p, float* left, float* right) {
  if constexpr (kBits == 16) {
    int16_t s[kChannels];
    std::memcpy(s, p, sizeof s);
    *left = s[0];
    *right = s[kChannels - 1];
  } else {
    *left = static_cast<float>((p[0] - 128) * 256);
    *right = static_cast<float>((p[kChannels - 1] - 128) * 256);
  }
}

// Adds `count` frames from frame `index` (none past the end) into `acc`,
// the gains ramping from `g0` by `dg` per frame when `dg` is not 0.
template <int kBits, int kChannels>
void AddFrames(const uint8_t* mem, uint64_t index, uint32_t count, float gl, float gr, float g0,
               float dg, float* acc) {
  constexpr size_t kFrame = kBits / 8 * kChannels;
  const uint8_t* p = mem + index * kFrame;
  uint32_t i = 0;
  if (dg == 0.0f) {
    const __m128 gains = _mm_setr_ps(gl * g0, gr * g0, gl * g0, gr * g0);
    for (; i + 4 <= count; i += 4) {
      __m128 lo, hi;
      LoadFour<kBits, kChannels>(p + i * kFrame, lo, hi);
      _mm_storeu_ps(acc + 2 * i, _mm_add_ps(_mm_loadu_ps(acc + 2 * i), _mm_mul_ps(lo, gains)));
      _mm_storeu_ps(acc + 2 * i + 4,
                    _mm_add_ps(_mm_loadu_ps(acc + 2 * i + 4), _mm_mul_ps(hi, gains)));
    }
  }
  for (; i < count; ++i) {
    float l, r;
    LoadOne<kBits, kChannels>(p + i * kFrame, &l, &r);
    const float g = g0 + dg * static_cast<float>(i);
    acc[2 * i] += l * gl * g;
    acc[2 * i + 1] += r * gr * g;
  }
}

void AddVoiceFrames(const MixerVoice& v, uint64_t index, uint32_t count, float g0, float dg,
                    float* acc) {
  const uint8_t* mem = v.memory->data();
  const float gl = v.gain_left, gr = v.gain_right;
  const bool wide = v.format.bits_per_sample == 16;
  if (v.format.channels == 2) {
    wide ? AddFrames<16, 2>(mem, index, count, gl, gr, g0, dg, acc)
         : AddFrames<8, 2>(mem, index, count, gl, gr, g0, dg, acc);
  } else {
    wide ? AddFrames<16, 1>(mem, index, count, gl, gr, g0, dg, acc)
         : AddFrames<8, 1>(mem, index, count, gl, gr, g0, dg, acc);
  }
}

// Mixes `count` frames of a voice from *position, wrapping when it loops,
// on a ramp of `fade` frames: *done frames into it (counted on), the gain
// rising from 0 (`fade_in`) or falling from 1. Before the ramp (*done below
// 0) a rising side waits silent at its position and a falling one plays
// whole. Answers false when a one-shot voice reached its end.
bool MixFrom(const MixerVoice& v, uint64_t* position, uint32_t count, float* acc, bool fade_in,
             uint32_t fade, int64_t* done) {
  uint32_t mixed = 0;
  if (fade_in && *done < 0) {
    mixed = static_cast<uint32_t>(std::min<int64_t>(count, -*done));
    *done += mixed;
  }
  while (mixed < count) {
    if (*position >= v.frames) {
      if (!v.looping) return false;
      *position %= v.frames;
    }
    uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(count - mixed, v.frames - *position));
    float g0 = 1.0f, dg = 0.0f;
    if (*done < 0) {
      run = static_cast<uint32_t>(std::min<int64_t>(run, -*done));
    } else if (*done < fade) {
      run = static_cast<uint32_t>(std::min<int64_t>(run, fade - *done));
      const float step = 1.0f / static_cast<float>(fade);
      const float at = static_cast<float>(*done) * step;
      g0 = fade_in ? at : 1.0f - at;
      dg = fade_in ? step : -step;
    }
    AddVoiceFrames(v, *position, run, g0, dg, acc + 2 * size_t{mixed});
    *position += run;
    mixed += run;
    *done += run;
  }
  return true;
}

// acc[i] += add[i] for `count` floats.
void AddFloats(float* acc, const float* add, size_t count) {
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    _mm_storeu_ps(acc + i, _mm_add_ps(_mm_loadu_ps(acc + i), _mm_loadu_ps(add + i)));
  }
  for (; i < count; ++i) acc[i] += add[i];
}

// Nearest integer, halves away from zero; whole values stay exact.
inline int Round(float s) {
  return static_cast<int>(s >= 0.0f ? s + 0.5f : s - 0.5f);
}

}  // namespace

Mixer::Mixer() = default;
Mixer::~Mixer() = default;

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

void Mixer::SetOutputFormat(const WaveFormat& format) {
  if (format.samples_per_sec != output_.samples_per_sec) groups_.clear();
  output_ = format;
}

RateGroup& Mixer::GroupFor(uint32_t rate) {
  for (auto& g : groups_) {
    if (g->rate == rate) return *g;
  }
  groups_.push_back(std::make_unique<RateGroup>(rate, output_.samples_per_sec));
  return *groups_.back();
}

void Mixer::StartRateChanges() {
  const uint32_t out = output_.samples_per_sec;
  // Seconds until a frame mixed now at `rate` sounds.
  auto delay = [&](uint32_t rate) -> double {
    if (rate == out) return 0;
    RateGroup& g = GroupFor(rate);
    return std::max(0.0,
                    static_cast<double>(g.mixed) / rate - static_cast<double>(g.rendered) / out);
  };
  for (MixerVoice* v : sounding_) {
    if (v->fading || v->rate == v->frequency) continue;
    // The ramps meet where they sound: the side whose frames reach the
    // output sooner waits for the other's frames mixed before the change.
    const double old_delay = delay(v->rate);
    const double new_delay = delay(v->frequency);
    const int64_t wait_in = std::llround(std::max(0.0, old_delay - new_delay) * v->frequency);
    const int64_t wait_out = std::llround(std::max(0.0, new_delay - old_delay) * v->rate);
    v->fading = true;
    v->fade_rate = v->rate;
    v->fade_position = v->position;
    v->faded_out = -wait_out;
    v->faded_in = -wait_in;
    // The new rate starts where the old one's ramp starts.
    uint64_t start = v->position + static_cast<uint64_t>(wait_out);
    if (start >= v->frames) start = v->looping ? start % v->frames : v->frames;
    v->position = start;
    v->rate = v->frequency;
  }
}

bool Mixer::MixRate(uint32_t rate, float* acc, uint32_t count) {
  bool any = false;
  for (MixerVoice* v : sounding_) {
    if (v->fading && v->fade_rate == rate) {
      const uint32_t fade = FadeFrames(rate);
      if (v->faded_out < fade) {
        const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(count, fade - v->faded_out));
        if (!MixFrom(*v, &v->fade_position, n, acc, false, fade, &v->faded_out))
          v->faded_out = fade;
        any = true;
      }
    }
    if (v->rate == rate && v->playing) {
      int64_t whole = 0;  // no ramp
      int64_t* done = v->fading ? &v->faded_in : &whole;
      if (!MixFrom(*v, &v->position, count, acc, true, v->fading ? FadeFrames(rate) : 0, done)) {
        v->playing = false;  // a one-shot's end: the cursor returns to 0
        v->position = 0;
        v->fading = false;
      }
      any = true;
    }
  }
  return any;
}

void Mixer::RenderGroup(RateGroup& g, float* acc, uint32_t frames) {
  const uint32_t out = output_.samples_per_sec;
  bool voices = false;
  for (MixerVoice* v : sounding_) {
    voices |= v->rate == g.rate || (v->fading && v->fade_rate == g.rate);
  }
  // With nothing to play and the filter emptied, a group costs nothing.
  if (!voices && g.silence >= 2 * g.latency + 2) {
    g.idle += frames;
    return;
  }
  g.idle = 0;
  if (!g.state) return;
  if (resampled_.size() < size_t{frames} * 2) resampled_.resize(size_t{frames} * 2);
  uint32_t produced = 0;
  while (produced < frames) {
    const uint32_t need =
        static_cast<uint32_t>((uint64_t{frames - produced} * g.rate + out - 1) / out) + 2;
    if (g.pending < need) {
      const uint32_t add = need - g.pending;
      if (g.input.size() < size_t{need} * 2) g.input.resize(size_t{need} * 2);
      float* at = g.input.data() + size_t{g.pending} * 2;
      std::fill(at, at + size_t{add} * 2, 0.0f);
      g.silence = MixRate(g.rate, at, add) ? 0 : g.silence + add;
      g.pending = need;
      g.mixed += add;
    }
    spx_uint32_t in_len = g.pending, out_len = frames - produced;
    speex_resampler_process_interleaved_float(g.state, g.input.data(), &in_len,
                                              resampled_.data() + size_t{produced} * 2, &out_len);
    std::memmove(g.input.data(), g.input.data() + size_t{in_len} * 2,
                 size_t{g.pending - in_len} * 2 * sizeof(float));
    g.pending -= in_len;
    produced += out_len;
    if (in_len == 0 && out_len == 0) break;
  }
  g.rendered += produced;
  AddFloats(acc, resampled_.data(), size_t{produced} * 2);
}

void Mixer::Render(void* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (accumulator_.size() < size_t{frames} * 2) accumulator_.resize(size_t{frames} * 2);
  float* acc = accumulator_.data();
  std::fill(acc, acc + size_t{frames} * 2, 0.0f);
  sounding_.clear();
  for (MixerVoice* v : voices_) {
    if (v->playing && !v->lost && v->frames > 0) sounding_.push_back(v);
  }
  StartRateChanges();
  const uint32_t rate = output_.samples_per_sec;
  for (MixerVoice* v : sounding_) {
    if (v->rate != rate) GroupFor(v->rate);
  }
  MixRate(rate, acc, frames);
  for (auto& g : groups_) RenderGroup(*g, acc, frames);
  // A group idle for a second goes; a new sound at its rate makes it again.
  std::erase_if(groups_, [rate](const std::unique_ptr<RateGroup>& g) { return g->idle > rate; });
  for (MixerVoice* v : sounding_) {
    if (v->fading && v->faded_out >= FadeFrames(v->fade_rate) &&
        v->faded_in >= FadeFrames(v->rate)) {
      v->fading = false;
    }
  }
  Convert(acc, out, frames);
}

void Mixer::Convert(const float* acc, void* out, uint32_t frames) const {
  const bool stereo = output_.channels == 2;
  const size_t count = stereo ? size_t{frames} * 2 : frames;
  if (output_.bits_per_sample == 16 && stereo) {
    // Rounded to the nearest (whole sums stay exact) and saturated to 16 bits.
    int16_t* o = static_cast<int16_t*>(out);
    const __m128 master = _mm_set1_ps(master_);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
      __m128i a = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(acc + i), master));
      __m128i b = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(acc + i + 4), master));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packs_epi32(a, b));
    }
    for (; i < count; ++i) {
      o[i] = static_cast<int16_t>(Round(std::clamp(acc[i] * master_, -32768.0f, 32767.0f)));
    }
    return;
  }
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
  ++losses_;
  for (MixerVoice* v : voices_) {
    v->lost = true;
    v->playing = false;
    v->fading = false;
    std::fill(v->memory->begin(), v->memory->end(), v->format.bits_per_sample == 8 ? 0x80 : 0);
  }
}

}  // namespace vesqua::platform
