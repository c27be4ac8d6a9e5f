// SYSTEM STATUS and HELP: the game window's menu items and title, the
// options MESSWAIT and the voice's bank and volume, the search path, the
// history test, a script's compile check, the help address and the version
// texts.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/archive/store.h"
#include "base/utility.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_script.h"
#include "platform/menu.h"
#include "platform/shell_open.h"
#include "script/command_table.h"
#include "script/script_text.h"
#include "script/symbol.h"
#include "script/text_script.h"

namespace vesqua::game {
namespace {

enum SystemWord : int { kStatus = 4, kHelp = 12 };

constexpr int32_t kSaveItem = 40010;
constexpr int32_t kLoadItem = 40011;
constexpr int32_t kVariablesItem = 40013;
constexpr int32_t kHelpItem = 40029;
constexpr size_t kGameSubmenu = 1;  // the second submenu holds save and load
constexpr size_t kHelpBytes = 1023;
constexpr size_t kVersionBytes = 255;
constexpr int32_t kVoiceBanks = 4;

// 0 takes the item out (its description kept); non-zero puts the last
// description back when the item is missing, before `before` when that is
// there, else at the end of the second submenu.
void ShowItem(platform::Menu& menu, int32_t command, int32_t shown,
              std::optional<platform::MenuItem>& saved, std::optional<int32_t> before) {
  const platform::MenuItem* item = menu.Find(command);
  if (shown == 0) {
    if (!item) return;
    saved = *item;
    menu.Remove(command);
    return;
  }
  if (item || !saved) return;
  if (before && menu.Find(*before)) {
    menu.InsertBefore(*before, *saved);
  } else {
    menu.AppendTo(kGameSubmenu, *saved);
  }
}

void StatusMenu(GameCommand& c, platform::Menu* menu) {
  SystemState& state = Context().system_state;
  int32_t v = 0;
  if (menu && c.GetParamInt("SAVEMENU", &v))
    ShowItem(*menu, kSaveItem, v, state.save_item, kLoadItem);
  if (menu && c.GetParamInt("LOADMENU", &v)) {
    ShowItem(*menu, kLoadItem, v, state.load_item, std::nullopt);
  }
  if (menu && c.GetParamInt("SAVE", &v)) menu->SetEnabled(kSaveItem, v != 0);
  if (menu && c.GetParamInt("LOAD", &v)) menu->SetEnabled(kLoadItem, v != 0);
}

void StatusOptions(GameCommand& c) {
  GameOptions& o = Options().Values();
  int32_t v = 0;
  if (c.GetParamInt("MESSWAIT", &v)) o.messwait_mode = v;
  if (c.GetParamInt("VOICEBANK", &v)) {
    if (v >= 0 && v < kVoiceBanks) {
      o.voice_bank = v;
    } else {
      base::DebugPrintf("SYSTEM STATUS: no sound bank %d\n", v);
    }
  }
  if (c.GetParamInt("VOICEVOLUME", &v)) o.voice_script_volume = std::clamp(v, 0, 255);
}

// HISTORY 1..4 tests history HISTORY - 1 for NAME; the answer is the
// statement's value and, with TARGET, that integer variable's.
void StatusHistory(GameCommand& c, script::ExprNode* argument) {
  const int32_t history = c.GetParamIntDefault("HISTORY", 0);
  if (history < 1 || history > 4) return;
  std::string name;
  if (!c.GetParamString("NAME", &name)) c.Fail("NAME パラメータを指定してください。");
  const int32_t answer = IsInHistory(history - 1, name);
  if (argument) argument->SetInt(answer);
  std::string target;
  if (c.GetParamString("TARGET", &target)) {
    const std::string upper = script::UpperName(target);
    c.SetIntVariable(script::ScriptCommand::NameRef{&upper, nullptr}, answer);
  }
}

// Compiles the file without running it; a compile error ends the game.
void StatusCheck(GameCommand& c) {
  std::string file;
  if (!c.GetParamString("CHECK", &file)) return;
  const std::string text = script::LoadScriptText(file.c_str());
  auto checked = std::make_unique<GameScript>();
  checked->SetDepth(c.Script()->Depth() + 1);
  checked->Compile(text, file.c_str());
}

script::ScriptCommand* Status(GameCommand& c, GameScene&, script::ExprNode* argument) {
  SystemServices& system = System();
  StatusMenu(c, system.WindowMenu());
  StatusOptions(c);
  std::string text;
  if (c.GetParamString("TITLE", &text)) system.SetWindowTitle(text);
  int32_t v = 0;
  if (platform::Menu* menu = system.WindowMenu(); menu && c.GetParamInt("DEBUG", &v)) {
    menu->SetChecked(kVariablesItem, v != 0);
  }
  if (c.GetParamString("PATH", &text)) base::ParseSearchPath(text.c_str());
  StatusHistory(c, argument);
  StatusCheck(c);
  return c.NextCommand();
}

// Only an address the desktop handler is allowed to open enables the item.
void SetHelp(const std::string& url) {
  SystemServices& system = System();
  std::string address = CutText(url, kHelpBytes);
  if (!address.empty() && !platform::IsShellOpenAddress(address)) {
    base::DebugPrintf("SYSTEM HELP: the address '%s' is not opened\n", address.c_str());
    address.clear();
  }
  system.SetHelpAddress(address);
  if (platform::Menu* menu = system.WindowMenu()) menu->SetEnabled(kHelpItem, !address.empty());
}

script::ScriptCommand* Help(GameCommand& c, GameScene&, script::ExprNode*) {
  std::string text;
  if (c.GetParamString("URL", &text)) SetHelp(text);
  VersionTexts& texts = Context().system_state.version;
  const std::pair<const char*, std::string*> fields[] = {
      {"SOFTNAME", &texts.soft_name}, {"VERSION", &texts.version}, {"COPYRIGHT", &texts.copyright}};
  bool changed = false;
  for (const auto& [name, field] : fields) {
    if (!c.GetParamString(name, &text)) continue;
    *field = CutText(text, kVersionBytes);
    changed = true;
  }
  if (changed) System().SetVersionTexts(texts);
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"SYSTEM STATUS", script::kCmdSystem, kStatus, Status},
    {"SYSTEM HELP", script::kCmdSystem, kHelp, Help},
};

}  // namespace

CommandFamily SystemStatusFamily() {
  return {"SYSTEM STATUS", kCommandRows, {}};
}

}  // namespace vesqua::game
