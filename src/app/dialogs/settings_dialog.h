// The settings dialog: drawing speed, message speed and skipping, the
// three sound switches and the four volumes, changed live while it is open.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/dialog_view.h"

namespace vesqua::app {

// The values the dialog shows and edits; the caller fills them from the
// game's options before and applies them after an OK.
struct SettingsValues {
  int32_t bgm_on = 1;
  int32_t voice_on = 1;
  int32_t se_on = 1;
  int32_t message_wait = 2;     // MessageWait index 0..3
  int32_t message_skip = 3;     // MessageSkip index 0..4
  int32_t skip_frame = 1;       // 1, 2, 4, 8, 16 or 0 (adaptive)
  int32_t master_volume = 100;  // percent 0..100
  int32_t sound_volume = 50;
  int32_t voice_volume = 50;
  int32_t bgm_volume = 50;

  bool operator==(const SettingsValues&) const = default;
};

// Where the dialog's volumes go while it is open: the game's volume
// setters (percent; a switched-off kind gets 0).
class VolumeSink {
 public:
  virtual ~VolumeSink() = default;
  virtual void SetMasterVolume(int32_t percent) = 0;
  virtual void SetSoundVolume(int32_t percent) = 0;
  virtual void SetVoiceVolume(int32_t percent) = 0;
  virtual void SetBgmVolume(int32_t percent) = 0;
};

// Control ids.
enum SettingsControl : int32_t {
  kSkipFrame1 = 40004,  // 通常 .. １６倍速, then 自動
  kSkipFrame2 = 40005,
  kSkipFrame4 = 40006,
  kSkipFrame8 = 40007,
  kSkipFrame16 = 40008,
  kSkipFrameAuto = 40009,
  kBgmOnBox = 40015,
  kVoiceOnBox = 40016,
  kMessageWaitSlow = 40017,  // 遅い, 普通, 速い, 最速
  kMessageWaitNormal = 40018,
  kMessageWaitFast = 40019,
  kMessageWaitFastest = 40020,
  kMessageSkipNone = 40021,  // しない, 遅い, 普通, 速い, 最速
  kMessageSkipSlow = 40022,
  kMessageSkipNormal = 40023,
  kMessageSkipFast = 40024,
  kMessageSkipFastest = 40025,
  kSeOnBox = 40027,
  kBgmSlider = 1050,
  kVoiceSlider = 1051,
  kSoundSlider = 1052,
  kMasterSlider = 1053,
  kBgmLabel = 1054,
  kVoiceLabel = 1055,
  kSoundLabel = 1056,
  kMasterLabel = 1057,
};

class SettingsDialog {
 public:
  // How a slider's thumb moved.
  enum class Slide : uint8_t {
    kMoved,    // by a key or a click on its channel: one finished movement
    kDragged,  // while the thumb is held
    kEnded,    // the movement ended
  };

  // Volumes outside 0..100 are shown (and kept) at the nearest end.
  // `volumes` may be null (nothing is applied); it must outlive the dialog.
  SettingsDialog(const SettingsValues& values, VolumeSink* volumes);

  const SettingsValues& values() const { return values_; }
  // Whether a radio button or check box shows checked: a radio button when
  // its field holds its value (so a value without a button checks none).
  bool IsChecked(int32_t id) const;
  // A slider's position, and its label ("%3d%%"); 0 and "" for other ids.
  int32_t SliderPosition(int32_t slider) const;
  std::string SliderLabel(int32_t slider) const;

  // The player's actions; ids of other kinds are ignored.
  void ClickRadio(int32_t id);
  // The field takes the box's state and its kind's volume is applied.
  void ClickCheckBox(int32_t id, bool checked);
  void MoveSlider(int32_t slider, int32_t position, Slide how);
  // OK: the check boxes' states become 1 or 0 in their fields; answers 1.
  int Ok();
  // Answers -1; the caller applies the old volumes again.
  int Cancel() { return -1; }

 private:
  // The volume of the slider's kind reaches the sound.
  void Apply(int32_t slider);

  SettingsValues values_;
  VolumeSink* volumes_;
};

// Runs the settings dialog over the game window: 1 after OK with the
// dialog's values in *values, -1 after Cancel or when it cannot be shown
// (*values unchanged).
int RunSettingsDialog(const ModalRunner& run, SettingsValues* values, VolumeSink* volumes);

}  // namespace vesqua::app
