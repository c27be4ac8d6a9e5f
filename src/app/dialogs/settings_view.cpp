// The settings dialog on screen: its controls drawn from the model, what
// the player does handed back to it.
#include "app/dialogs/dialog_view.h"
#include "app/dialogs/settings_dialog.h"

namespace vesqua::app {
namespace {

using platform::DialogControl;
using platform::DialogNotice;
using Kind = platform::DialogControlKind;

// Used for radio buttons and check boxes alike.
struct Choice {
  int32_t id;
  const char* text;
};

struct RadioGroup {
  const char* title;
  int32_t x;
  // How many of `choices` are filled. The constructor loops up to this count, so it must match the
  // list; the unused entries have id 0 and a null text.
  int32_t rows;
  Choice choices[6];
};

// clang-format off
const RadioGroup kGroups[] = {
    {"描画速度", 8, 6, {{kSkipFrame1, "通常"}, {kSkipFrame2, "２倍速"}, {kSkipFrame4, "４倍速"},
                        {kSkipFrame8, "８倍速"}, {kSkipFrame16, "１６倍速"},
                        {kSkipFrameAuto, "自動"}}},
    {"メッセージ 表示", 180, 4, {{kMessageWaitSlow, "遅い"}, {kMessageWaitNormal, "普通"},
                                 {kMessageWaitFast, "速い"}, {kMessageWaitFastest, "最速"}}},
    {"スキップ", 352, 5, {{kMessageSkipNone, "しない"}, {kMessageSkipSlow, "遅い"},
                          {kMessageSkipNormal, "普通"}, {kMessageSkipFast, "速い"},
                          {kMessageSkipFastest, "最速"}}},
};
const Choice kBoxes[] = {
    {kBgmOnBox, "ＢＧＭを再生する"}, {kVoiceOnBox, "ボイスを再生する"}, {kSeOnBox, "効果音を再生する"},
};
struct SliderText {
  int32_t slider;
  int32_t label;
  const char* text;
};
// Pairs each slider with the label showing its percentage. The order is the order on screen, and
// Sync walks the same table to refresh the labels.
const SliderText kSliderTexts[] = {
    {kMasterSlider, kMasterLabel, "全体音量"}, {kBgmSlider, kBgmLabel, "ＢＧＭ音量"},
    {kVoiceSlider, kVoiceLabel, "ボイス音量"}, {kSoundSlider, kSoundLabel, "効果音音量"},
};
// clang-format on

constexpr int32_t kRow = 22;
// The groups begin 172 apart (8, 180, 352), which leaves a gap of 8 between them.
constexpr int32_t kGroupWidth = 164;
// Has to stay below the tallest group: six rows give a height of 6 * 22 + 30 = 162.
constexpr int32_t kBoxesTop = 176;
constexpr int32_t kSlidersTop = 210;

// Draws from the model and reports to it; the controls' own values are overwritten by Sync after
// each notice. The model must outlive the view.
class SettingsView final : public platform::DialogModel {
 public:
  explicit SettingsView(SettingsDialog* model) : model_(model) {
    caption = "設定";
    width = 524;
    // 210 + 112 + 36 = 358. The 4 is the number of rows in kSliderTexts, so a further slider needs
    // it raised.
    height = kSlidersTop + 4 * 28 + 36;
    int32_t group_number = 0;
    for (const RadioGroup& g : kGroups) {
      // Counted from 1 and shared by the buttons of one frame, so each frame's buttons form a set
      // of their own.
      ++group_number;
      controls.push_back(
          MakeControl(kStaticId, Kind::kGroup, g.x, 0, kGroupWidth, g.rows * kRow + 30, g.title));
      for (int32_t i = 0; i < g.rows; ++i) {
        controls.push_back(MakeControl(g.choices[i].id, Kind::kRadio, g.x + 12, 22 + i * kRow,
                                       kGroupWidth - 24, kRow, g.choices[i].text));
        controls.back().group = group_number;
      }
    }
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
      // The three boxes land at x = 8, 180 and 352, under the left edges of the groups.
      controls.push_back(MakeControl(kBoxes[i].id, Kind::kCheckBox,
                                     8 + static_cast<int32_t>(i) * 172, kBoxesTop, 168, kRow,
                                     kBoxes[i].text));
    }
    for (size_t i = 0; i < std::size(kSliderTexts); ++i) {
      const SliderText& s = kSliderTexts[i];
      const int32_t y = kSlidersTop + static_cast<int32_t>(i) * 28;
      controls.push_back(MakeControl(kStaticId, Kind::kLabel, 8, y + 2, 100, kRow, s.text));
      controls.push_back(MakeControl(s.slider, Kind::kSlider, 112, y, 340, kRow));
      controls.push_back(MakeControl(s.label, Kind::kLabel, 460, y + 2, 56, kRow));
    }
    AddOkCancel(this, width - 192, height - 28, "OK", "キャンセル");
    // Comes last, since it looks up each slider's label by id and those controls must already
    // exist.
    Sync();
  }

  void OnNotice(DialogControl& c, DialogNotice notice) override {
    using Slide = SettingsDialog::Slide;
    switch (c.kind) {
      case Kind::kRadio:
        // The button's own checked state isn't read: the click sets the model's field, and Sync
        // then checks the matching button and unchecks the rest.
        if (notice == DialogNotice::kClicked) model_->ClickRadio(c.id);
        break;
      case Kind::kCheckBox:
        // Here the control's state is the input, so it must be read before Sync writes over it.
        if (notice == DialogNotice::kClicked) model_->ClickCheckBox(c.id, c.checked);
        break;
      case Kind::kSlider:
        // Each movement, a drag in progress included, is applied through the model, so the volume
        // follows the thumb while it is held.
        if (notice == DialogNotice::kChanged) model_->MoveSlider(c.id, c.value, Slide::kMoved);
        if (notice == DialogNotice::kDragging) model_->MoveSlider(c.id, c.value, Slide::kDragged);
        if (notice == DialogNotice::kDragEnded) model_->MoveSlider(c.id, c.value, Slide::kEnded);
        break;
      case Kind::kButton:
        if (notice != DialogNotice::kClicked) break;
        // OK ends with 1 and Cancel with -1, the results RunSettingsDialog tells apart.
        if (c.id == platform::kDialogOk) End(model_->Ok());
        if (c.id == platform::kDialogCancel) End(model_->Cancel());
        break;
      default: break;
    }
    Sync();
  }

 private:
  // Every control shows what the model holds.
  void Sync() {
    for (DialogControl& c : controls) {
      if (c.kind == Kind::kRadio || c.kind == Kind::kCheckBox) c.checked = model_->IsChecked(c.id);
      if (c.kind == Kind::kSlider) c.value = model_->SliderPosition(c.id);
    }
    // Labels aren't matched by kind in the loop above, because the fixed captions are labels too.
    for (const SliderText& s : kSliderTexts) Find(s.label)->text = model_->SliderLabel(s.slider);
  }

  SettingsDialog* model_;
};

}  // namespace

int RunSettingsDialog(const ModalRunner& run, SettingsValues* values, VolumeSink* volumes) {
  // The model edits a copy, so *values stays untouched until OK.
  SettingsDialog model(*values, volumes);
  SettingsView view(&model);
  const std::optional<int> result = run(view);
  // An empty result, when the dialog wasn't shown, also differs from 1 and counts as a cancel.
  // Volumes sent to the sink meanwhile are not taken back here; that is left to the caller.
  if (result != 1) return -1;
  *values = model.values();
  return 1;
}

}  // namespace vesqua::app
