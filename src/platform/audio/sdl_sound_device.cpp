// SDL2 audio output for the mixer.
#include "platform/audio/sdl_sound_device.h"

#include <SDL.h>

#include "platform/audio/detail/audio_output.h"
#include "platform/debug_out.h"

namespace vesqua::platform {
namespace {

class SdlOutput final : public AudioOutput {
 public:
  ~SdlOutput() override {
    Close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(const WaveFormat& format, Pull pull) override {
    Close();
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.samples_per_sec);
    want.format = format.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = 1024;
    want.callback = &SdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    pull_ = std::move(pull);  // no callback runs before the device is unpaused
    frame_bytes_ = format.block_align;
    // No changes allowed: SDL converts our format to the hardware's.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      DebugOut(std::string("SDL audio: ") + SDL_GetError() + "\n");
      return false;
    }
    return true;
  }
  void Close() override {
    // Closing waits for a running callback to return.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  void Start() override {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
  }
  void Stop() override {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
  }
  bool Lost() override {
    // A disconnected device reports itself stopped, paused or not.
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
  }

 private:
  static void Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlOutput*>(userdata);
    self->pull_(stream, static_cast<uint32_t>(length) / self->frame_bytes_);
  }

  SDL_AudioDeviceID device_ = 0;
  uint32_t frame_bytes_ = 4;
  Pull pull_;
};

}  // namespace

std::unique_ptr<SoundDevice> CreateSdlSoundDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    DebugOut(std::string("SDL audio: ") + SDL_GetError() + "\n");
    return nullptr;
  }
  // The output quits SDL audio when it goes, also when it does not open.
  return CreateOutputSoundDevice(std::make_unique<SdlOutput>(), HostClock());
}

}  // namespace vesqua::platform
