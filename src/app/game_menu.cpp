// The menu model and the accelerator table.
#include "app/game_menu.h"

namespace vesqua::app {

using platform::MenuItem;

// Builds the menu bar and maps key presses to the same command ids, so that a menu item and its
// key can share one handler. Alt+Enter gives the id of an item in the first menu, while F10 and
// Ctrl+Z give ids that no item carries. The ids start at 40000, which leaves 0 free to mean no
// command.
platform::Menu MakeGameMenu(bool debug) {
  platform::Menu menu({
      MenuItem::Popup("システム", {MenuItem::Command("設定(&C)", kCmdSettings),
                                   MenuItem::Command("画面モード切り替え(&S)", kCmdFullscreen),
                                   MenuItem::Separator(), MenuItem::Command("終了(&X)", kCmdExit)}),
      MenuItem::Popup("シナリオ",
                      {MenuItem::Command("最初から始める(&X)", kCmdRestart), MenuItem::Separator(),
                       MenuItem::Command("セーブする(&S)", kCmdSave),
                       MenuItem::Command("ロードする(&L)", kCmdLoad)}),
      MenuItem::Popup("デバッグ", {MenuItem::Command("変数表示", kCmdVariables),
                                   MenuItem::Command("変数のセーブ", kCmdSaveVariables),
                                   MenuItem::Command("PICバンクをBMPで出力", kCmdPicBanks)}),
      MenuItem::Popup("ヘルプ", {MenuItem::Command("ヘルプ", kCmdHelp), MenuItem::Separator(),
                                 MenuItem::Command("バージョン情報", kCmdVersion)}),
  });
  // Positions count from 0, so 2 is the debug menu. A menu put in before it would shift this
  // index.
  if (!debug) menu.RemoveTop(2);
  return menu;
}

int32_t AcceleratorCommand(const platform::WindowEvent& e) {
  using platform::WindowEventKind;
  if (e.kind != WindowEventKind::kKeyDown || e.repeat) return 0;
  // Other modifier bits are masked out and cannot block a key. The three kept must match exactly:
  // Ctrl+Shift+Z gives 0.
  const uint32_t mods =
      e.modifiers & (platform::kModShift | platform::kModControl | platform::kModAlt);
  if (e.key == platform::kKeyF10 && mods == 0) return kCmdF10;
  if (e.key == platform::kKeyEnter && mods == platform::kModAlt) return kCmdFullscreen;
  if (e.key == 'Z' && mods == platform::kModControl) return kCmdRollBack;
  return 0;
}

}  // namespace vesqua::app
