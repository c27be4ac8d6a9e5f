// The driver chooser's model and view.
#include "app/dialogs/driver_dialog.h"

#include "app/dialogs/dialog_view.h"

namespace vesqua::app {
namespace {

// Lets the player pick a display driver by its description. ShowDriverSelectDialog copies the
// descriptions into a DriverSelectDialog, puts a DriverView over it and runs the view. The view
// passes a combo choice on to the model, and OK or Cancel ends the dialog with the number the
// model answers.
constexpr int32_t kDriverCombo = 1000;

class DriverView final : public platform::DialogModel {
 public:
  explicit DriverView(DriverSelectDialog* model) : model_(model) {
    using Kind = platform::DialogControlKind;
    caption = "ドライバの選択";
    width = 380;
    height = 100;
    controls.push_back(MakeControl(kStaticId, Kind::kLabel, 8, 8, width - 16, 20,
                                   "このゲームで使用する DirectDraw のドライバを選択して下さい。"));
    controls.push_back(MakeControl(kDriverCombo, Kind::kCombo, 8, 36, width - 16, 24));
    controls.back().items = model->names();
    // An empty list has no item to mark, so the combo gets -1 whatever index the model holds.
    controls.back().selected = model->names().empty() ? -1 : model->selected();
    // OK spans 188 to 276 and Cancel 284 to 372, 8 pixels short of the right edge.
    AddOkCancel(this, width - 192, height - 28, "OK", "ｷｬﾝｾﾙ");
  }

  void OnNotice(platform::DialogControl& c, platform::DialogNotice notice) override {
    if (c.id == kDriverCombo && notice == platform::DialogNotice::kChanged) {
      model_->Select(c.selected);
      // Select ignores an index outside the list, so reading the choice back returns the combo to
      // the last valid one.
      c.selected = model_->names().empty() ? -1 : model_->selected();
    }
    if (notice != platform::DialogNotice::kClicked) return;
    if (c.id == platform::kDialogOk) End(model_->Ok());
    if (c.id == platform::kDialogCancel) End(model_->Cancel());
  }

  std::string LogText() const override {
    std::string text = Find(kStaticId)->text;
    for (const std::string& name : model_->names()) text += "\n" + name;
    return text;
  }

 private:
  DriverSelectDialog* model_;
};

}  // namespace

void DriverSelectDialog::Select(int index) {
  if (index >= 0 && index < static_cast<int>(names_.size())) selected_ = index;
}

int ShowDriverSelectDialog(int count, const graphics::DisplayDriverRecord* drivers,
                           int (*run)(platform::DialogModel&)) {
  std::vector<std::string> names;
  // A null array or a count of zero or less gives an empty list.
  for (int i = 0; i < count && drivers; ++i) names.push_back(drivers[i].description);
  DriverSelectDialog model(std::move(names));
  DriverView view(&model);
  // View and model live on this stack, so a given run must not return before the dialog has ended.
  return run ? run(view) : platform::RunDialogInOwnWindow(view);
}

}  // namespace vesqua::app
