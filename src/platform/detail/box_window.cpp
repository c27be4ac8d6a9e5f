// The message box's own window: sized to the box after its first frame,
// centred on the desktop, closed with the box.
#include "platform/detail/box_window.h"

#include <cmath>

#include "platform/box_hooks.h"
#include "platform/detail/box_overlay.h"
#include "platform/detail/gui_host.h"
#include "platform/detail/sdl_window.h"
#include "platform/text_codec.h"

namespace vesqua::platform::detail {
namespace {

struct BoxWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~BoxWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

void Draw(SDL_Renderer* renderer, GuiHost& gui) {
  SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
  SDL_RenderClear(renderer);
  gui.Frame(nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

}  // namespace

std::optional<MessageBoxAnswer> ShowBoxInOwnWindow(const MessageBoxRequest& request) {
  SdlVideo video;
  if (!video.ok()) return std::nullopt;
  BoxWindow box;
  box.window = SDL_CreateWindow(Cp932ToUtf8(request.caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, 320, 120, SDL_WINDOW_HIDDEN);
  if (!box.window) return std::nullopt;
  box.renderer = SDL_CreateRenderer(box.window, -1, 0);
  if (!box.renderer) box.renderer = SDL_CreateRenderer(box.window, -1, SDL_RENDERER_SOFTWARE);
  if (!box.renderer) return std::nullopt;
  const uint32_t id = SDL_GetWindowID(box.window);
  std::optional<MessageBoxAnswer> answer;
  {
    GuiHost gui(box.renderer);
    BoxOverlay overlay(&gui, request, true, Hooks().Scripted());
    gui.PushOverlay(&overlay);
    for (bool shown = false;;) {
      Draw(box.renderer, gui);
      if (!shown && overlay.Seen()) {
        // The first frames measured the box: the window takes its size.
        SDL_SetWindowSize(box.window, static_cast<int>(std::ceil(overlay.width())),
                          static_cast<int>(std::ceil(overlay.height())));
        SDL_SetWindowPosition(box.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_ShowWindow(box.window);
        SDL_RaiseWindow(box.window);
        Draw(box.renderer, gui);
        shown = true;
      }
      overlay.AfterFrame();
      if (overlay.Done()) break;
      SDL_Event e;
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
    gui.PopOverlay();
    answer = overlay.Answer();
  }
  return answer;
}

}  // namespace vesqua::platform::detail
