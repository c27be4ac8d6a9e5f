// A host without window or player: a virtual clock that starts at 0 and
// moves one frame period per frame, no input, dialogs that cannot be shown.
// The headless script runner uses it; tests derive from it.
#pragma once

#include <string>

#include "script/script_host.h"

namespace vesqua::script {

class HeadlessHost : public ScriptHost {
 public:
  static constexpr uint32_t kFramePeriodMs = 16;

  uint32_t MilliClock() override { return clock_ms_; }
  // The epoch 2000-01-01 00:00:00 (a Saturday) plus the virtual clock.
  LocalTime Now() override;
  InputSnapshot Input() override { return {}; }
  bool KeyHeld(int /*key_code*/) override { return false; }

  // On the main fiber the clock moves one frame period on; then the turn
  // goes to the other fibers (FiberYield).
  int WaitFrame() override;
  // Frames pass until the time is up; with no limit (0) only one frame
  // passes, since no input can ever end the wait.
  uint32_t WaitInputTime(uint32_t ms, int flags) override;

  int InputNum(const std::string&, int32_t, int32_t*) override { return kDialogUnavailable; }
  int InputStr(const std::string&, const std::string&, std::string*) override {
    return kDialogUnavailable;
  }

  int GetCursorIndex() override { return cursor_; }
  void SelectCursor(int index) override { cursor_ = index; }
  void MovePointer(int /*x*/, int /*y*/) override {}

  // Probes the host's files (engine path rules).
  bool DiskFileExists(const std::string& name) override;
  int ScreenWidth() override { return 800; }
  int ScreenHeight() override { return 600; }

  void EnableRollBackItem(bool enabled) override { roll_back_enabled_ = enabled; }
  void AddScriptHistory(const std::string& /*name*/) override {}
  // Opens through the platform (http, https and mailto only).
  bool OpenUrl(const std::string& url) override;
  // Writes the error box text to the debug output.
  void ReportThreadError(const base::ExceptionHandle& error) override;

  uint32_t clock_ms() const { return clock_ms_; }
  void set_clock_ms(uint32_t ms) { clock_ms_ = ms; }
  bool roll_back_enabled() const { return roll_back_enabled_; }

 protected:
  // Advances the clock by one frame period.
  void Tick() { clock_ms_ += kFramePeriodMs; }

 private:
  uint32_t clock_ms_ = 0;
  int cursor_ = 0;
  bool roll_back_enabled_ = false;
};

}  // namespace vesqua::script
