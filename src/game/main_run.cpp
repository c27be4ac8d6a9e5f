// The main script's run: histories in and out of the save file, compile,
// system variables, the run and its result.
#include "game/main_run.h"

#include <exception>
#include <string>

#include "base/exception_handle.h"
#include "base/utility.h"
#include "game/context.h"
#include "game/game_script.h"
#include "script/context.h"
#include "script/script_text.h"

namespace vesqua::game {
namespace {

constexpr int kScreenRestart = 0x10000;
// SYSTEM SCREEN's exit request.
constexpr int32_t kScreenRequest = 2;

void SetSystemVariables(int mode) {
  script::VariableMap& globals = script::Context().globals;
  globals.Clear();
  globals.SetInt("@_RUNMODE_", mode >= 2 ? 2 : mode == 1 ? 1 : 0);
  globals.SetInt("@_LOADFLAG_", 0);
  globals.SetInt("@_LOADNUMBER_", mode >= 2 ? mode - 2 : -1);
}

// Screen modes are 0..3; any other number gives mode 2 (800 x 600), so the
// result never reads as a load.
int ScreenRestart(int32_t mode) {
  return kScreenRestart + (mode >= 0 && mode <= 3 ? mode : 2);
}

}  // namespace

int RunMainScript(const char* file, int mode) {
  GameScript script;
  Options().ClearHistories();
  Saves().LoadGlobal();
  // A missing script and a compile error leave before the save file is
  // written.
  const std::string text = script::LoadScriptText(file);
  script.Compile(text, file);
  SetSystemVariables(mode);

  int result = 0;
  std::exception_ptr error;
  try {
    result = script.Run(nullptr);
  } catch (const base::ExceptionHandle&) {
    error = std::current_exception();
  }
  if (!Saves().SaveGlobal()) base::DebugPrintf("savedata.dat: the histories were not written\n");
  if (error) std::rethrow_exception(error);
  const script::ScriptContext& state = script::Context();
  if (result == 0 && state.exit_request == kScreenRequest) result = ScreenRestart(state.exit_value);
  return result;
}

}  // namespace vesqua::game
