// The window behind the frame.
#include "app/window_frame.h"

#include "app/context.h"
#include "platform/text_codec.h"

namespace vesqua::app {

void WindowFrame::Present() {
  platform::WindowCanvas& canvas = window_->Canvas();
  const uint64_t messages = Context().frame.messages;
  const uint32_t now = AppClock().Milliseconds();
  // While the menu bar or a dialog holds the mouse, every frame is shown:
  // the GUI sees its clicks only in a present, and a click that closed a
  // menu must not leave the game's next click to the menu.
  if (presented_ && canvas.Dirty().Empty() && messages == messages_ &&
      now - present_ms_ < kIdlePresentMs && !window_->GuiWantsMouse()) {
    return;
  }
  canvas.Present();
  presented_ = true;
  messages_ = messages;
  present_ms_ = now;
}

bool WindowFrame::SaveCanvas(const std::string& host_path) {
  return window_->Canvas().SavePng(platform::Utf8ToCp932(host_path));
}

DInputParams InputParamsFor(platform::Window* window) {
  DInputParams params;
  params.window.window = window->NativeHandle();
  params.device = params.window.window ? "sdl" : "null";
  params.window.to_game = [window](int32_t wx, int32_t wy, int32_t* gx, int32_t* gy) {
    window->ToGame(wx, wy, gx, gy);
  };
  params.window.gui_has_mouse = [window] { return window->GuiWantsMouse(); };
  return params;
}

}  // namespace vesqua::app
