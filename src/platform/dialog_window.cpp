// A dialog in a small window of its own: sized to the dialog, centred on
// the first display, closed with the dialog.
#include <cmath>

#include "platform/box_hooks.h"
#include "platform/detail/dialog_answers.h"
#include "platform/detail/dialog_overlay.h"
#include "platform/detail/gui_host.h"
#include "platform/detail/sdl_window.h"
#include "platform/dialog.h"
#include "platform/text_codec.h"

namespace vesqua::platform {
namespace {

struct OwnWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~OwnWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
  bool Open(const std::string& caption) {
    window = SDL_CreateWindow(Cp932ToUtf8(caption).c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(0), 320, 120, SDL_WINDOW_HIDDEN);
    if (!window) return false;
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer != nullptr;
  }
};

void Draw(SDL_Renderer* renderer, detail::GuiHost& gui) {
  SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
  SDL_RenderClear(renderer);
  gui.Frame(nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// Runs the opened model in the window until it ends (one frame when the
// answers are scripted).
void RunInWindow(OwnWindow& own, DialogModel& model, bool scripted) {
  const uint32_t id = SDL_GetWindowID(own.window);
  detail::GuiHost gui(own.renderer);
  detail::DialogOverlay overlay(&gui, &model, true);
  gui.PushOverlay(&overlay);
  gui.Select();
  SDL_SetWindowSize(own.window, static_cast<int>(std::ceil(overlay.OuterWidth())),
                    static_cast<int>(std::ceil(overlay.OuterHeight())));
  SDL_SetWindowPosition(own.window, SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(0));
  SDL_ShowWindow(own.window);
  SDL_RaiseWindow(own.window);
  for (;;) {
    Draw(own.renderer, gui);
    if (scripted) {
      if (overlay.drawn >= 1) break;
      continue;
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
}

}  // namespace

int RunDialogInOwnWindow(DialogModel& model) {
  model.OnOpen();
  const bool scripted = Hooks().Scripted();
  detail::SdlVideo video;
  OwnWindow own;
  if (!video.ok() || !own.Open(model.caption)) return detail::AnswerDialog(model);
  RunInWindow(own, model, scripted);
  if (scripted) return detail::AnswerDialog(model);
  detail::LogDialog(model, model.Result() >= 0 ? "ok" : "cancel");
  return model.Result();
}

}  // namespace vesqua::platform
