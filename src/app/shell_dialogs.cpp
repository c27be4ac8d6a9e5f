// The dialogs that are not there yet.
#include "app/shell_dialogs.h"

#include "app/context.h"
#include "app/game_window.h"

namespace vesqua::app {

// Each of these methods shows a box naming its dialog, and those with a result answer -1, which
// callers take as a cancel. CurrentDialogs chooses between this fallback and the dialogs set in
// the shell state.
int32_t ShellDialogs::SaveThroughDialog() {
  ShowDialogMissing("セーブ");
  return -1;
}

int32_t ShellDialogs::ChooseLoadSlot() {
  ShowDialogMissing("ロード");
  return -1;
}

int ShellDialogs::SettingsDialog(SettingsDialogValues*) {
  ShowDialogMissing("設定");
  return -1;
}

void ShellDialogs::VersionDialog() {
  ShowDialogMissing("バージョン情報");
}

void ShellDialogs::DebugDialog() {
  ShowDialogMissing("デバッグ");
}

int ShellDialogs::ChooseDriver(int, const graphics::DisplayDriverRecord*) {
  ShowDialogMissing("ドライバの選択");
  return -1;
}

ShellDialogs& CurrentDialogs() {
  ShellState& shell = Context().shell;
  // The fallback is a member of the shell state, so the reference is never null.
  return shell.dialogs ? *shell.dialogs : shell.missing_dialogs;
}

}  // namespace vesqua::app
