// The game window's menu bar (its three top-level menus and a fourth for
// debugging) and the keys that stand for menu commands.
#pragma once

#include <cstdint>

#include "platform/menu.h"
#include "platform/window_events.h"

namespace vesqua::app {

// Command ids of the menu and the keys.
enum MenuCommand : int32_t {
  kCmdExit = 40000,           // 終了
  kCmdFullscreen = 40001,     // 画面モード切り替え, Alt+Enter
  kCmdF10 = 40002,            // F10: nothing
  kCmdRestart = 40003,        // 最初から始める
  kCmdSave = 40010,           // セーブする
  kCmdLoad = 40011,           // ロードする
  kCmdRollBack = 40012,       // Ctrl+Z (no menu item)
  kCmdVariables = 40013,      // 変数表示
  kCmdSaveVariables = 40026,  // 変数のセーブ
  kCmdCursor = 40028,         // SelectCursor
  kCmdHelp = 40029,           // ヘルプ
  kCmdVersion = 40030,        // バージョン情報
  kCmdSettings = 40031,       // 設定
  kCmdPicBanks = 40033,       // PICバンクをBMPで出力: nothing
};

// The menu: システム, シナリオ, デバッグ (only with `debug`), ヘルプ.
platform::Menu MakeGameMenu(bool debug);

// The command a key press stands for: F10 40002, Alt+Enter 40001, Ctrl+Z
// 40012; 0 for any other event (and for the keyboard's own repeats).
int32_t AcceleratorCommand(const platform::WindowEvent& event);

}  // namespace vesqua::app
