// The settings dialog's rules: which button shows which value, and when the
// volumes reach the sound.
#include "app/dialogs/settings_dialog.h"

#include <algorithm>
#include <cstdio>

namespace vesqua::app {
namespace {

// Ties a button to a field and the value it stands for. Buttons that share a field exclude each
// other, because the field can equal only one of their values.
struct RadioRow {
  int32_t id;
  int32_t SettingsValues::*field;
  int32_t value;
};

// clang-format off
constexpr RadioRow kRadios[] = {
    {kSkipFrame1, &SettingsValues::skip_frame, 1},
    {kSkipFrame2, &SettingsValues::skip_frame, 2},
    {kSkipFrame4, &SettingsValues::skip_frame, 4},
    {kSkipFrame8, &SettingsValues::skip_frame, 8},
    {kSkipFrame16, &SettingsValues::skip_frame, 16},
    {kSkipFrameAuto, &SettingsValues::skip_frame, 0},
    {kMessageWaitSlow, &SettingsValues::message_wait, 3},
    {kMessageWaitNormal, &SettingsValues::message_wait, 2},
    {kMessageWaitFast, &SettingsValues::message_wait, 1},
    {kMessageWaitFastest, &SettingsValues::message_wait, 0},
    {kMessageSkipNone, &SettingsValues::message_skip, 0},
    {kMessageSkipSlow, &SettingsValues::message_skip, 4},
    {kMessageSkipNormal, &SettingsValues::message_skip, 3},
    {kMessageSkipFast, &SettingsValues::message_skip, 2},
    {kMessageSkipFastest, &SettingsValues::message_skip, 1},
};
// clang-format on

const RadioRow* FindRadio(int32_t id) {
  for (const RadioRow& r : kRadios) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// A slider, the box of the switch that silences its kind (none for the
// master volume) and the setter of its kind.
struct SliderRow {
  int32_t slider;
  // 0 means no box; such a row also has a null `on`, so the two must be set or left out together.
  int32_t box;
  int32_t SettingsValues::*volume;
  int32_t SettingsValues::*on;
  void (VolumeSink::*set)(int32_t);
};

// clang-format off
constexpr SliderRow kSliders[] = {
    {kMasterSlider, 0, &SettingsValues::master_volume, nullptr, &VolumeSink::SetMasterVolume},
    {kBgmSlider, kBgmOnBox, &SettingsValues::bgm_volume, &SettingsValues::bgm_on,
     &VolumeSink::SetBgmVolume},
    {kVoiceSlider, kVoiceOnBox, &SettingsValues::voice_volume, &SettingsValues::voice_on,
     &VolumeSink::SetVoiceVolume},
    {kSoundSlider, kSeOnBox, &SettingsValues::sound_volume, &SettingsValues::se_on,
     &VolumeSink::SetSoundVolume},
};
// clang-format on

const SliderRow* FindSlider(int32_t slider) {
  for (const SliderRow& row : kSliders) {
    if (row.slider == slider) return &row;
  }
  return nullptr;
}

}  // namespace

// Volumes are clamped in the dialog's own copy (130 becomes 100), and nothing is sent to the sink
// until the player acts.
SettingsDialog::SettingsDialog(const SettingsValues& values, VolumeSink* volumes)
    : values_(values), volumes_(volumes) {
  for (const SliderRow& row : kSliders) {
    values_.*row.volume = std::clamp(values_.*row.volume, 0, 100);
  }
}

bool SettingsDialog::IsChecked(int32_t id) const {
  // Nothing stores a checked state; it is worked out from the field. With skip_frame at 4 only
  // kSkipFrame4 matches, and with 3 no button does.
  if (const RadioRow* r = FindRadio(id)) return values_.*r->field == r->value;
  for (const SliderRow& row : kSliders) {
    // The test for a box comes first, so that id 0 can't match the master row and read through its
    // null `on`.
    if (row.box && row.box == id) return values_.*row.on != 0;
  }
  return false;
}

int32_t SettingsDialog::SliderPosition(int32_t slider) const {
  const SliderRow* row = FindSlider(slider);
  return row ? values_.*row->volume : 0;
}

std::string SettingsDialog::SliderLabel(int32_t slider) const {
  if (!FindSlider(slider)) return {};
  char text[16];
  // Padded to three digits: 50 gives " 50%" and 100 gives "100%".
  std::snprintf(text, sizeof text, "%3d%%", SliderPosition(slider));
  return text;
}

void SettingsDialog::ClickRadio(int32_t id) {
  // Storing the value is enough to uncheck the group's other buttons, since IsChecked compares
  // them with the same field.
  if (const RadioRow* r = FindRadio(id)) values_.*r->field = r->value;
}

void SettingsDialog::ClickCheckBox(int32_t id, bool checked) {
  for (const SliderRow& row : kSliders) {
    if (!row.box || row.box != id) continue;
    // Only the switch changes. The volume keeps its value, so unticking sends 0 and ticking again
    // brings back the old level.
    values_.*row.on = checked ? 1 : 0;
    Apply(row.slider);
  }
}

void SettingsDialog::MoveSlider(int32_t slider, int32_t position, Slide how) {
  const SliderRow* row = FindSlider(slider);
  if (!row) return;
  // The end of a drag carries no new value here: its position is ignored and the last stored
  // volume is applied once more.
  if (how != Slide::kEnded) values_.*row->volume = std::clamp(position, 0, 100);
  // A key or a click is a movement that ended at once.
  Apply(slider);
}

// The master volume as it stands; the others times their switch.
void SettingsDialog::Apply(int32_t slider) {
  const SliderRow* row = FindSlider(slider);
  if (!volumes_ || !row) return;
  // With bgm_volume 50 and bgm_on 0 the setter gets 0, with bgm_on 1 it gets 50. The master row
  // has no switch and passes its volume as it stands.
  const int32_t volume = values_.*row->volume;
  (volumes_->*row->set)(row->on && values_.*row->on == 0 ? 0 : volume);
}

int SettingsDialog::Ok() {
  // The caller's fields may hold any nonzero number for "on"; a 5 leaves as 1. The slider table
  // serves here because it lists each switch once, the master row being skipped.
  for (const SliderRow& row : kSliders) {
    if (row.on) values_.*row.on = values_.*row.on != 0 ? 1 : 0;
  }
  return 1;
}

}  // namespace vesqua::app
