// The game window: the canvas the player sees, the events it reports, the
// display it lives on, its menu bar, dialogs, cursor and title. Backends:
// "sdl" (a real window; SDL's dummy video driver runs it headless) and
// "null" (no window at all: the canvas, scripted dialogs and a display with
// the usual modes, for tests and captures).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dialog.h"
#include "platform/display_backend.h"
#include "platform/int_rect.h"
#include "platform/window_canvas.h"
#include "platform/window_events.h"

namespace vesqua::platform {

class Clock;
class Cursor;
class Menu;

struct WindowParams {
  std::string title;    // CP932
  int32_t width = 800;  // the game picture
  int32_t height = 600;
  // Times cursor animations; null: the host clock.
  Clock* clock = nullptr;
  // The menu bar (see Window::SetMenu); null: none.
  Menu* menu = nullptr;
};

// What presenting has cost so far (for tests and benchmarks).
struct PresentStats {
  uint64_t presents = 0;
  uint64_t uploaded_pixels = 0;  // canvas pixels sent to the screen
  IntRect last_upload;           // the last non-empty upload
};

class Window {
 public:
  virtual ~Window() = default;

  virtual WindowCanvas& Canvas() = 0;
  virtual EventSource& Events() = 0;
  // The display the device drives; it belongs to the window.
  virtual DisplayBackend& Display() = 0;
  virtual DialogHost& Dialogs() = 0;

  virtual void SetTitle(std::string_view cp932) = 0;
  // The menu drawn as the menu bar (null: none). The caller keeps it alive
  // while it is set; changes show at the next present.
  virtual void SetMenu(Menu* menu) = 0;
  // The cursor shown over the window (null: the arrow). Not owned; it must
  // stay alive while set. Animated cursors step at each present.
  virtual void SetCursor(const Cursor* cursor) = 0;

  // Maps a point of the window (pixels from the top left of its inside,
  // menu bar included) to game coordinates.
  virtual void ToGame(int32_t wx, int32_t wy, int32_t* gx, int32_t* gy) const = 0;
  // True while the menu bar or a dialog holds the mouse (clicks are theirs).
  virtual bool GuiWantsMouse() const = 0;
  // Moves the system pointer to a point of the game picture (game
  // coordinates); nothing when the window does not have the pointer's
  // place to give (no screen).
  virtual void MovePointer(int32_t gx, int32_t gy) = 0;
  // Shows typed text at a game rectangle: the input method places its
  // candidate window there.
  virtual void SetTextInputRect(const IntRect& game_rect) = 0;

  // Full screen (desktop size, the picture scaled to fit) or a window.
  virtual bool Fullscreen() const = 0;
  // The window's outer rectangle (frame included) and the desktop's, in
  // screen coordinates.
  virtual IntRect OuterRect() const = 0;
  virtual IntRect DesktopRect() const = 0;
  // The host window (SDL_Window*) for the platform's own input; null for
  // the null window.
  virtual void* NativeHandle() const = 0;

  virtual PresentStats Stats() const = 0;
};

// Makes a window by backend name ("sdl" or "null"). kDisplayOk, or
// kDisplayNoVideo when the video system cannot start or the name is unknown.
int32_t CreateWindow(std::string_view backend, const WindowParams& params,
                     std::unique_ptr<Window>* out);

// Starts building the font of menus, boxes and dialogs (every character
// CP932 has) on a thread of its own, so that start-up goes on meanwhile;
// the first window or box waits for it. Main thread, after InitFonts and
// before any window or box exists; later calls do nothing.
void PrepareWindowFonts();

}  // namespace vesqua::platform
