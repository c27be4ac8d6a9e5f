// The mixer's secondary buffer operations, each under the mixer's mutex.
#include "platform/audio/detail/mixer_buffer.h"

#include <algorithm>
#include <cstring>

namespace vesqua::platform {

using Guard = std::lock_guard<std::mutex>;

// Implements a secondary buffer as one voice registered with the shared mixer. The setters, play
// control and cursor calls change fields of that voice under the mixer's mutex, so rendering picks
// the changes up without being told. Sample data takes a longer path: Lock copies a span into a
// private staging area, the caller writes there, and Unlock copies it back into the sample memory.
// That memory can be shared with duplicates, while volume, pan, frequency and the lock state
// belong to each buffer.
MixerBuffer::MixerBuffer(std::shared_ptr<Mixer> mixer, const WaveFormat& format,
                         std::shared_ptr<std::vector<uint8_t>> memory)
    : mixer_(std::move(mixer)) {
  voice_.memory = std::move(memory);
  voice_.format = format;
  // Division drops a trailing partial frame: 1001 bytes at 4 bytes per frame give 250 frames, and
  // the last byte is never part of a frame.
  voice_.frames = static_cast<uint32_t>(voice_.memory->size() / format.block_align);
  voice_.frequency = voice_.rate = format.samples_per_sec;
  // The voice is filled in completely before it is registered, because the mixer may read it as
  // soon as the mutex is released.
  Guard lock(mixer_->Mutex());
  mixer_->AddVoice(&voice_);
}

MixerBuffer::~MixerBuffer() {
  // The mixer holds a plain pointer to voice_, so it has to be taken out under the mutex before
  // the member is destroyed.
  Guard lock(mixer_->Mutex());
  mixer_->RemoveVoice(&voice_);
}

std::unique_ptr<MixerBuffer> MixerBuffer::Duplicate() {
  std::shared_ptr<std::vector<uint8_t>> memory;
  int32_t volume, pan;
  uint32_t frequency;
  {
    // The state is copied in a scope of its own because the new buffer's constructor and setters
    // lock the same non-recursive mutex; holding it across them would deadlock.
    Guard lock(mixer_->Mutex());
    memory = voice_.memory;
    volume = volume_;
    pan = pan_;
    frequency = voice_.frequency;
  }
  auto copy = std::make_unique<MixerBuffer>(mixer_, voice_.format, std::move(memory));
  copy->SetVolume(volume);
  copy->SetPan(pan);
  copy->SetFrequency(frequency);
  return copy;
}

int32_t MixerBuffer::GetFormat(WaveFormat* out) {
  if (!out) return kSoundInvalidParam;
  *out = voice_.format;  // never changes after construction
  return kSoundOk;
}

int32_t MixerBuffer::SetFormat(const WaveFormat&) {
  return kSoundUnsupported;
}

int32_t MixerBuffer::Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                          void** region2, uint32_t* bytes2) {
  if (!region1 || !bytes1) return kSoundInvalidParam;
  Guard lock(mixer_->Mutex());
  const uint32_t size = static_cast<uint32_t>(voice_.memory->size());
  // With offset below size and bytes no larger than size, the span wraps at most once, so two
  // regions are enough.
  if (offset >= size || bytes == 0 || bytes > size) return kSoundInvalidParam;
  if (voice_.lost) return kSoundBufferLost;
  // A second lock would resize staging_ and could move the memory the caller still holds pointers
  // into.
  if (locked_) return kSoundAlreadyLocked;
  // For a 1000-byte buffer, offset 900 and 300 bytes give first = 100 (bytes 900 to 999) and
  // second = 200 (bytes 0 to 199). Both parts lie back to back in staging_, so region2 is region1
  // + 100.
  uint32_t first = std::min(bytes, size - offset);
  uint32_t second = bytes - first;
  if (second > 0 && (!region2 || !bytes2)) return kSoundInvalidParam;
  staging_.resize(bytes);
  std::memcpy(staging_.data(), voice_.memory->data() + offset, first);
  std::memcpy(staging_.data() + first, voice_.memory->data(), second);
  locked_ = true;
  lock_offset_ = offset;
  lock_bytes1_ = first;
  lock_bytes2_ = second;
  *region1 = staging_.data();
  *bytes1 = first;
  if (region2) *region2 = second ? staging_.data() + first : nullptr;
  if (bytes2) *bytes2 = second;
  return kSoundOk;
}

int32_t MixerBuffer::Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) {
  Guard lock(mixer_->Mutex());
  // The pointers must be those Lock handed out. A mismatch returns with the lock still held, so
  // the caller can call Unlock again with the right ones.
  if (!locked_ || region1 != staging_.data()) return kSoundInvalidParam;
  if (region2 && region2 != staging_.data() + lock_bytes1_) return kSoundInvalidParam;
  uint8_t* memory = voice_.memory->data();
  // Clamping to the locked length keeps a too large count from writing beyond the region. A
  // smaller count leaves the remaining samples as they were.
  std::memcpy(memory + lock_offset_, staging_.data(), std::min(bytes1, lock_bytes1_));
  // The wrapped part goes back to the start of the memory; passing null for region2 discards what
  // was written there.
  if (region2) std::memcpy(memory, region2, std::min(bytes2, lock_bytes2_));
  locked_ = false;
  // A static buffer is locked once, to be filled, and its copy must not
  // stay; a playing one (a stream's) is locked again at its next block.
  if (!voice_.playing) std::vector<uint8_t>().swap(staging_);
  return kSoundOk;
}

int32_t MixerBuffer::Play(uint32_t flags) {
  Guard lock(mixer_->Mutex());
  if (voice_.lost) return kSoundBufferLost;
  // The cursor is left alone, so Play resumes where Stop left off, and on a playing buffer it only
  // updates the looping flag.
  voice_.playing = true;
  voice_.looping = (flags & kPlayLooping) != 0;
  return kSoundOk;
}

int32_t MixerBuffer::Stop() {
  Guard lock(mixer_->Mutex());
  voice_.playing = false;
  voice_.fading = false;
  return kSoundOk;
}

// Stop leaves the looping flag set, so looping is reported only together with playing.
int32_t MixerBuffer::GetStatus(uint32_t* status) {
  if (!status) return kSoundInvalidParam;
  Guard lock(mixer_->Mutex());
  *status = (voice_.playing ? kStatusPlaying : 0) | (voice_.lost ? kStatusBufferLost : 0) |
            (voice_.playing && voice_.looping ? kStatusLooping : 0);
  return kSoundOk;
}

int32_t MixerBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
  Guard lock(mixer_->Mutex());
  // The cast drops any fraction of a frame, so the reported offset is frame-aligned: frame 250 at
  // 4 bytes per frame is 1000.
  uint32_t position = static_cast<uint32_t>(voice_.position) * voice_.format.block_align;
  if (play) *play = position;
  if (write) *write = position;
  return kSoundOk;
}

int32_t MixerBuffer::SetCurrentPosition(uint32_t position) {
  Guard lock(mixer_->Mutex());
  uint32_t frame = position / voice_.format.block_align;
  // With 250 frames of 4 bytes, position 999 rounds down to frame 249 and is accepted, while 1000
  // is frame 250 and is refused.
  if (frame >= voice_.frames) return kSoundInvalidParam;
  voice_.position = frame;
  voice_.fading = false;  // a jump, not a change of rate
  return kSoundOk;
}

int32_t MixerBuffer::SetVolume(int32_t volume) {
  if (volume < kVolumeMin || volume > kVolumeMax) return kSoundInvalidParam;
  Guard lock(mixer_->Mutex());
  volume_ = volume;
  UpdateGains();
  return kSoundOk;
}

int32_t MixerBuffer::GetVolume(int32_t* volume) {
  if (!volume) return kSoundInvalidParam;
  Guard lock(mixer_->Mutex());
  *volume = volume_;
  return kSoundOk;
}

int32_t MixerBuffer::SetPan(int32_t pan) {
  if (pan < kPanLeft || pan > kPanRight) return kSoundInvalidParam;
  Guard lock(mixer_->Mutex());
  pan_ = pan;
  UpdateGains();
  return kSoundOk;
}

int32_t MixerBuffer::GetPan(int32_t* pan) {
  if (!pan) return kSoundInvalidParam;
  Guard lock(mixer_->Mutex());
  *pan = pan_;
  return kSoundOk;
}

int32_t MixerBuffer::SetFrequency(uint32_t hz) {
  if (hz == 0) hz = voice_.format.samples_per_sec;
  if (hz < kMinFrequency || hz > kMaxFrequency) return kSoundInvalidParam;
  Guard lock(mixer_->Mutex());
  // This is the requested rate, which GetFrequency returns at once, even while a playing voice
  // still uses the old value in rate.
  voice_.frequency = hz;
  // A playing buffer crossfades to the new rate as it renders; a stopped
  // one simply takes it.
  if (!voice_.playing) {
    voice_.rate = hz;
    voice_.fading = false;
  }
  return kSoundOk;
}

int32_t MixerBuffer::GetFrequency(uint32_t* hz) {
  if (!hz) return kSoundInvalidParam;
  Guard lock(mixer_->Mutex());
  *hz = voice_.frequency;
  return kSoundOk;
}

// Only the lost flag is cleared; the cursor, the playing flag and the sample memory stay as they
// are.
int32_t MixerBuffer::Restore() {
  Guard lock(mixer_->Mutex());
  voice_.lost = false;
  return kSoundOk;
}

// Call with the mixer's mutex held, as SetVolume and SetPan do. Multiplying gains adds their
// attenuations: volume -1000 with pan 600 puts the left side at -16 dB and the right at -10 dB.
void MixerBuffer::UpdateGains() {
  // Pan attenuates only the far side: +pan lowers the left, -pan the right.
  float gain = Mixer::AttenuationGain(volume_);
  voice_.gain_left = gain * Mixer::AttenuationGain(pan_ > 0 ? -pan_ : 0);
  voice_.gain_right = gain * Mixer::AttenuationGain(pan_ < 0 ? pan_ : 0);
}

}  // namespace vesqua::platform
