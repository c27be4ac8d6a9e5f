// The game's interpreter: its records, its runs and its event hook.
#include "game/game_script.h"

#include "base/rect.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/sound_banks.h"
#include "scene/screen_root.h"
#include "script/script_exception.h"

namespace vesqua::game {
namespace {

// Stops the banks' channels and tears the outermost run's scene down
// however the run is left.
class OutermostScene {
 public:
  OutermostScene() {
    GameContext& game = Context();
    Options().Values().ResetForRun();
    scene::ScreenRootBase* screen = game.screen_root;
    const base::Rect area = screen ? screen->ScreenBounds() : base::Rect();
    game.scene.Build(screen, area.right - area.left, area.bottom - area.top, Options().Values());
  }
  ~OutermostScene() {
    StopAllSoundBanks();
    Context().scene.Teardown();
  }
  OutermostScene(const OutermostScene&) = delete;
  OutermostScene& operator=(const OutermostScene&) = delete;
};

}  // namespace

script::ScriptCommand* GameScript::CreateCommand() {
  return new GameCommand(this, Line());
}

int GameScript::Run(const char* label) {
  std::optional<OutermostScene> scene;
  if (Depth() == 0) scene.emplace();
  switch (TextScript::Run(label)) {
    case script::kRunEnded: return 0;
    case script::kRunReset: return 1;
    case script::kRunLoad: return 2 + Saves().PendingLoadSlot();
    default: return 0;
  }
}

int GameScript::RunWithInit(const char* label) {
  const int result = TextScript::RunWithInit(label);
  return result == script::kRunReset || result == script::kRunLoad ? 1 : 0;
}

int GameScript::Call(const char* label, script::ExprNode* argument) {
  const int result = TextScript::Call(label, argument);
  return result >= 0 && result <= 2 ? result : 0;
}

intptr_t GameScript::OnEvent(int code, intptr_t arg1, intptr_t arg2) {
  intptr_t answer = 0;
  for (const GameEventRow* row : ActiveDispatch().Events(code)) {
    const intptr_t result = row->handler(*this, Context().scene, arg1, arg2);
    if (!answer) answer = result;
  }
  return answer;
}

int GameScript::CallWithArgs(const char* label, script::ParamEntry* arguments,
                             script::ExprNode* argument) {
  // The language's CallWithArgs frees the arguments however the call ends;
  // the requests it caught are raised again only after that.
  const int result = TextScript::CallWithArgs(label, arguments, argument);
  if (result == script::kRunReset) throw script::ScriptException{script::kRequestReset};
  if (result >= script::kRunLoad) throw script::ScriptException{script::kRequestLoad};
  return 0;
}

}  // namespace vesqua::game
