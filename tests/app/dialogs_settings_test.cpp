// The settings dialog's model: which button shows which value, and which
// volume reaches the sound when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/settings_dialog.h"

namespace vesqua::app {
namespace {

using Slide = SettingsDialog::Slide;

// Every volume set, as "kind=percent".
struct FakeVolumes : VolumeSink {
  // All four setters append to one list in call order, so comparing it with an expected list
  // checks the kind, value, number and order of the calls at once.
  std::vector<std::string> set;
  void SetMasterVolume(int32_t v) override { set.push_back("master=" + std::to_string(v)); }
  void SetSoundVolume(int32_t v) override { set.push_back("sound=" + std::to_string(v)); }
  void SetVoiceVolume(int32_t v) override { set.push_back("voice=" + std::to_string(v)); }
  void SetBgmVolume(int32_t v) override { set.push_back("bgm=" + std::to_string(v)); }
};

// One button, the settings field it belongs to and the value it stands for. The member pointer
// also works as the group key: buttons with the same `field` exclude each other.
struct RadioCase {
  int32_t id;
  int32_t SettingsValues::*field;
  int32_t value;
};

// clang-format off
const RadioCase kRadioCases[] = {
    {kSkipFrame1, &SettingsValues::skip_frame, 1}, {kSkipFrame2, &SettingsValues::skip_frame, 2},
    {kSkipFrame4, &SettingsValues::skip_frame, 4}, {kSkipFrame8, &SettingsValues::skip_frame, 8},
    {kSkipFrame16, &SettingsValues::skip_frame, 16}, {kSkipFrameAuto, &SettingsValues::skip_frame, 0},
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

TEST(SettingsDialog, RadioButtonsShowTheirValueAndSetIt) {
  for (const RadioCase& c : kRadioCases) {
    SCOPED_TRACE(c.id);
    // Opening on the value checks that button alone among its group.
    SettingsValues opened;
    // Member access binds tighter than `.*`, so this is `opened.*(c.field)`: the field that the
    // table row names, in this settings object.
    opened.*c.field = c.value;
    SettingsDialog shown(opened, nullptr);
    for (const RadioCase& other : kRadioCases) {
      // Other groups are skipped because their fields still hold defaults, which may check a
      // button there. For kSkipFrame4 the six skip_frame buttons are compared and only the one
      // with value 4 may be checked.
      if (other.field == c.field) {
        EXPECT_EQ(shown.IsChecked(other.id), other.id == c.id);
      }
    }
    // Clicking it stores the value, whatever the field held.
    SettingsValues start;
    // No button in the table stands for 99, so the value and the check mark seen below can only
    // come from the click.
    start.*c.field = 99;
    SettingsDialog clicked(start, nullptr);
    clicked.ClickRadio(c.id);
    EXPECT_EQ(clicked.values().*c.field, c.value);
    EXPECT_TRUE(clicked.IsChecked(c.id));
  }
}

TEST(SettingsDialog, AValueWithoutAButtonChecksNoneAndOkKeepsIt) {
  SettingsValues v;
  // The skip_frame buttons cover 0, 1, 2, 4, 8 and 16, so 3 falls between them; 7 and -1 lie
  // outside their groups too. OK must not replace such a value with that of some button.
  v.skip_frame = 3;  // a hand-edited settings file
  v.message_wait = 7;
  v.message_skip = -1;
  SettingsDialog d(v, nullptr);
  for (const RadioCase& c : kRadioCases) EXPECT_FALSE(d.IsChecked(c.id)) << c.id;
  EXPECT_EQ(d.Ok(), 1);
  EXPECT_EQ(d.values().skip_frame, 3);
  EXPECT_EQ(d.values().message_wait, 7);
  EXPECT_EQ(d.values().message_skip, -1);
}

TEST(SettingsDialog, VolumesReachTheSoundTimesTheirSwitch) {
  struct Step {
    int32_t id;
    bool box;  // a check box click with `value` as its state, else a slider move
    int32_t value;
    // Read for slider moves only; the check box steps leave it as `{}`.
    Slide how;
  };
  struct Case {
    const char* name;
    SettingsValues start;
    std::vector<Step> steps;
    std::vector<std::string> applied;
  };
  // Only the switch differs from the defaults, so the "bgm=50" expected below is the default
  // slider value. In the drag case 80 is sent as 0 while the switch is off, yet the dialog keeps
  // the position: checking the box then sends 80.
  SettingsValues bgm_off;
  bgm_off.bgm_on = 0;
  SettingsValues all_off;
  // The master volume has no switch among these three, so its 30 must get through with all of them
  // off.
  all_off.bgm_on = all_off.voice_on = all_off.se_on = 0;
  const Case cases[] = {
      {"unchecking BGM applies 0 to BGM alone", {}, {{kBgmOnBox, true, 0, {}}}, {"bgm=0"}},
      {"checking BGM applies its slider", bgm_off, {{kBgmOnBox, true, 1, {}}}, {"bgm=50"}},
      {"a BGM drag with BGM off stays silent",
       bgm_off,
       {{kBgmSlider, false, 80, Slide::kDragged},
        {kBgmSlider, false, 80, Slide::kEnded},
        {kBgmOnBox, true, 1, {}}},
       {"bgm=0", "bgm=0", "bgm=80"}},
      {"the master volume is applied as it is",
       all_off,
       {{kMasterSlider, false, 30, Slide::kDragged}, {kMasterSlider, false, 30, Slide::kEnded}},
       {"master=30", "master=30"}},
      {"a key or click applies once",
       {},
       {{kVoiceSlider, false, 20, Slide::kMoved}, {kSoundSlider, false, 70, Slide::kMoved}},
       {"voice=20", "sound=70"}},
      {"a drag past the ends is held at them",
       {},
       {{kSoundSlider, false, 140, Slide::kDragged}, {kVoiceSlider, false, -3, Slide::kDragged}},
       {"sound=100", "voice=0"}},
      {"switching effects off leaves voice and BGM", {}, {{kSeOnBox, true, 0, {}}}, {"sound=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeVolumes volumes;
    // The dialog gets a pointer to `volumes`, which is declared first and so outlives it.
    SettingsDialog d(c.start, &volumes);
    for (const Step& s : c.steps) {
      if (s.box) {
        d.ClickCheckBox(s.id, s.value != 0);
      } else {
        d.MoveSlider(s.id, s.value, s.how);
      }
    }
    // The whole list must match, so opening the dialog may not send a volume, and neither may a
    // step send one for a kind it doesn't touch.
    EXPECT_EQ(volumes.set, c.applied);
  }
}

TEST(SettingsDialog, SlidersShowTheVolumesAndTheirLabels) {
  SettingsValues v;
  v.master_volume = 5;
  v.bgm_volume = 100;
  v.voice_volume = 250;  // the file held more than a slider can show
  v.sound_volume = 42;
  SettingsDialog d(v, nullptr);
  // The number is padded to three places, so 5, 42 and 100 give labels of equal width.
  EXPECT_EQ(d.SliderLabel(kMasterSlider), "  5%");
  EXPECT_EQ(d.SliderLabel(kBgmSlider), "100%");
  EXPECT_EQ(d.SliderPosition(kVoiceSlider), 100);
  EXPECT_EQ(d.SliderLabel(kSoundSlider), " 42%");
  // There is no volume sink here: the move must still update the label and the stored value, and
  // does so before any OK.
  d.MoveSlider(kSoundSlider, 7, Slide::kDragged);
  EXPECT_EQ(d.SliderLabel(kSoundSlider), "  7%");
  EXPECT_EQ(d.values().sound_volume, 7);
  // An id that is not a slider gets an empty label.
  EXPECT_EQ(d.SliderLabel(kBgmOnBox), "");
}

TEST(SettingsDialog, OkStoresTheBoxesAsOneOrZero) {
  SettingsValues v;
  // Any non-zero switch counts as on: 5 shows as checked, and OK turns it into 1.
  v.bgm_on = 5;
  v.voice_on = 1;
  v.se_on = 0;
  SettingsDialog d(v, nullptr);
  EXPECT_TRUE(d.IsChecked(kBgmOnBox));
  d.ClickCheckBox(kVoiceOnBox, false);
  EXPECT_EQ(d.Ok(), 1);
  EXPECT_EQ(d.values().bgm_on, 1);
  EXPECT_EQ(d.values().voice_on, 0);
  EXPECT_EQ(d.values().se_on, 0);
  EXPECT_EQ(d.Cancel(), -1);
}

TEST(SettingsDialog, RunGivesTheValuesOnlyAfterOk) {
  struct Case {
    std::optional<int> press;  // none: the dialog cannot be shown
    int result;
    int32_t skip_frame;
  };
  for (const Case& c : {Case{platform::kDialogOk, 1, 8}, Case{platform::kDialogCancel, -1, 1},
                        Case{std::nullopt, -1, 1}}) {
    // Stands in for the window: it opens the model, presses the buttons and hands back the result.
    // An empty return means that no dialog was shown, which RunSettingsDialog reports as -1, the
    // same as a cancel.
    const ModalRunner run = [&](platform::DialogModel& view) -> std::optional<int> {
      if (!c.press) return std::nullopt;
      view.OnOpen();
      view.Press(kSkipFrame8);  // a radio button as the player clicks it
      view.Press(*c.press);
      return view.Result();
    };
    SettingsValues v;
    EXPECT_EQ(RunSettingsDialog(run, &v, nullptr), c.result);
    // The press on kSkipFrame8 changes the dialog's own copy. `v` becomes 8 only through OK; in
    // the other two cases it keeps its default of 1.
    EXPECT_EQ(v.skip_frame, c.skip_frame);
  }
}

}  // namespace
}  // namespace vesqua::app
