// Opening and closing the device, the static sound slots and the voices.
#include "sound/sound_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/debug_out.h"
#include "sound/detail/static_sounds.h"
#include "sound/detail/wave_data.h"
#include "sound/sound_context.h"
#include "sound/sound_thread.h"

namespace vesqua::sound {
namespace {

// Runs the sound device from start to close and keeps two tables: slots holding file images with
// their buffers, and voices holding duplicates of those buffers. SoundInit clears the tables
// before it opens the device, so sounds are stored after it. StoreStaticSound fills a slot,
// PlayStaticSound duplicates its buffer into a voice, and RestoreStaticSounds, run from the sound
// thread's pass, refills lost slots and frees finished voices. The tables are shared with that
// thread under the sound lock, while the enabled flag decides whether playing and shutting down do
// anything.
bool ValidSlot(int slot) {
  return slot >= 0 && slot < kStaticSoundCount;
}
bool ValidVoice(int voice) {
  return voice >= 0 && voice < kVoiceCount;
}

// Shows the "DirectSound" box of a failed set-up step, frees what SoundInit
// made and answers the code.
int32_t FailInit(const char* step, int32_t code) {
  SoundContext& s = Context();
  s.primary.reset();
  s.device.reset();
  s.enabled = false;
  char text[64];
  // The cast prints a negative code as its eight hex digits: -1 in the first step gives
  // "SetCooperativeLevel(ffffffff)".
  std::snprintf(text, sizeof text, "%s(%x)", step, static_cast<unsigned>(code));
  ShowSoundMessage(text, "DirectSound");
  return code;
}

}  // namespace

SoundContext& Context() {
  static SoundContext* context = new SoundContext;
  return *context;
}

void SoundContext::Reset() {
  SoundShutdown();
  // Joined before the lock is taken: each thread pass needs the lock, so joining while holding it
  // would never return.
  StopSoundThread();
  {
    SoundLockGuard lock;
    for (StaticSound& slot : statics) slot = StaticSound();
    for (auto& voice : voices) voice.reset();
    InitChannels();
    // Cleared while the lock is still held, because leaving the guard shows whatever boxes are
    // queued.
    thread.pending_boxes.clear();
  }
  primary.reset();
  device.reset();
  enabled = false;
  thread.stop.store(false);
  thread.ended.store(false);
  thread.priority = platform::AudioThreadPriority::kAboveNormal;
  settings = SoundSettings();
  host = SoundHost();
  clock = nullptr;
  losses_seen = 0;
}

platform::Clock& SoundClock() {
  platform::Clock* clock = Context().clock;
  return clock ? *clock : platform::HostClock();
}

int32_t SoundInit(const SoundSettings& settings, const SoundHost& host) {
  SoundShutdown();
  SoundContext& s = Context();
  SoundInitParams params = MakeSoundInitParams(settings);
  {
    SoundLockGuard lock;
    // SoundShutdown returns early after a silent run, yet StoreStaticSound keeps images in such a
    // run too, so the slots are emptied here again.
    for (StaticSound& slot : s.statics) slot = StaticSound();
    for (auto& voice : s.voices) voice.reset();
    InitChannels();
    s.settings = settings;
    s.host = host;
    s.clock = host.clock;
    s.thread.priority = params.high_priority ? platform::AudioThreadPriority::kHighest
                                             : platform::AudioThreadPriority::kAboveNormal;
  }
  s.enabled = false;
  if (!params.enable) return 0;
  s.device = host.open_device ? host.open_device() : platform::CreateSoundDevice(host.device);
  if (!s.device) return 0;  // no output: the game runs silent

  int32_t r = s.device->SetCooperativeLevel(static_cast<int>(params.cooperative_level));
  if (r != platform::kSoundOk) return FailInit("SetCooperativeLevel", r);
  r = s.device->CreatePrimaryBuffer(&s.primary);
  if (r != platform::kSoundOk) return FailInit("CreatePrimaryBuffer", r);
  const platform::WaveFormat format =
      platform::PcmFormat(params.sample_rate, params.channels, params.bits_per_sample);
  r = s.primary->SetFormat(format);
  if (r != platform::kSoundOk) return FailInit("SetPrimaryFormat", r);

  // Set only once every step has succeeded. SoundShutdown relies on this flag, which is why
  // FailInit does its own freeing.
  s.enabled = true;
  s.primary->Play(platform::kPlayLooping);
  // Started last, so the first pass finds the device and the tables complete.
  if (host.run_thread) StartSoundThread();
  return 0;
}

void SoundShutdown() {
  SoundContext& s = Context();
  if (!s.enabled) return;
  // Must come before the guard below, since the thread takes the same lock in its passes.
  StopSoundThread();
  {
    SoundLockGuard lock;
    for (StaticSound& slot : s.statics) slot = StaticSound();
    // Whatever still plays goes with the device.
    for (auto& voice : s.voices) voice.reset();
    for (SoundChannel& channel : s.channels) ReleaseChannel(&channel);
  }
  if (s.primary) s.primary->Stop();
  // The primary buffer, like the slots, voices and channels above, is let go before the device it
  // came from.
  s.primary.reset();
  s.device.reset();
  s.enabled = false;
}

int IsSoundEnabled() {
  return Context().enabled ? 1 : 0;
}

const SoundSettings& GetSoundSettings() {
  return Context().settings;
}

platform::SoundDevice* GetSoundDevice() {
  return Context().device.get();
}

void StoreStaticSound(int slot, const void* bytes, size_t count) {
  if (!ValidSlot(slot)) return;
  SoundLockGuard lock;
  SoundContext& s = Context();
  StaticSound& entry = s.statics[slot];
  // The old image is freed before the copy, so `bytes` must not point into this slot's own image.
  entry = StaticSound();
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  // A null pointer gives an empty image whatever `count` says.
  entry.image.assign(p, p + (p ? count : 0));
  // The image stays even without a device or a usable buffer; RestoreStaticSounds reads it again
  // after a loss.
  if (s.enabled) entry.buffer = CreateStaticBuffer(entry.image.data(), entry.image.size());
}

int PlayStaticSound(int voice, int slot, int rate, int32_t volume, int32_t pan, uint32_t flags) {
  SoundContext& s = Context();
  if (!s.enabled) return -1;
  if (voice == -1) {
    for (int i = 0; i < kVoiceCount && voice == -1; ++i) {
      // A voice is free when its entry is null. One that has played out still counts as taken
      // until the next RestoreStaticSounds empties it.
      if (!s.voices[i]) voice = i;
    }
    if (voice == -1) return -1;
  } else if (ValidVoice(voice)) {
    // Happens before the slot is checked, so a bad slot still silences the given voice.
    StopVoice(voice);
  } else {
    return -1;
  }
  if (!ValidSlot(slot) || !s.statics[slot].buffer) return -1;
  auto& buffer = s.voices[voice];
  if (s.device->DuplicateBuffer(s.statics[slot].buffer.get(), &buffer) != platform::kSoundOk ||
      !buffer) {
    // Leaves the entry null, so the voice stays free after a failed duplication.
    buffer.reset();
    return -1;
  }
  // Secondary buffers refuse format changes: a voice keeps the slot's rate.
  platform::WaveFormat format;
  buffer->GetFormat(&format);
  // 4096 maps to 22050 Hz and 8192 to 44100. The 64-bit product matters from a rate of 97392 on,
  // where 32 signed bits would overflow.
  format.samples_per_sec = static_cast<uint32_t>(static_cast<int64_t>(rate) * 22050 / 4096);
  buffer->SetFormat(format);
  buffer->SetVolume(volume);
  buffer->SetPan(pan);
  buffer->SetCurrentPosition(0);
  buffer->Play(flags & 1 ? platform::kPlayLooping : 0);
  return voice;
}

int PlayStaticSoundLocked(int voice, int slot, int rate, int32_t volume, int32_t pan,
                          uint32_t flags) {
  // Held over both the search and the start, so the thread cannot change the voices in between;
  // StopVoice takes it again, which the recursive lock allows.
  SoundLockGuard lock;
  return PlayStaticSound(voice, slot, rate, volume, pan, flags);
}

void StopVoice(int voice) {
  if (!ValidVoice(voice)) return;
  SoundLockGuard lock;
  auto& buffer = Context().voices[voice];
  if (buffer) buffer->Stop();
  buffer.reset();
}

int IsVoicePlaying(int voice) {
  if (!ValidVoice(voice)) return 0;
  // Without the lock the thread could free the buffer between the null test and GetStatus.
  SoundLockGuard lock;
  auto& buffer = Context().voices[voice];
  uint32_t status = 0;
  if (!buffer || buffer->GetStatus(&status) != platform::kSoundOk) return 0;
  return status & platform::kStatusPlaying ? 1 : 0;
}

bool FillSoundBuffer(platform::SoundBuffer* buffer, const void* bytes, uint32_t count) {
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (!buffer || buffer->Lock(0, count, &p1, &n1, &p2, &n2) != platform::kSoundOk) {
    platform::DebugOut("Could not fill sound buffer!\n");
    return false;
  }
  std::memcpy(p1, bytes, n1);
  // The locked range may come back in two parts: with n1 600 and n2 400, the second copy starts at
  // byte 600 of the source.
  if (p2) std::memcpy(p2, static_cast<const uint8_t*>(bytes) + n1, n2);
  buffer->Unlock(p1, n1, p2, n2);
  return true;
}

std::unique_ptr<platform::SoundBuffer> CreateStaticBuffer(const uint8_t* image, size_t size) {
  SoundContext& s = Context();
  WaveData wave;
  if (!s.device || !ParseWaveData(image, size, &wave)) return nullptr;
  std::unique_ptr<platform::SoundBuffer> buffer;
  platform::WaveFormat format = ReadWaveFormat(wave.format, wave.format_size);
  if (s.device->CreateBuffer(format, wave.samples_size, &buffer) != platform::kSoundOk) {
    return nullptr;
  }
  // On failure the new buffer is freed on return, so a slot never keeps an unfilled one.
  if (!FillSoundBuffer(buffer.get(), wave.samples, wave.samples_size)) return nullptr;
  return buffer;
}

void RestoreStaticSounds() {
  SoundContext& s = Context();
  // The slots need looking at only after the device lost its buffers, so a
  // pass with nothing playing does no work.
  const uint32_t losses = s.device ? s.device->BufferLosses() : 0;
  // With 2 losses seen and 3 reported, this pass checks the slots and stores 3; the next finds
  // them equal and skips them. An unknown count means checking on every pass.
  const bool lost = losses != s.losses_seen || losses == platform::kLossesUnknown;
  s.losses_seen = losses;
  for (StaticSound& slot : s.statics) {
    if (!lost) break;
    uint32_t status = 0;
    if (!slot.buffer || slot.buffer->GetStatus(&status) != platform::kSoundOk) continue;
    if (!(status & platform::kStatusBufferLost)) continue;
    // Restore brings back the memory but not the samples, so they are copied again from the kept
    // image.
    slot.buffer->Restore();
    WaveData wave;
    if (ParseWaveData(slot.image.data(), slot.image.size(), &wave)) {
      FillSoundBuffer(slot.buffer.get(), wave.samples, wave.samples_size);
    }
  }
  for (auto& voice : s.voices) {
    uint32_t status = 0;
    if (!voice) continue;
    // A lost voice is dropped, not restored. A looping one stays until StopVoice or a failure, as
    // it never stops by itself.
    if (voice->GetStatus(&status) != platform::kSoundOk || (status & platform::kStatusBufferLost) ||
        !(status & platform::kStatusPlaying)) {
      voice.reset();
    }
  }
}

}  // namespace vesqua::sound
