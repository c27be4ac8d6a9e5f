// The game's script host.
#include "app/game_script_host.h"

#include <ctime>

#include "app/context.h"
#include "app/dialogs/dialog_set.h"
#include "app/error_box.h"
#include "app/game_window.h"
#include "platform/shell_open.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/variable_dump.h"

namespace vesqua::app {

// Answers the script's requests through the shell context. Dialogs, cursor, pointer, roll-back,
// history and shell opening are passed on to the window, the game's command set or a free
// function, and a shell pointer is tested before use, so a request without a window or game does
// nothing. Local time comes from the system or, under the virtual clock, from the stepped clock
// through HeadlessHost.
script::LocalTime GameScriptHost::Now() {
  AppContext& app = Context();
  if (app.hooks.virtual_clock) {
    set_clock_ms(app.stepped_clock.Milliseconds());
    return HeadlessHost::Now();
  }
  const std::time_t t = std::time(nullptr);
  std::tm parts{};
  localtime_r(&t, &parts);
  // tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes year 2024,
  // month 1.
  return script::LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_wday,
                           parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

int GameScriptHost::InputNum(const std::string& title, int32_t initial, int32_t* value) {
  return GameInputNum(title, initial, value);
}

int GameScriptHost::InputStr(const std::string& title, const std::string& initial,
                             std::string* text) {
  return GameInputStr(title, initial, text);
}

int GameScriptHost::GetCursorIndex() {
  // The app:: is needed: inside the class the bare name finds this method, which would then call
  // itself.
  return app::GetCursorIndex();
}

void GameScriptHost::SelectCursor(int index) {
  app::SelectCursor(index);
}

void GameScriptHost::MovePointer(int x, int y) {
  GameWindow* window = Context().shell.window;
  if (window && window->Window()) window->Window()->MovePointer(x, y);
}

void GameScriptHost::EnableRollBackItem(bool enabled) {
  GameWindow* window = Context().shell.window;
  if (!window) return;
  const script::RollBackPoint& point = script::Context().subsnap;
  window->EnableRollBack(enabled && point.fiber == script::kNoFiber);
}

void GameScriptHost::AddScriptHistory(const std::string& name) {
  if (GameServices* game = Context().shell.game) game->AddScriptHistory(name);
}

bool GameScriptHost::OpenUrl(const std::string& url) {
  return platform::ShellOpen(url);
}

void GameScriptHost::ReportThreadError(const base::ExceptionHandle& error) {
  ShowExceptionBox(error, "Exception Error");
}

void GameScriptHost::BeforeGlobalsCleared() {
  ShellState& shell = Context().shell;
  // Formatted here because the values are gone once the globals are cleared.
  if (shell.dump) shell.last_globals = script::FormatVariableDump(script::Context().globals);
}

}  // namespace vesqua::app
