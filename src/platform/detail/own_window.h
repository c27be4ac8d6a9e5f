// A small window of its own for a box or a dialog shown while no game
// window holds it: hidden until sized, drawn with the GUI, closed with it.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/detail/gui_host.h"

namespace vesqua::platform::detail {

class OwnWindow {
 public:
  OwnWindow() = default;
  ~OwnWindow();
  OwnWindow(const OwnWindow&) = delete;
  OwnWindow& operator=(const OwnWindow&) = delete;

  // Makes the hidden window with its caption (CP932) and a renderer;
  // false when either cannot be made.
  bool Open(const std::string& caption);
  // Takes the size, centred on the first display, and shows it on top.
  void Show(float width, float height);
  // Clears the window, draws one GUI frame and presents it.
  void Draw(GuiHost& gui);
  // Hands the GUI the events that arrive within 16 ms; closing this
  // window (or a quit) is the overlay's close request.
  void Pump(GuiHost& gui, GuiOverlay& overlay);

  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace vesqua::platform::detail
