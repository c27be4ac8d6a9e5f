// The small window of a box or dialog of its own.
#include "platform/detail/own_window.h"

#include <cmath>

#include "platform/text_codec.h"

namespace vesqua::platform::detail {

// The renderer draws into the window, so it goes first. The null checks cover an Open that was
// never called or failed halfway.
OwnWindow::~OwnWindow() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool OwnWindow::Open(const std::string& caption) {
  // 320 x 120 only holds until Show sets the measured size.
  window_ = SDL_CreateWindow(Cp932ToUtf8(caption).c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                             SDL_WINDOWPOS_CENTERED_DISPLAY(0), 320, 120, SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // When no default renderer can be made, SDL's software one is tried before giving up.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  return renderer_ != nullptr;
}

void OwnWindow::Show(float width, float height) {
  // Rounding up keeps a fractional last pixel: 200.2 becomes 201. The size is set before the
  // position so that centring uses the new size.
  SDL_SetWindowSize(window_, static_cast<int>(std::ceil(width)),
                    static_cast<int>(std::ceil(height)));
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(0));
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

void OwnWindow::Draw(GuiHost& gui) {
  SDL_SetRenderDrawColor(renderer_, 240, 240, 240, 255);
  SDL_RenderClear(renderer_);
  gui.Frame(nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void OwnWindow::Pump(GuiHost& gui, GuiOverlay& overlay) {
  const uint32_t id = SDL_GetWindowID(window_);
  SDL_Event e;
  // Only the first event is waited for; the rest are polled, so a busy queue is emptied without
  // further delay.
  int got = SDL_WaitEventTimeout(&e, 16);
  while (got) {
    gui.ProcessEvent(e);
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.windowID == id &&
                               e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      overlay.CloseRequested();
    }
    got = SDL_PollEvent(&e);
  }
}

}  // namespace vesqua::platform::detail
