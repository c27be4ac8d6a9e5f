// The interpreter's own game statements and events: CALL with a source
// file, REFRESH, the sound part of the return to the roll-back point and
// the text of an included file.
#include <memory>
#include <optional>
#include <string>

#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_script.h"
#include "game/sound_banks.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_exception.h"
#include "script/script_text.h"
#include "script/symbol.h"

namespace vesqua::game {
namespace {

struct CallSourceParams {
  std::optional<std::string> src;    // SRC
  std::optional<std::string> label;  // LABEL upper-cased; none: from the first record
};

CallSourceParams ReadCallSource(GameCommand& c) {
  CallSourceParams p;
  std::string text;
  if (c.GetParamString("SRC", &text)) p.src = text;
  // The parser writes "*" when the statement names no label.
  if (c.GetParamString("LABEL", &text) && (text.empty() || text[0] != '*')) {
    p.label = script::UpperName(text);
  }
  return p;
}

// CALL: with SRC the file runs in an interpreter of its own one level
// deeper (no scene of its own); without, the language's CALL of a label.
script::ScriptCommand* CallSource(GameCommand& c, GameScene&, script::ExprNode* argument) {
  const CallSourceParams p = ReadCallSource(c);
  if (!p.src) return c.ScriptCommand::Execute(argument);
  const std::string text = script::LoadScriptText(p.src->c_str());
  auto called = std::make_unique<GameScript>();
  called->SetDepth(c.Script()->Depth() + 1);
  called->Compile(text, p.src->c_str());
  // The statement keeps its argument list; the frame only points at it.
  if (c.arguments) called->Frames().push_back(script::CallFrame{nullptr, c.arguments});
  const int result = called->Run(p.label ? p.label->c_str() : nullptr);
  const script::ScriptContext& state = script::Context();
  if (argument) argument->SetInt(state.exit_value);
  // An EXIT (or a screen request) ends the callers' chains up to the
  // outermost run.
  if (state.exit_request != 0) return nullptr;
  called.reset();
  if (result == 1) throw script::ScriptException{script::kRequestReset};
  if (result >= 2) throw script::ScriptException{script::kRequestLoad};
  return c.NextCommand();
}

// REFRESH: one frame passes.
script::ScriptCommand* Refresh(GameCommand& c, GameScene&, script::ExprNode*) {
  script::Host().WaitFrame();
  return c.NextCommand();
}

// Before a return to the roll-back point: the streaming channels stop and
// the sound banks forget what they played.
intptr_t RollBackSound(GameScript&, GameScene& scene, intptr_t, intptr_t) {
  StopAllSoundBanks();
  scene.ResetSoundBanks();
  return 1;
}

// INCLUDE asks for the file's text (a = its name); a missing file raises
// the script loader's error.
intptr_t IncludeText(GameScript&, GameScene&, intptr_t name, intptr_t) {
  auto text =
      std::make_unique<std::string>(script::LoadScriptText(reinterpret_cast<const char*>(name)));
  return reinterpret_cast<intptr_t>(text.release());
}

constexpr GameCommandRow kCommandRows[] = {
    {"CALL", script::kCmdCall, kAnySubCommand, CallSource},
    {"REFRESH", script::kCmdRefresh, kAnySubCommand, Refresh},
};

constexpr GameEventRow kEventRows[] = {
    {script::kEventRollBack, "roll back: sound banks", RollBackSound},
    {script::kEventIncludeText, "include text", IncludeText},
};

}  // namespace

CommandFamily CoreFamily() {
  return {"CORE", kCommandRows, kEventRows};
}

}  // namespace vesqua::game
