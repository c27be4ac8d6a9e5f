// CONFIG: the BGM, voice and sound switches as the statement's value.
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "script/command_table.h"

namespace vesqua::game {
namespace {

enum ConfigCheck : int { kCheckBgm = 0, kCheckVoice = 1, kCheckSound = 2 };

// As a plain statement it has no effect.
script::ScriptCommand* Config(GameCommand& c, GameScene&, script::ExprNode* argument) {
  const GameOptions& o = Options().Values();
  if (argument) {
    switch (c.sub_command) {
      case kCheckBgm: argument->SetInt(o.bgm_enabled); break;
      case kCheckVoice: argument->SetInt(o.voice_enabled); break;
      case kCheckSound: argument->SetInt(o.sound_enabled); break;
      default: break;
    }
  }
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"CONFIG CHECK_BGM_ENABLE", script::kCmdConfig, kCheckBgm, Config},
    {"CONFIG CHECK_VOICE_ENABLE", script::kCmdConfig, kCheckVoice, Config},
    {"CONFIG CHECK_SOUND_ENABLE", script::kCmdConfig, kCheckSound, Config},
};

}  // namespace

CommandFamily ConfigFamily() {
  return {"CONFIG", kCommandRows, {}};
}

}  // namespace vesqua::game
