// Window events: what the game window reports (close requests, activation,
// typed text, the mouse, keys, paint requests, menu commands), one at a time
// in the order they happened, from an EventSource the frame step pumps.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace vesqua::platform {

enum class WindowEventKind : uint8_t {
  kCloseRequest,  // the player asked to close the window (close button, window menu)
  kActivate,      // the application came to the foreground (it has the input focus)
  kDeactivate,    // it went to the background
  kText,          // typed text: `text` holds one or more characters as CP932 bytes
  kMouseMove,     // the pointer moved to x, y; dx, dy the movement in window pixels
  kMouseDown,     // `button` went down at x, y
  kMouseUp,       // `button` went up at x, y
  kMouseWheel,    // the wheel turned by `wheel` notches with the pointer at x, y
  kExpose,        // the window's whole client area must be painted again
  kKeyDown,       // a key went down (`repeat`: the keyboard's own auto-repeat)
  kKeyUp,         // a key went up
  kCommand,       // a menu command: `command` holds its id
};

enum class MouseButton : uint8_t { kLeft, kRight, kMiddle };

// Modifier keys held with a key or mouse event (bits).
enum KeyModifier : uint32_t {
  kModShift = 1,
  kModControl = 2,
  kModAlt = 4,
};

// The key a player reads on the keyboard, following its layout: accelerators
// and dialogs go by these. Letters are 'A'..'Z' and digits '0'..'9'; other
// keys that have no value here are kKeyNone.
enum VirtualKey : int32_t {
  kKeyNone = 0,
  kKeyBackspace = 0x08,
  kKeyTab = 0x09,
  kKeyEnter = 0x0D,  // both Enter keys
  kKeyEscape = 0x1B,
  kKeySpace = 0x20,
  kKeyPageUp = 0x21,
  kKeyPageDown = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyInsert = 0x2D,
  kKeyDelete = 0x2E,
  kKeyF1 = 0x70,  // F1..F12 follow in order
  kKeyF10 = 0x79,
  kKeyF12 = 0x7B,
};

// One event. Only the fields its kind names carry a value.
struct WindowEvent {
  WindowEventKind kind = WindowEventKind::kExpose;
  // Pointer events: the position in game coordinates (pixels of the W x H
  // picture); a point on the menu bar or a letterbox margin lies outside
  // 0..W-1, 0..H-1.
  int32_t x = 0;
  int32_t y = 0;
  int32_t dx = 0;  // kMouseMove: movement in window pixels
  int32_t dy = 0;
  MouseButton button = MouseButton::kLeft;
  float wheel = 0;  // kMouseWheel: notches (fractions from touchpads), positive away from the user
  int32_t scancode = 0;  // key events: the host's scancode (SDL numbering; see KeyNumberOfScancode)
  int32_t key = kKeyNone;  // key events: the VirtualKey
  uint32_t modifiers = 0;  // key and mouse events: KeyModifier bits held
  bool repeat = false;     // kKeyDown
  int32_t command = 0;     // kCommand
  std::string text;        // kText: CP932

  static WindowEvent Of(WindowEventKind kind) {
    WindowEvent e;
    e.kind = kind;
    return e;
  }
  static WindowEvent Command(int32_t id) {
    WindowEvent e = Of(WindowEventKind::kCommand);
    e.command = id;
    return e;
  }
  static WindowEvent Key(WindowEventKind kind, int32_t key, uint32_t modifiers = 0,
                         int32_t scancode = 0) {
    WindowEvent e = Of(kind);
    e.key = key;
    e.modifiers = modifiers;
    e.scancode = scancode;
    return e;
  }
  static WindowEvent Text(std::string cp932) {
    WindowEvent e = Of(WindowEventKind::kText);
    e.text = std::move(cp932);
    return e;
  }
  static WindowEvent Mouse(WindowEventKind kind, int32_t x, int32_t y,
                           MouseButton button = MouseButton::kLeft) {
    WindowEvent e = Of(kind);
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
  }
};

// Sees every event a source hands out, before its taker does (the input
// latches key and button downs here, so that a press released within one
// frame still counts).
using WindowEventTap = std::function<void(const WindowEvent&)>;

// Where the window's events come from. Main thread only.
class EventSource {
 public:
  virtual ~EventSource() = default;

  // Takes the oldest pending event into *event; false (and *event
  // untouched) when none is pending.
  bool Poll(WindowEvent* event) { return Tapped(Next(event, 0), *event); }
  // As Poll, but waits up to `timeout_ms` for an event to arrive.
  bool Wait(WindowEvent* event, uint32_t timeout_ms) {
    return Tapped(Next(event, timeout_ms), *event);
  }
  // Installs the tap (empty removes it).
  void SetTap(WindowEventTap tap) { tap_ = std::move(tap); }

 protected:
  // The next event, waiting up to `timeout_ms` (0: not at all).
  virtual bool Next(WindowEvent* event, uint32_t timeout_ms) = 0;

 private:
  bool Tapped(bool got, const WindowEvent& event) {
    if (got && tap_) tap_(event);
    return got;
  }
  WindowEventTap tap_;
};

// A source fed by hand, for tests and for events made by the engine itself.
// Wait never blocks: with nothing queued it calls the idle handler once
// (which may Push) and then answers what is queued.
class QueueEventSource final : public EventSource {
 public:
  void Push(WindowEvent event);
  void SetIdle(std::function<void()> idle) { idle_ = std::move(idle); }
  size_t Pending() const;

 protected:
  bool Next(WindowEvent* event, uint32_t timeout_ms) override;

 private:
  bool Take(WindowEvent* event);

  std::deque<WindowEvent> queue_;
  std::function<void()> idle_;
};

}  // namespace vesqua::platform
