// The script host of the game: the frame's clock, input and waits, local
// time, the cursor and pointer of the game window, the roll-back command,
// the script history, opening addresses and the box of a thread's error.
#pragma once

#include "app/frame_script_host.h"

namespace vesqua::app {

class GameScriptHost : public FrameScriptHost {
 public:
  // The local time (under the virtual clock the headless epoch and clock,
  // so a run repeats exactly).
  script::LocalTime Now() override;
  // The number and text dialogs over the game window.
  int InputNum(const std::string& title, int32_t initial, int32_t* value) override;
  int InputStr(const std::string& title, const std::string& initial, std::string* text) override;
  int GetCursorIndex() override;
  void SelectCursor(int index) override;
  void MovePointer(int x, int y) override;
  // Ctrl+Z rolls back only to a point the main fiber holds: a thread's
  // SUBSNAP leaves the command disabled.
  void EnableRollBackItem(bool enabled) override;
  void AddScriptHistory(const std::string& name) override;
  bool OpenUrl(const std::string& url) override;
  // The "Exception Error" box; the game goes on.
  void ReportThreadError(const base::ExceptionHandle& error) override;
  // Notes the globals for VESQUA_DUMP before the run clears them.
  void BeforeGlobalsCleared() override;
};

}  // namespace vesqua::app
