// GameLoop and LoadSystemSounds.
#include "app/game_loop.h"

#include <exception>

#include "app/context.h"
#include "app/fps_task.h"
#include "app/game_link.h"
#include "app/game_window.h"
#include "base/archive/store.h"
#include "base/utility.h"
#include "platform/debug_out.h"
#include "platform/host_file.h"
#include "scene/scene_context.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/script_flags.h"
#include "script/snapshot.h"
#include "script/symbol.h"
#include "script/variable_dump.h"
#include "sound/sound_system.h"

namespace vesqua::app {
namespace {

// Runs the main script over and over, each result becoming the mode of the next run: 0 is the
// first start, 1 a reset, 2 + n a load of number n. A result of 0 or less ends the loop, and so
// does one from kRestartResult up, which also leaves a screen mode behind. GameLoop prepares
// sounds and skin before the runs; afterwards it writes the dump and cleans up, even when a run
// threw.
void StartLine(int r) {
  if (r == 0) {
    base::DebugPrintf("Initial Start\n");
  } else if (r == 1) {
    base::DebugPrintf("Reset Start\n");
  } else {
    base::DebugPrintf("Load Start (number=%d)\n", r - 2);
  }
}

// VESQUA_DUMP: the globals as the last run left them (its end noted them
// before they were cleared; a run an error ended left them in place).
void WriteDump() {
  ShellState& shell = Context().shell;
  if (!shell.dump) return;
  const std::string text = shell.last_globals
                               ? *shell.last_globals
                               : script::FormatVariableDump(script::Context().globals);
  platform::File file = platform::File::OpenHost(*shell.dump, platform::FileMode::kWrite);
  // Closing counts as part of the write, so an error that shows only there is reported too. A
  // failed dump is reported and does not stop the clean-up that follows.
  if (!file.IsOpen() || file.Write(text.data(), text.size()) != text.size() || !file.Close()) {
    platform::DebugOut("VESQUA_DUMP: cannot write " + *shell.dump + "\n");
  }
}

// Runs the main script until the game ends; answers nothing, sets the
// restart mode.
void RunGames(GameServices& game) {
  ShellState& shell = Context().shell;
  const char* file = shell.screen.launcher ? "_start0.txt" : "_start.txt";
  int r = 0;
  for (;;) {
    StartLine(r);
    script::ClearScriptFlags();
    SelectCursor(0);
    script::FiberInit();
    // Emptied before each run: if this one ends in an error, the dump must not show the globals of
    // the run before it.
    shell.last_globals.reset();
    r = game.RunMainScript(file, r);
    // Reached only when the script returns normally. After an exception these steps are skipped,
    // and GameLoop stops the sound banks itself.
    game.EndMousePath();
    game.StopAllSoundBanks();
    script::FreeSymbolTables();
    if (r >= kRestartResult) {
      // A result of kRestartResult + 2 leaves restart mode 2.
      shell.restart_mode = r - kRestartResult;
      return;
    }
    if (r <= 0) return;  // 1 reset and 2 + n load go on
  }
}

}  // namespace

void LoadSystemSounds() {
  const ShellState& shell = Context().shell;
  if (!sound::IsSoundEnabled() || shell.stores.system_missing || !shell.stores.system) return;
  const char* names[2] = {"SUBMIT.WAV", "CANCEL.WAV"};
  for (int slot = 0; slot < 2; ++slot) {
    base::Block bytes = base::LoadArchiveEntry(shell.stores.system.get(), names[slot]);
    sound::StoreStaticSound(slot, bytes.data(), bytes.size());
  }
}

void GameLoop() {
  AppContext& app = Context();
  ShellState& shell = app.shell;
  // Stands in when the shell has no game services set. It lives as long as this function, so the
  // reference below stays valid throughout.
  GameLink fallback;
  GameServices& game = shell.game ? *shell.game : fallback;
  LoadSystemSounds();
  if (app.settings.debug) StartFpsTask();
  scene::Context().skin = game.LoadSkin(shell.stores.system.get());
  if (shell.window) shell.window->GrayGameItems();
  std::exception_ptr held;
  try {
    RunGames(game);
  } catch (...) {
    // Held back so that the clean-up below runs on both paths; it is thrown again at the very end.
    held = std::current_exception();
  }
  WriteDump();
  script::ClearSnap();
  game.StopAllSoundBanks();
  scene::Context().skin = nullptr;
  if (held) std::rethrow_exception(held);
}

}  // namespace vesqua::app
