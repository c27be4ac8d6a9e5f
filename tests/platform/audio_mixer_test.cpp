// The software mixer through the null device: pass-through, volume and pan
// law, resampling, ends, locks, duplicates and the formats it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/audio/null_sound_device.h"
#include "test_support.h"

namespace vesqua::platform {
namespace {

WaveFormat Pcm(uint32_t rate, int channels, int bits) {
  return PcmFormat(rate, channels, bits);
}

// The tests pull output by calling Render themselves, so sound time moves by the frames asked for
// and no test waits on a real clock.
class MixerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(device_.CreatePrimaryBuffer(&primary_), kSoundOk);
    ASSERT_EQ(primary_->SetFormat(Pcm(44100, 2, 16)), kSoundOk);
    // A stopped primary buffer gives silence and holds all cursors still, so a test that expects
    // sound needs this call first.
    ASSERT_EQ(primary_->Play(kPlayLooping), kSoundOk);
  }

  // Creates a buffer and fills it through Lock and Unlock, as a client would. The checks are
  // EXPECT because gtest's ASSERT macros need a void function; a failed creation returns null to
  // the caller.
  std::unique_ptr<SoundBuffer> Make(const WaveFormat& f, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<SoundBuffer> b;
    EXPECT_EQ(device_.CreateBuffer(f, static_cast<uint32_t>(bytes.size()), &b), kSoundOk);
    if (!b) return b;
    void *p1, *p2;
    uint32_t n1, n2;
    EXPECT_EQ(b->Lock(0, static_cast<uint32_t>(bytes.size()), &p1, &n1, &p2, &n2), kSoundOk);
    // A lock from offset 0 over the whole size does not wrap, so the first region takes all the
    // bytes and the second needs no copy.
    std::memcpy(p1, bytes.data(), n1);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), kSoundOk);
    return b;
  }

  // Stereo 16-bit output frames.
  std::vector<int16_t> Render(uint32_t frames) {
    // Frames are interleaved, so frame i has its left sample at out[2 * i] and its right one at
    // out[2 * i + 1].
    std::vector<int16_t> out(size_t{frames} * 2);
    device_.Render(out.data(), frames);
    return out;
  }

  std::unique_ptr<NullSoundDevice> owned_ = CreateNullSoundDevice();
  // Bound to *owned_, so it must stay declared after it: members are initialised in declaration
  // order. primary_ comes last and is therefore destroyed before the device.
  NullSoundDevice& device_ = *owned_;
  std::unique_ptr<SoundBuffer> primary_;
};

std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
  // The standard fixes mt19937's sequence, so a given seed yields the same bytes on every run and
  // a failure can be repeated.
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

std::vector<int16_t> AsSamples(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> s(bytes.size() / 2);
  // Copies in host byte order; an odd last byte would be dropped by the division above.
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

TEST_F(MixerTest, UnityPassesSamplesBitForBit) {
  // Stereo 16-bit: the output is the buffer, then silence after a one-shot.
  auto bytes = RandomBytes(4000 * 4, 1);
  auto b = Make(Pcm(44100, 2, 16), bytes);
  ASSERT_EQ(b->Play(0), kSoundOk);
  auto out = Render(5000);
  auto in = AsSamples(bytes);
  EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin()));
  // 4000 frames go in and 5000 come out, so the last 1000 frames, 2000 samples, must be zero.
  EXPECT_TRUE(std::all_of(out.begin() + in.size(), out.end(), [](int16_t s) { return s == 0; }));

  // Mono 16-bit goes to both sides; 8-bit becomes (b - 128) x 256.
  auto mono = RandomBytes(1000 * 2, 2);
  auto m = Make(Pcm(44100, 1, 16), mono);
  auto bytes8 = RandomBytes(1000, 3);
  auto e = Make(Pcm(44100, 1, 8), bytes8);
  // The stereo voice has already ended. Voices add, so the mono and the 8-bit buffer are also
  // played one after the other, never together.
  m->Play(0);
  out = Render(1000);
  auto ms = AsSamples(mono);
  for (size_t i = 0; i < 1000; ++i) {
    ASSERT_EQ(out[2 * i], ms[i]) << i;
    ASSERT_EQ(out[2 * i + 1], ms[i]) << i;
  }
  e->Play(0);
  out = Render(1000);
  // For example 0 gives -32768, 128 gives 0 and 255 gives 32512.
  for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(out[2 * i], (bytes8[i] - 128) * 256) << i;
}

TEST_F(MixerTest, VoicesAddAndClip) {
  std::vector<uint8_t> a(400), b(400);
  for (size_t i = 0; i < 100; ++i) {
    // The left sides sum to 100i - 30i = 70i, at most 6930, so they never clip. The right sides
    // sum to 60000, which must saturate; wrapping to 16 bits would give -5536.
    int16_t x = static_cast<int16_t>(i * 100), y = static_cast<int16_t>(-static_cast<int>(i) * 30);
    int16_t big = 30000;
    std::memcpy(&a[i * 4], &x, 2);
    std::memcpy(&a[i * 4 + 2], &big, 2);
    std::memcpy(&b[i * 4], &y, 2);
    std::memcpy(&b[i * 4 + 2], &big, 2);
  }
  auto va = Make(Pcm(44100, 2, 16), a), vb = Make(Pcm(44100, 2, 16), b);
  va->Play(0);
  vb->Play(0);
  auto out = Render(100);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(out[2 * i], i * 70);
    EXPECT_EQ(out[2 * i + 1], 32767);  // 60000 clips
  }
}

// Level of a rendered side relative to full scale, in dB.
double SideDb(const std::vector<int16_t>& out, int side, double reference_rms) {
  double sum = 0;
  size_t n = out.size() / 2;
  for (size_t i = 0; i < n; ++i) sum += double(out[2 * i + side]) * out[2 * i + side];
  // An all-zero side gives minus infinity here, so the silent cases further down compare samples
  // instead of levels.
  return 20.0 * std::log10(std::sqrt(sum / n) / reference_rms);
}

TEST_F(MixerTest, VolumeAndPanLawWithinAHundredthOfADecibel) {
  // A full-scale sine over a whole number of periods (100 Hz at 44100 Hz).
  const int frames = 44100;
  std::vector<uint8_t> bytes(frames * 2);
  double sum = 0;
  for (int i = 0; i < frames; ++i) {
    int16_t s = static_cast<int16_t>(std::lrint(32000 * std::sin(2 * M_PI * 100 * i / 44100.0)));
    sum += double(s) * s;
    std::memcpy(&bytes[i * 2], &s, 2);
  }
  // Measured from the rounded samples, about 22627, so the source's own rounding does not count
  // against the mixer.
  const double rms = std::sqrt(sum / frames);
  struct Case {
    int32_t volume, pan;
    double left_db, right_db;
  };
  // Volume and pan are in hundredths of a decibel. A positive pan lowers the left side, a negative
  // one the right, and volume lowers both: volume -300 with pan 600 gives -3 - 6 = -9 on the left
  // and -3 on the right.
  const Case cases[] = {
      {0, 0, 0, 0},         {-100, 0, -1, -1},    {-600, 0, -6, -6},
      {-2000, 0, -20, -20}, {-4000, 0, -40, -40}, {0, 1000, -10, 0},
      {0, -2500, 0, -25},   {-300, 600, -9, -3},  {-1000, -1500, -10, -25},
  };
  auto b = Make(Pcm(44100, 1, 16), bytes);
  for (const Case& c : cases) {
    ASSERT_EQ(b->SetVolume(c.volume), kSoundOk);
    ASSERT_EQ(b->SetPan(c.pan), kSoundOk);
    int32_t volume, pan;
    b->GetVolume(&volume);
    b->GetPan(&pan);
    EXPECT_EQ(volume, c.volume);
    EXPECT_EQ(pan, c.pan);
    // Each case plays the whole buffer from its first frame, so the render covers the same 100
    // periods every time.
    b->SetCurrentPosition(0);
    b->Play(0);
    auto out = Render(frames);
    EXPECT_NEAR(SideDb(out, 0, rms), c.left_db, 0.01) << c.volume << " " << c.pan;
    EXPECT_NEAR(SideDb(out, 1, rms), c.right_db, 0.01) << c.volume << " " << c.pan;
  }
  // The ends of the scales are silence.
  for (auto [volume, pan, side] : {std::tuple{-10000, 0, 0}, {0, 10000, 0}, {0, -10000, 1}}) {
    b->SetVolume(volume);
    b->SetPan(pan);
    b->SetCurrentPosition(0);
    b->Play(0);
    auto out = Render(1000);
    // Only the side named in the case is checked: the left for minimum volume and for pan 10000,
    // the right for pan -10000.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(out[2 * i + side], 0);
  }
  // Out of range is refused and the old value stays.
  b->SetVolume(-2500);
  // The values tried lie one step outside the ranges, which are -10000 to 0 for volume and -10000
  // to 10000 for pan.
  EXPECT_EQ(b->SetVolume(1), kSoundInvalidParam);
  EXPECT_EQ(b->SetVolume(-10001), kSoundInvalidParam);
  EXPECT_EQ(b->SetPan(10001), kSoundInvalidParam);
  int32_t volume;
  b->GetVolume(&volume);
  EXPECT_EQ(volume, -2500);
  // The primary buffer's volume is the master volume.
  b->SetVolume(0);
  // The voice is back at unity on both sides, so the -6 dB measured below can come only from the
  // primary buffer.
  b->SetPan(0);
  primary_->SetVolume(-600);
  b->SetCurrentPosition(0);
  b->Play(0);
  EXPECT_NEAR(SideDb(Render(frames), 0, rms), -6, 0.01);
}

TEST_F(MixerTest, OneShotStopsAtItsEndLoopWraps) {
  std::vector<uint8_t> bytes(100 * 2);
  for (int i = 0; i < 100; ++i) {
    // Frame i holds i + 1, so an output value tells which frame it came from and a 0 can only be
    // silence.
    int16_t s = static_cast<int16_t>(i + 1);
    std::memcpy(&bytes[i * 2], &s, 2);
  }
  auto once = Make(Pcm(44100, 1, 16), bytes);
  once->Play(0);
  auto out = Render(150);
  EXPECT_EQ(out[2 * 99], 100);
  EXPECT_EQ(out[2 * 100], 0);
  uint32_t status, play;
  once->GetStatus(&status);
  once->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(status & kStatusPlaying, 0u);
  // Running off the end clears the playing flag and also rewinds the cursor, unlike Stop, which
  // leaves it in place.
  EXPECT_EQ(play, 0u);

  auto loop = Make(Pcm(44100, 1, 16), bytes);
  loop->Play(kPlayLooping);
  out = Render(250);
  // Two and a half passes: frame 99 gives 100, frame 100 gives 1 again.
  for (int i = 0; i < 250; ++i) ASSERT_EQ(out[2 * i], i % 100 + 1) << i;
  loop->GetStatus(&status);
  loop->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(status, kStatusPlaying | kStatusLooping);
  // Positions are in bytes: 250 frames leave the cursor 50 frames into the third pass, at 2 bytes
  // each.
  EXPECT_EQ(play, 50u * 2);
  // Stop keeps the cursor; Play goes on from it.
  loop->Stop();
  // Rendering while stopped must not move the cursor, or the next Play would not begin with frame
  // 50, whose value is 51.
  EXPECT_EQ(Render(10)[0], 0);
  loop->Play(kPlayLooping);
  EXPECT_EQ(Render(1)[0], 51);
}

// A mono 16-bit sine.
std::vector<uint8_t> Sine(double hz, uint32_t rate, double seconds, double amplitude) {
  // The cast covers the sample count only; doubling afterwards keeps the byte count even.
  std::vector<uint8_t> bytes(static_cast<size_t>(rate * seconds) * 2);
  for (size_t i = 0; i < bytes.size() / 2; ++i) {
    int16_t s = static_cast<int16_t>(std::lrint(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    std::memcpy(&bytes[i * 2], &s, 2);
  }
  return bytes;
}

// The left side's level at `hz` (a Hann-windowed single-bin transform) and
// its whole level, each against a full-amplitude `amplitude` sine, in dB.
double ToneDb(const std::vector<int16_t>& out, double hz, double rate, double amplitude) {
  // The first and last eighth are left out, so the resampler's start and end do not colour the
  // result. For 44100 frames the span is 5512 to 38588.
  const size_t n = out.size() / 2, from = n / 8, to = n - n / 8;
  double re = 0, im = 0, weights = 0;
  for (size_t i = from; i < to; ++i) {
    // The window fades to zero at both ends of the span, which keeps a strong tone from leaking
    // into the bin of a weak image.
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i - from) / double(to - from));
    re += w * out[2 * i] * std::cos(2 * M_PI * hz * i / rate);
    im += w * out[2 * i] * std::sin(2 * M_PI * hz * i / rate);
    weights += w;
  }
  // Correlating a sine with its own frequency yields half its amplitude times the summed weights,
  // hence the factor 2; a tone of exactly `amplitude` reads 0 dB.
  return 20 * std::log10(2 * std::sqrt(re * re + im * im) / weights / amplitude);
}

double AllDb(const std::vector<int16_t>& out, double amplitude) {
  const size_t n = out.size() / 2;
  double sum = 0;
  for (size_t i = n / 8; i < n - n / 8; ++i) sum += double(out[2 * i]) * out[2 * i];
  // The reference is a sine's RMS, amplitude / sqrt(2), so a lone full-amplitude tone reads 0 dB
  // here as well.
  return 20 * std::log10(std::sqrt(sum / double(n - n / 4)) / (amplitude / std::sqrt(2.0)));
}

TEST_F(MixerTest, ResamplingIsBandLimited) {
  struct Case {
    const char* what;
    uint32_t source, output;
    double hz;
    double image_hz;  // 0: the tone is above the output's band and must vanish
  };
  // Raising the rate can leave a mirror image at the source rate minus the tone: 22050 - 9000 =
  // 13050 Hz. Lowering it can fold a tone down: 15000 Hz into 22050 Hz would land at 7050 Hz.
  const Case cases[] = {
      {"15 kHz at 44100 Hz into 22050 Hz", 44100, 22050, 15000, 0},
      {"15 kHz at 44100 Hz into 11025 Hz", 44100, 11025, 15000, 0},
      {"9 kHz at 22050 Hz into 44100 Hz", 22050, 44100, 9000, 22050 - 9000},
      {"4 kHz at 11025 Hz into 44100 Hz", 11025, 44100, 4000, 11025 - 4000},
      {"9 kHz at 44100 Hz into 22050 Hz", 44100, 22050, 9000, 0},
  };
  const double amplitude = 16000;
  for (const Case& c : cases) {
    // The primary buffer's format sets the output rate, so one device serves all the cases.
    ASSERT_EQ(primary_->SetFormat(Pcm(c.output, 2, 16)), kSoundOk);
    auto b = Make(Pcm(c.source, 1, 16), Sine(c.hz, c.source, 1.0, amplitude));
    b->Play(0);
    auto out = Render(c.output);
    // A tone at or above half the output rate cannot be represented. The whole level is measured,
    // since an alias could land at any frequency; -60 dB of 16000 is an amplitude of 16.
    if (c.hz >= c.output / 2.0) {
      // Nothing folds back into the band.
      EXPECT_LT(AllDb(out, amplitude), -60) << c.what;
    } else {
      EXPECT_NEAR(ToneDb(out, c.hz, c.output, amplitude), 0, 0.5) << c.what;
      if (c.image_hz) {
        EXPECT_LT(ToneDb(out, c.image_hz, c.output, amplitude), -60) << c.what;
      }
    }
  }
}

TEST_F(MixerTest, ResamplingMatchesSoxOnPinkNoise) {
  for (const char* p : {"sox"}) {
    if (!test::HaveProgram(p)) GTEST_SKIP() << p << " missing";
  }
  test::TempDir dir;
  struct Case {
    uint32_t source, output;
    double min_snr_db;  // linear interpolation gave 10.8, 7.4 and 18.5 dB
  };
  for (Case c : {Case{44100, 22050, 20}, {44100, 11025, 20}, {22050, 44100, 25}}) {
    const std::string src = dir.Path("pink" + std::to_string(c.source) + ".raw");
    // Writes three seconds of noise as headerless samples. The mixer and sox's own rate converter
    // both start from this one file, so they can be compared sample by sample.
    ASSERT_EQ(test::RunCommand({"sox", "-n", "-r", std::to_string(c.source), "-c", "1", "-b", "16",
                                "-e", "signed", src, "synth", "3", "pinknoise", "gain", "-6"})
                  .exit_code,
              0);
    auto want = test::RunCommand({"sox", "-t", "raw", "-r", std::to_string(c.source), "-c", "1",
                                  "-b", "16", "-e", "signed", src, "-t", "raw", "-", "rate", "-v",
                                  std::to_string(c.output)});
    ASSERT_EQ(want.exit_code, 0);
    std::vector<int16_t> ref(want.out.size() / 2);
    std::memcpy(ref.data(), want.out.data(), ref.size() * 2);
    const std::string bytes = test::ReadHostFile(src);
    ASSERT_EQ(primary_->SetFormat(Pcm(c.output, 2, 16)), kSoundOk);
    auto b = Make(Pcm(c.source, 1, 16), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    b->Play(0);
    // The length follows sox's output, so each reference sample has a rendered frame beside it.
    auto out = Render(static_cast<uint32_t>(ref.size()));
    double signal = 0, noise = 0;
    // The first and last 1000 frames are skipped, because filters differ where they run past the
    // ends of the sound.
    for (size_t i = 1000; i + 1000 < ref.size(); ++i) {
      signal += double(ref[i]) * ref[i];
      // The difference is taken at equal positions, so a delay in the mixer would count as noise
      // just as distortion does.
      noise += (double(ref[i]) - out[2 * i]) * (double(ref[i]) - out[2 * i]);
    }
    // 20 dB means the error carries a hundredth of the signal's energy.
    EXPECT_GT(10 * std::log10(signal / noise), c.min_snr_db) << c.source << " into " << c.output;
  }
}

TEST_F(MixerTest, RateChangesWhilePlayingAreSmooth) {
  // A 1 kHz sine at 22050 Hz moves to other rates as it plays, to the
  // output's own rate among them: no step between output samples is larger
  // than the fastest the sine itself moves at the highest rate, and the
  // 5 ms crossfade's own slope (the two rates' difference, 2 x amplitude at
  // most, over 220 frames).
  const double amplitude = 16000;
  // Two seconds hold exactly 2000 periods, so the loop's seam makes no step of its own.
  auto b = Make(Pcm(22050, 1, 16), Sine(1000, 22050, 2.0, amplitude));
  b->Play(kPlayLooping);
  std::vector<int16_t> out = Render(4410);
  for (uint32_t hz : {24000u, 44100u, 22050u, 30000u, 44100u, 16000u}) {
    ASSERT_EQ(b->SetFrequency(hz), kSoundOk);
    auto more = Render(4410);
    out.insert(out.end(), more.begin(), more.end());
  }
  uint32_t hz;
  b->GetFrequency(&hz);
  EXPECT_EQ(hz, 16000u);
  // At 44100 Hz the tone plays at double pitch, 2000 Hz, and moves at most about 4559 per frame;
  // the crossfade adds 32000 / 220, about 145.
  const double fastest =
      2 * M_PI * 1000 * (44100.0 / 22050) * amplitude / 44100 + 2 * amplitude / 220;
  int worst = 0;
  size_t at = 0;
  // Starts at frame 2000, past the beginning of the sound but before the first rate change at
  // frame 4410, and compares left samples only.
  for (size_t i = 2 * 2000; i + 2 < out.size(); i += 2) {
    const int step = std::abs(out[i + 2] - out[i]);
    if (step > worst) worst = step, at = i / 2;
  }
  EXPECT_LT(worst, fastest) << "at frame " << at << " worst " << worst;
  // SetFrequency(0) restores the format's rate; out of range is refused.
  b->SetFrequency(0);
  b->GetFrequency(&hz);
  EXPECT_EQ(hz, 22050u);
  EXPECT_EQ(b->SetFrequency(99), kSoundInvalidParam);
}

TEST_F(MixerTest, LockHandsOutTwoRegionsAndNeverStallsTheMixer) {
  std::vector<uint8_t> bytes(100 * 2, 0);
  auto b = Make(Pcm(44100, 1, 16), bytes);
  void *p1, *p2;
  uint32_t n1, n2;
  // The buffer has 200 bytes, so 40 bytes from 180 split into 20 at its end and 20 at its start.
  ASSERT_EQ(b->Lock(180, 40, &p1, &n1, &p2, &n2), kSoundOk);
  EXPECT_EQ(n1, 20u);
  EXPECT_EQ(n2, 20u);
  EXPECT_EQ(static_cast<uint8_t*>(p2), static_cast<uint8_t*>(p1) + 20);
  // The refused call gets the same variables, and the copy and the Unlock below still use them, so
  // a refused Lock must leave its outputs untouched.
  EXPECT_EQ(b->Lock(0, 2, &p1, &n1, &p2, &n2), kSoundAlreadyLocked);
  std::vector<int16_t> ones(20, 7);
  // One copy fills both regions because they are adjacent in the memory handed out, although they
  // sit at opposite ends of the buffer.
  std::memcpy(p1, ones.data(), 40);
  // The mixer renders from the old samples while the region is held.
  b->Play(kPlayLooping);
  // One full loop, so the cursor is at 0 again for the next render. Frames 95 and 5 lie inside the
  // locked spans.
  auto out = Render(100);
  EXPECT_EQ(out[2 * 95], 0);
  EXPECT_EQ(out[2 * 5], 0);
  // Unlock is what makes the new samples audible: frames 90 to 99 and 0 to 9 become 7, while 10
  // and 89 just outside stay 0.
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), kSoundOk);
  out = Render(100);
  for (int i : {0, 9, 90, 99}) EXPECT_EQ(out[2 * i], 7) << i;
  EXPECT_EQ(out[2 * 10], 0);
  EXPECT_EQ(out[2 * 89], 0);
  // Bad spans.
  EXPECT_EQ(b->Lock(200, 2, &p1, &n1, &p2, &n2), kSoundInvalidParam);
  EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2), kSoundInvalidParam);
  // The refused spans are an offset equal to the size, an empty length and a length one byte over
  // the size.
  EXPECT_EQ(b->Lock(0, 201, &p1, &n1, &p2, &n2), kSoundInvalidParam);
}

TEST_F(MixerTest, DuplicateOutlivesItsOriginal) {
  auto bytes = RandomBytes(500 * 2, 4);
  auto original = Make(Pcm(44100, 1, 16), bytes);
  original->SetVolume(-600);
  std::unique_ptr<SoundBuffer> copy;
  ASSERT_EQ(device_.DuplicateBuffer(original.get(), &copy), kSoundOk);
  int32_t volume;
  copy->GetVolume(&volume);
  EXPECT_EQ(volume, -600);
  // The copy starts with the original's volume but has its own setting from then on. Full volume
  // is needed for the exact comparison below.
  copy->SetVolume(0);
  original.reset();  // the shared samples stay while the copy lives
  copy->Play(0);
  auto out = Render(500);
  auto in = AsSamples(bytes);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[2 * i], in[i]) << i;
  EXPECT_EQ(device_.DuplicateBuffer(primary_.get(), &copy), kSoundInvalidParam);
  // The pointer held a live buffer before the call, so a refused duplication also clears it.
  EXPECT_EQ(copy, nullptr);
}

TEST_F(MixerTest, RefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    WaveFormat format;
    uint32_t bytes;
  };
  // Each case spoils one property of a format or size. Stereo 16-bit needs a block align of 4, so
  // 2 contradicts the other fields.
  WaveFormat wrong_align = Pcm(44100, 2, 16);
  wrong_align.block_align = 2;
  WaveFormat not_pcm = Pcm(44100, 2, 16);
  not_pcm.format_tag = 0x55;
  const Case cases[] = {
      {"not PCM", not_pcm, 1000},
      {"no channels", Pcm(44100, 0, 16), 1000},
      {"3 channels", Pcm(44100, 3, 16), 1200},
      {"24 bits", Pcm(44100, 2, 24), 1200},
      {"12 bits", Pcm(44100, 1, 12), 1200},
      {"block align", wrong_align, 1000},
      {"rate 50", Pcm(50, 1, 16), 1000},
      {"rate 0", Pcm(0, 1, 16), 1000},
      {"size 0", Pcm(44100, 2, 16), 0},
      {"below a frame", Pcm(44100, 2, 16), 3},
  };
  for (const Case& c : cases) {
    std::unique_ptr<SoundBuffer> b;
    // Any error code will do; what matters is that no buffer comes back with it.
    EXPECT_NE(device_.CreateBuffer(c.format, c.bytes, &b), kSoundOk) << c.what;
    EXPECT_EQ(b, nullptr) << c.what;
  }
  auto b = Make(Pcm(22050, 1, 8), std::vector<uint8_t>(100, 0x80));
  // A secondary buffer's format is fixed at creation, and a refused change leaves the old one in
  // force.
  EXPECT_EQ(b->SetFormat(Pcm(44100, 2, 16)), kSoundUnsupported);
  WaveFormat kept;
  b->GetFormat(&kept);
  EXPECT_EQ(kept.samples_per_sec, 22050u);
  EXPECT_EQ(primary_->SetFormat(not_pcm), kSoundBadFormat);
}

TEST_F(MixerTest, LostBuffersAreSilentUntilRestored) {
  auto b = Make(Pcm(44100, 1, 16), RandomBytes(200, 5));
  b->Play(kPlayLooping);
  device_.SimulateBufferLoss();
  uint32_t status;
  b->GetStatus(&status);
  // Loss replaces the whole status, so the playing and looping flags are gone too.
  EXPECT_EQ(status, kStatusBufferLost);
  void *p1, *p2;
  uint32_t n1, n2;
  EXPECT_EQ(b->Lock(0, 2, &p1, &n1, &p2, &n2), kSoundBufferLost);
  EXPECT_EQ(b->Play(0), kSoundBufferLost);
  EXPECT_EQ(b->Restore(), kSoundOk);
  EXPECT_EQ(b->Play(kPlayLooping), kSoundOk);
  auto out = Render(100);
  // Restore makes the buffer usable but does not bring back its samples: the random bytes are now
  // silence, and the owner has to write them again.
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(MixerTest, StoppedOutputIsSilentAndStill) {
  auto b = Make(Pcm(44100, 1, 16), RandomBytes(200, 6));
  b->Play(kPlayLooping);
  primary_->Stop();
  auto out = Render(50);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  uint32_t play;
  b->GetCurrentPosition(&play, nullptr);
  // With the primary running, 50 frames would have moved the cursor to byte 100.
  EXPECT_EQ(play, 0u);
}

TEST(SoundDeviceFactory, ChoosesByName) {
  EXPECT_NE(CreateSoundDevice("null"), nullptr);
  // An unknown name gives null; there is no fallback to another device.
  EXPECT_EQ(CreateSoundDevice("nonesuch"), nullptr);
}

}  // namespace
}  // namespace vesqua::platform
