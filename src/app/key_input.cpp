// The lower input layer: device reads, the three maps and auto-repeat.
#include "app/key_input.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/message_box.h"

namespace vesqua::app {
namespace {

// Counted in repeat steps, not in calls of Update. A key held from step 0 repeats at steps 0, 16,
// 20, 24 and so on.
constexpr uint8_t kFirstDelay = 16;  // steps before the second repeat
constexpr uint8_t kRepeatEvery = 4;  // steps between later repeats

struct InitErrorText {
  int32_t code;
  const char* text;
};

constexpr InitErrorText kInitErrors[] = {
    {platform::kInputOldVersion, "DirectInput のバージョンが古い可能性があります。"},
    {platform::kInputOutOfMemory, "メモリ不足です。"},
    {platform::kInputInvalidParam, "パラメータが不正です。"},
    {platform::kInputBetaVersion, "DirectInput はベータバージョンです。"},
};

// Codes without an entry in the table leave the text empty and are shown as a hexadecimal number
// instead.
void ShowInitError(int32_t code) {
  std::string text;
  for (const InitErrorText& e : kInitErrors) {
    if (e.code == code) text = e.text;
  }
  if (text.empty()) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "エラーコード：%X", static_cast<unsigned>(code));
    text = buffer;
  }
  platform::MessageBox(text, "DirectInput Initialize", platform::MessageBoxButtons::kOk,
                       platform::MessageBoxIcon::kError);
}

}  // namespace

bool KeyInput::Init(const DInputParams& params, platform::Clock* clock) {
  // Closing first means that a failed Init leaves neither the former device nor its clock behind.
  Close();
  std::unique_ptr<platform::InputDevice> device;
  int32_t code = params.open_device
                     ? params.open_device(&device)
                     : platform::CreateInputDevice(params.device, params.window, &device);
  // A success code without a device is turned into an error, so success always means that device_
  // is set.
  if (code == platform::kInputOk && !device) code = platform::kInputNoDevice;
  if (code != platform::kInputOk) {
    ShowInitError(code);
    return false;
  }
  device_ = std::move(device);
  clock_ = clock;
  // A zero, negative or non-finite interval falls back to 1/60 second. With zero or NaN the test
  // in Update would never hold a step back.
  double interval = std::isfinite(params.repeat_interval) && params.repeat_interval > 0
                        ? params.repeat_interval
                        : 1.0 / 60;
  interval_counts_ = interval * static_cast<double>(clock_->CounterFrequency());
  // Reset has to follow the assignment of clock_, because it notes the counter of the new clock as
  // the time of the last step.
  Reset();
  Acquire();
  return true;
}

void KeyInput::Reset() {
  std::memset(held_, 0, sizeof held_);
  std::memset(pressed_, 0, sizeof pressed_);
  std::memset(repeat_, 0, sizeof repeat_);
  std::memset(first_delay_, kFirstDelay, sizeof first_delay_);
  std::memset(interval_, 0, sizeof interval_);
  delta_ = MouseDelta();
  last_step_ = clock_ ? clock_->Counter() : 0;
  last_step_fraction_ = 0;
}

void KeyInput::Acquire() {
  if (device_) device_->Acquire();
}

void KeyInput::Close() {
  device_.reset();
  // The clock is dropped before Reset, which then notes 0 instead of reading a clock that may be
  // about to go away.
  clock_ = nullptr;
  interval_counts_ = 0;
  Reset();
}

void KeyInput::Poll() {
  uint8_t keys[platform::kKeyboardKeys] = {};
  platform::MouseRead mouse;
  if (!device_ || device_->ReadKeyboard(keys) != platform::kInputOk) {
    std::memset(keys, 0, sizeof keys);  // lost or not in front: every key up
  }
  // A failed mouse read counts as no movement and no button down, so a lost device cannot leave a
  // button stuck.
  if (!device_ || device_->ReadMouse(&mouse) != platform::kInputOk) mouse = platform::MouseRead();
  uint8_t now[kMapBytes] = {};
  // The high bit of each device byte means down; the other bits are ignored.
  for (int k = 0; k < platform::kKeyboardKeys; ++k) Put(now, k, (keys[k] & 0x80) != 0);
  for (int b = 0; b < platform::kMouseButtons; ++b) {
    Put(now, kKeyMouseLeft + b, (mouse.buttons[b] & 0x80) != 0);
  }
  for (int i = 0; i < kMapBytes; ++i) {
    // This must run before held_ is overwritten, as it needs the previous poll. With 0x80 held
    // before and 0xC0 now, the newly pressed bits are 0x40.
    pressed_[i] = static_cast<uint8_t>(now[i] & ~held_[i]);
    held_[i] = now[i];
  }
  delta_ = MouseDelta{mouse.dx, mouse.dy, mouse.wheel};
}

void KeyInput::Update() {
  Poll();
  // Without a clock the held and pressed maps still work, but nothing repeats.
  if (!clock_) {
    std::memset(repeat_, 0, sizeof repeat_);
    return;
  }
  uint64_t now = clock_->Counter();
  // When no step is due the map is cleared, so a repeat is visible for one update only and not
  // until the next step.
  if (static_cast<double>(now - last_step_) - last_step_fraction_ < interval_counts_) {
    std::memset(repeat_, 0, sizeof repeat_);
    return;
  }
  RepeatStep();
  // The noted time moves on by one interval, not to now, so that frames a
  // little shorter than the interval keep the steps at their rate; more
  // than one interval behind (a stall), it starts again from now.
  last_step_fraction_ += interval_counts_;
  // Whole units move into the integer counter and the rest, below 1, is carried on, so rounding
  // does not build up. At 1000 counts per second and 1/60 second the interval is about 16.67: the
  // time advances by 16, then by 17.
  double whole = std::floor(last_step_fraction_);
  last_step_ += static_cast<uint64_t>(whole);
  last_step_fraction_ -= whole;
  if (static_cast<double>(now - last_step_) - last_step_fraction_ > interval_counts_) {
    last_step_ = now;
    last_step_fraction_ = 0;
  }
}

void KeyInput::RepeatStep() {
  for (int k = 0; k < kKeyCount; ++k) {
    bool on = false;
    // A key that is up at a step gets its full first delay back, so the next press starts the
    // sequence from the beginning.
    if (!IsKeyDown(k)) {
      first_delay_[k] = kFirstDelay;
      interval_[k] = 0;
    } else if (first_delay_[k] == kFirstDelay) {
      on = true;  // the press itself repeats at once
      --first_delay_[k];
    } else if (first_delay_[k] > 0) {
      --first_delay_[k];
    } else {
      // The counter is reloaded and then lowered in the same step: 4 becomes 3, and three more
      // steps bring it to 0, which gives one repeat in four steps.
      if (interval_[k] == 0) {
        interval_[k] = kRepeatEvery;
        on = true;
      }
      --interval_[k];
    }
    Put(repeat_, k, on);
  }
}

}  // namespace vesqua::app
