// HISTORY: empties one of the four history lists or adds a name to it.
#include <string>
#include <vector>

#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "script/command_table.h"

namespace vesqua::game {
namespace {

// PICT, BGM and SCRIPT keep the name's title; TEXT keeps STR as it is.
// CLEAR wins: STR is then not read.
script::ScriptCommand* History(GameCommand& c, GameScene&, script::ExprNode*) {
  OptionsHistories& options = Options();
  std::vector<std::string>* list = options.Histories().List(c.sub_command);
  if (!list) return c.NextCommand();
  if (c.GetParamIntDefault("CLEAR", 0) != 0) {
    list->clear();
    return c.NextCommand();
  }
  std::string name;
  if (!c.GetParamString("STR", &name)) return c.NextCommand();
  switch (c.sub_command) {
    case kPictureHistory: options.AddPictureHistory(name); break;
    case kBgmHistory: options.AddBgmHistory(name); break;
    case kScriptHistory: options.AddScriptHistory(name); break;
    default: AddUniqueName(*list, name); break;
  }
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"HISTORY PICT", script::kCmdHistory, kPictureHistory, History},
    {"HISTORY BGM", script::kCmdHistory, kBgmHistory, History},
    {"HISTORY SCRIPT", script::kCmdHistory, kScriptHistory, History},
    {"HISTORY TEXT", script::kCmdHistory, kTextHistory, History},
};

}  // namespace

CommandFamily HistoryFamily() {
  return {"HISTORY", kCommandRows, {}};
}

}  // namespace vesqua::game
