// SDL2 audio output for the mixer.
#include "platform/audio/sdl_sound_device.h"

#include <SDL.h>

#include "platform/audio/detail/mixer_device.h"
#include "platform/debug_out.h"

namespace vesqua::platform {
namespace {

class SdlSoundDevice final : public MixerDevice {
 public:
  ~SdlSoundDevice() override {
    Close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Opens the output in `format` and gives the mixer that format; false
  // (nothing open) on failure.
  bool Open(const WaveFormat& format) {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.samples_per_sec);
    want.format = format.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = 1024;
    want.callback = &SdlSoundDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to the hardware's.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      DebugOut(std::string("SDL audio: ") + SDL_GetError() + "\n");
      return false;
    }
    frame_bytes_ = format.block_align;
    SetMixerFormat(format);  // no callback runs before the device is unpaused
    if (started_) SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  int32_t ChangeOutputFormat(const WaveFormat& format) override {
    WaveFormat old = OutputFormat();
    if (device_ != 0 && old.samples_per_sec == format.samples_per_sec &&
        old.channels == format.channels && old.bits_per_sample == format.bits_per_sample) {
      return kSoundOk;
    }
    Close();
    if (Open(format)) return kSoundOk;
    Open(old);
    return kSoundNoDevice;
  }
  void StartOutput() override {
    started_ = true;
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
  }
  void StopOutput() override {
    started_ = false;
    if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
  }

 private:
  void Close() {
    // Closing waits for a running callback to return.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
  }

  static void Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlSoundDevice*>(userdata);
    self->mixer().Render(stream, static_cast<uint32_t>(length) / self->frame_bytes_);
  }

  SDL_AudioDeviceID device_ = 0;
  uint32_t frame_bytes_ = 4;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<SoundDevice> CreateSdlSoundDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    DebugOut(std::string("SDL audio: ") + SDL_GetError() + "\n");
    return nullptr;
  }
  auto device = std::make_unique<SdlSoundDevice>();
  if (!device->Open(device->OutputFormat())) return nullptr;  // the destructor quits SDL audio
  return device;
}

}  // namespace vesqua::platform
