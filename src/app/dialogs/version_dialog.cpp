// The version dialog's text and its view.
#include "app/dialogs/version_dialog.h"

namespace vesqua::app {
namespace {

// Builds the version text and shows it in a dialog with a single label. ShowVersionDialog joins
// the game's texts with those of EngineVersion through VersionText, then runs a VersionView on the
// result. The view lives only for that call, and whatever the runner answers is ignored.
constexpr int32_t kVersionTextId = 1030;

class VersionView final : public platform::DialogModel {
 public:
  explicit VersionView(std::string text) {
    caption = "バージョン情報";
    width = 360;
    height = 156;
    controls.push_back(MakeControl(kVersionTextId, platform::DialogControlKind::kLabel, 12, 8,
                                   width - 24, height - 48, std::move(text)));
    AddOkCancel(this, width - 96, height - 28, "OK", nullptr);
  }
  // The constructor moves the text into the label, so it is read back from there; the label must
  // stay in controls under this id.
  std::string LogText() const override { return Find(kVersionTextId)->text; }
};

}  // namespace

std::optional<ExecutableVersion> EngineVersion() {
  return ExecutableVersion{"vesqua", "0.1.0", "Copyright (C) the vesqua developers"};
}

std::string VersionText(const GameVersionTexts& game,
                        const std::optional<ExecutableVersion>& executable) {
  if (!executable) return "バージョン情報";
  return game.soft_name + "\r\n" + game.version + "\r\n" + game.copyright + "\r\n\r\n" +
         executable->product_name + " Version " + executable->product_version + "\r\n" +
         executable->legal_copyright + "\r\n";
}

void ShowVersionDialog(const ModalRunner& run, const GameVersionTexts& game) {
  VersionView view(VersionText(game, EngineVersion()));
  run(view);
}

}  // namespace vesqua::app
