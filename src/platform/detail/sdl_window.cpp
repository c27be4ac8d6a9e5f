// The SDL game window: creation, layout of the picture and the menu bar,
// presenting, full screen, cursor and title.
#include "platform/detail/sdl_window.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/detail/gui_host.h"
#include "platform/detail/gui_state.h"
#include "platform/menu.h"
#include "platform/text_codec.h"

namespace vesqua::platform::detail {

SdlVideo::SdlVideo() {
  // Ctrl+C ends the program as usual; closing the window is a request the
  // game answers, never an SDL quit of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The input method shows the text being composed in its own window.
  SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
  ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

SdlVideo::~SdlVideo() {
  if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlWindow::SdlWindow(const WindowParams& params)
    : clock_(params.clock ? params.clock : &HostClock()),
      canvas_(params.width, params.height),
      events_(this),
      display_(this) {
  if (!video_.ok()) return;
  window_ = SDL_CreateWindow(Cp932ToUtf8(params.title).c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, canvas_.Width(), canvas_.Height(),
                             SDL_WINDOW_HIDDEN);
  if (!window_) return;
  window_id_ = SDL_GetWindowID(window_);
  // No vsync: the engine paces its frames itself.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return;
  // B, G, R, X in memory: the canvas uploads without conversion.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               canvas_.Width(), canvas_.Height());
  if (!texture_) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  gui_ = std::make_unique<GuiHost>(renderer_);
  menu_ = params.menu;
  Layout();
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  canvas_.SetPresenter(this);
  canvas_.Invalidate();  // the texture starts undefined
  Gui().game_window = this;
}

SdlWindow::~SdlWindow() {
  if (Gui().game_window == this) Gui().game_window = nullptr;
  SDL_SetCursor(SDL_GetDefaultCursor());
  for (SDL_Cursor* c : cursor_frames_) SDL_FreeCursor(c);
  gui_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::MenuBarShown() const {
  return menu_ && (!fullscreen_ || fullscreen_bar_);
}

// Window mode: the window is the picture plus the menu bar above it.
// Full screen: the picture scaled to fit the screen, centred, the menu bar
// drawn over it when shown.
void SdlWindow::Layout() {
  const int32_t w = canvas_.Width(), h = canvas_.Height();
  if (!fullscreen_) {
    const int32_t bar = menu_ ? gui_->MenuBarHeight() : 0;
    if (bar != sized_bar_) SDL_SetWindowSize(window_, w, h + bar);
    sized_bar_ = bar;
    bar_height_ = bar;
    game_rect_ = {0, bar, w, h};
    return;
  }
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const double scale = std::min(static_cast<double>(ow) / w, static_cast<double>(oh) / h);
  const int dw = std::max(1, static_cast<int>(std::lround(w * scale)));
  const int dh = std::max(1, static_cast<int>(std::lround(h * scale)));
  game_rect_ = {(ow - dw) / 2, (oh - dh) / 2, dw, dh};
  bar_height_ = 0;
}

void SdlWindow::ToGame(int32_t wx, int32_t wy, int32_t* gx, int32_t* gy) const {
  auto map = [](int32_t p, int32_t origin, int32_t shown, int32_t size) {
    if (shown == size) return p - origin;
    const int64_t num = int64_t{p - origin} * size;
    // Rounds towards minus infinity, so the margins map outside the picture.
    return static_cast<int32_t>(num >= 0 ? num / shown : -((-num + shown - 1) / shown));
  };
  *gx = map(wx, game_rect_.x, game_rect_.w, canvas_.Width());
  *gy = map(wy, game_rect_.y, game_rect_.h, canvas_.Height());
}

void SdlWindow::PointerAt(int32_t wx, int32_t wy) {
  if (!fullscreen_ || !menu_) return;
  int32_t gx = 0, gy = 0;
  ToGame(wx, wy, &gx, &gy);
  if (gy < 2) {
    fullscreen_bar_ = true;
  } else if (fullscreen_bar_ && wy >= gui_->MenuBarHeight() && !gui_->MenuOpen()) {
    fullscreen_bar_ = false;
  }
}

void SdlWindow::PresentCanvas(const WindowCanvas& canvas, const IntRect& dirty) {
  if (!dirty.Empty()) {
    const SDL_Rect rect{dirty.left, dirty.top, dirty.Width(), dirty.Height()};
    SDL_UpdateTexture(texture_, &rect, canvas.PixelAt(dirty.left, dirty.top),
                      static_cast<int>(canvas.Stride()));
    stats_.uploaded_pixels += static_cast<uint64_t>(dirty.Width()) * dirty.Height();
    stats_.last_upload = dirty;
  }
  ++stats_.presents;
  Render();
}

void SdlWindow::Render() {
  Layout();
  // In a window the picture and the bar cover everything; only full
  // screen has margins to blacken.
  if (fullscreen_) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, &game_rect_);
  commands_.clear();
  gui_->Frame(MenuBarShown() ? menu_ : nullptr, &commands_);
  gui_press_pending_ = false;
  for (int32_t command : commands_) events_.Queue(WindowEvent::Command(command));
  if (observer_) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), w * 4);
    observer_(pixels, w, h);
  }
  SDL_RenderPresent(renderer_);
  UpdateCursor();
}

void SdlWindow::DeviceReset() {
  SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               canvas_.Width(), canvas_.Height());
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  gui_->DeviceReset();
  canvas_.Invalidate();
}

void SdlWindow::EnterFullscreen(int display) {
  if (SDL_GetWindowDisplayIndex(window_) != display) {
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
  if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  fullscreen_ = true;
  fullscreen_bar_ = false;
  left_fullscreen_ = false;
  Layout();
}

void SdlWindow::LeaveFullscreen() {
  if (!fullscreen_) return;
  SDL_SetWindowFullscreen(window_, 0);
  fullscreen_ = false;
  left_fullscreen_ = true;
  sized_bar_ = -1;  // the window takes its own size again
  Layout();
}

void SdlWindow::SetTitle(std::string_view cp932) {
  SDL_SetWindowTitle(window_, Cp932ToUtf8(cp932).c_str());
}

void SdlWindow::SetMenu(Menu* menu) {
  menu_ = menu;
  Layout();
}

// By the place of the pointer, not by the GUI's view of the last frame: a
// pointer that left the bar a moment ago is the game's at once, and a
// press on the bar is the GUI's before any GUI frame saw the pointer there.
bool SdlWindow::GuiWantsMouseAt(int32_t /*wx*/, int32_t wy) const {
  if (gui_->HasOverlay()) return true;
  if (!MenuBarShown()) return false;
  return gui_press_pending_ || gui_->MenuOpen() || (wy >= 0 && wy < gui_->MenuBarHeight());
}

bool SdlWindow::GuiWantsMouse() const {
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  return GuiWantsMouseAt(wx, wy);
}

void SdlWindow::MovePointer(int32_t gx, int32_t gy) {
  const double sx = static_cast<double>(game_rect_.w) / canvas_.Width();
  const double sy = static_cast<double>(game_rect_.h) / canvas_.Height();
  SDL_WarpMouseInWindow(window_, game_rect_.x + static_cast<int>(std::lround(gx * sx)),
                        game_rect_.y + static_cast<int>(std::lround(gy * sy)));
}

void SdlWindow::SetTextInputRect(const IntRect& game) {
  const double sx = static_cast<double>(game_rect_.w) / canvas_.Width();
  const double sy = static_cast<double>(game_rect_.h) / canvas_.Height();
  SDL_Rect rect{game_rect_.x + static_cast<int>(game.left * sx),
                game_rect_.y + static_cast<int>(game.top * sy),
                std::max(1, static_cast<int>(game.Width() * sx)),
                std::max(1, static_cast<int>(game.Height() * sy))};
  SDL_SetTextInputRect(&rect);
}

IntRect SdlWindow::OuterRect() const {
  int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;  // no window manager tells us
  }
  return {x - left, y - top, x + w + right, y + h + bottom};
}

IntRect SdlWindow::DesktopRect() const {
  SDL_Rect r{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDisplayBounds(display, &r) != 0) return {};
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

// Colour cursors are made once per cursor set; the shown image follows the
// clock while the cursor is animated.
void SdlWindow::SetCursor(const Cursor* cursor) {
  if (cursor == cursor_ && cursor) return;
  SDL_SetCursor(SDL_GetDefaultCursor());
  for (SDL_Cursor* c : cursor_frames_) SDL_FreeCursor(c);
  cursor_frames_.clear();
  shown_cursor_ = nullptr;
  cursor_ = cursor;
  cursor_start_ = clock_->Milliseconds();
  if (!cursor || cursor->IsArrow()) return;
  for (const CursorImage& image : cursor->Images()) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    SDL_Cursor* made = surface ? SDL_CreateColorCursor(surface, image.hot_x, image.hot_y) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    cursor_frames_.push_back(made);
  }
  UpdateCursor();
}

void SdlWindow::UpdateCursor() {
  if (cursor_frames_.empty()) return;
  const size_t index = cursor_->ImageAt(clock_->Milliseconds() - cursor_start_);
  SDL_Cursor* wanted = index < cursor_frames_.size() ? cursor_frames_[index] : nullptr;
  if (!wanted) wanted = SDL_GetDefaultCursor();
  if (wanted != shown_cursor_) SDL_SetCursor(wanted);
  shown_cursor_ = wanted;
}

}  // namespace vesqua::platform::detail
