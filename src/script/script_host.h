// What the interpreter needs from outside the language: clock, local time,
// input, frame and input waits, input dialogs, cursor, pointer, disk probe,
// the roll-back menu item, the script history, opening addresses and
// reporting thread errors. The application shell provides the real host;
// HeadlessHost (headless_host.h) runs scripts without a window.
#pragma once

#include <cstdint>
#include <string>

namespace vesqua::base {
struct ExceptionHandle;
}

namespace vesqua::script {

// Input bits of the held, pressed and repeat words.
enum : uint32_t {
  kInputMouseLeft = 0x1000,
  kInputMouseRight = 0x2000,
  kInputMouseMiddle = 0x4000,
};

// The input state of the current frame.
struct InputSnapshot {
  int32_t mouse_x = 0;  // client coordinates
  int32_t mouse_y = 0;
  int32_t mouse_z = 0;  // wheel
  uint32_t held = 0;
  uint32_t pressed = 0;  // new presses of this frame
  uint32_t repeat = 0;   // auto-repeat bits
};

// Local date and time as GETTIME reports it.
struct LocalTime {
  int year = 0;
  int month = 0;    // 1..12
  int day = 0;      // 1..31
  int weekday = 0;  // 0 Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Answers of the input dialogs.
enum DialogResult : int {
  kDialogOk = 0,
  kDialogCancelled = 1,
  kDialogUnavailable = 2,  // the dialog could not be shown
};

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  // Milliseconds since the system started; wraps at 2^32.
  virtual uint32_t MilliClock() = 0;
  virtual LocalTime Now() = 0;
  virtual InputSnapshot Input() = 0;
  // True while the key with this DirectInput code is held.
  virtual bool KeyHeld(int key_code) = 0;
  // True when that key auto-repeats in this frame (its press included).
  virtual bool KeyRepeat(int /*key_code*/) { return false; }

  // Lets one frame pass: on the main fiber the frame runs, then the turn
  // goes to the other script fibers (FiberYield). Answers FiberYield's
  // value. May throw ScriptException (a pending request, a kill) and
  // ExceptionHandle type 1 (the player quit).
  virtual int WaitFrame() = 0;
  // Waits up to `ms` milliseconds (0: no limit) frame by frame; flags 1
  // end on a new click, OK or cancel press, 2 while a skip key is held.
  // Answers the bits that ended the wait, 0 when the time ran out. Throws
  // as WaitFrame.
  virtual uint32_t WaitInputTime(uint32_t ms, int flags) = 0;

  // The number dialog: kDialogOk with the typed number in *value.
  virtual int InputNum(const std::string& title, int32_t initial, int32_t* value) = 0;
  // The text dialog: kDialogOk with the typed text (CP932) in *text.
  virtual int InputStr(const std::string& title, const std::string& initial, std::string* text) = 0;

  // Index of the current mouse cursor (0..31).
  virtual int GetCursorIndex() = 0;
  // Shows cursor 0..31.
  virtual void SelectCursor(int index) = 0;
  // Moves the system pointer to a point of the game window's client area.
  virtual void MovePointer(int x, int y) = 0;

  // True when a file of this name (an engine path) opens on disk.
  virtual bool DiskFileExists(const std::string& name) = 0;
  // Size of the current screen mode.
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;

  // The roll-back menu item: enabled exactly while a roll-back point is held.
  virtual void EnableRollBackItem(bool enabled) = 0;
  // Adds a script file's name to the script history.
  virtual void AddScriptHistory(const std::string& name) = 0;
  // Opens an http, https or mailto address (CP932) with the desktop's
  // handler; false when refused or when it could not be started.
  virtual bool OpenUrl(const std::string& url) = 0;
  // An error ended a script thread (its procedure shows it; the game goes on).
  virtual void ReportThreadError(const base::ExceptionHandle& error) = 0;
  // The outermost run has ended and its threads are gone: the global
  // variables are about to be cleared.
  virtual void BeforeGlobalsCleared() {}
};

}  // namespace vesqua::script
