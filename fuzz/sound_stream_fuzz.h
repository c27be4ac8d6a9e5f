// Shared driver of the stream fuzz targets: the input is a sound file,
// played on a channel of the null device for a few seconds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/archive/file_reader.h"
#include "platform/audio/null_sound_device.h"
#include "platform/clock.h"
#include "platform/debug_out.h"
#include "sound/sound_channel.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"
#include "sound/stream/stream_openers.h"

namespace vesqua::fuzz {

// The input as a file.
class InputReader : public base::FileReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Open(const char*) override { return 1; }
  int Close() override { return 1; }
  uint32_t Read(void* buffer, uint32_t count) override {
    if (position_ < 0 || static_cast<uint64_t>(position_) >= size_) return 0;
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, size_ - position_));
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
  }
  void Seek(int32_t offset, int origin) override {
    if (origin == 0) position_ = offset;
    if (origin == 1) position_ += offset;
    if (origin == 2) position_ = static_cast<int64_t>(size_) + offset;
  }
  uint32_t Tell() override { return static_cast<uint32_t>(position_); }
  uint64_t GetSize() override { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  int64_t position_ = 0;
};

class QuietSink : public platform::DebugSink {
 public:
  void Write(std::string_view) override {}
};

// Plays the input as a stream of `kind` (looping for inputs of odd size)
// for at most three seconds of output, then stops it.
inline void PlayFuzzedStream(sound::StreamKind kind, const uint8_t* data, size_t size) {
  static platform::VirtualClock* clock = new platform::VirtualClock;
  if (!sound::IsSoundEnabled()) {
    platform::SetDebugSink(new QuietSink);
    sound::SoundHost host;
    host.device = "null";
    host.clock = clock;
    host.run_thread = false;
    host.message_box = [](const std::string&, const std::string&) {};
    sound::SoundInit(sound::SoundSettings(), host);
  }
  const int channel =
      sound::PlayStream(kind, base::AdoptRef<base::FileReader>(new InputReader(data, size)),
                        "input", -1, sound::kNormalSpeed, 0, 0, size & 1);
  if (channel < 0) return;
  auto* device = dynamic_cast<platform::NullSoundDevice*>(sound::GetSoundDevice());
  std::vector<int16_t> out(441 * 2);
  for (int pass = 0; pass < 300 && sound::IsChannelActive(channel); ++pass) {
    device->Render(out.data(), 441);
    clock->Advance(10);
    sound::SoundThreadPass();
  }
  sound::StopChannel(channel);
}

}  // namespace vesqua::fuzz
