// The game window on SDL: an SDL window and renderer, the canvas texture
// (only the changed part is uploaded), the GUI layer with the menu bar,
// modal boxes and dialogs, the display it lives on, its events and cursor.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/window.h"

namespace vesqua::platform {
struct MessageBoxRequest;
enum MessageBoxAnswer : int;
}  // namespace vesqua::platform

namespace vesqua::platform::detail {

class GuiHost;
class GuiOverlay;
class SdlWindow;

// Holds SDL's video system while alive.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// The SDL event stream turned into window events.
class SdlEventSource final : public EventSource {
 public:
  explicit SdlEventSource(SdlWindow* window) : window_(window) {}
  // Queues an event made by the window itself (menu commands, a close
  // request held back by a modal loop); `front` puts it first.
  void Queue(WindowEvent event, bool front = false);
  // Takes SDL events without handing them to the tap: a modal loop feeds
  // the GUI and keeps only close requests for later. Waits up to
  // `timeout_ms` for the first one; answers whether a close was asked.
  bool DrainForModal(uint32_t timeout_ms);

 protected:
  bool Next(WindowEvent* event, uint32_t timeout_ms) override;

 private:
  void Translate(const SDL_Event& e);
  void Pointer(WindowEventKind kind, int32_t wx, int32_t wy, uint32_t mods, WindowEvent* out);

  SdlWindow* window_;
  std::deque<WindowEvent> pending_;
  bool button_to_game_[3] = {};  // a press the game got: its release goes there too
};

// The display of the SDL window: SDL's displays as drivers, their modes,
// and the desktop full-screen switch.
class SdlDisplay final : public DisplayBackend {
 public:
  explicit SdlDisplay(SdlWindow* window) : window_(window) {}
  void EnumerateDrivers(const std::function<bool(const DisplayDriverInfo&)>& each) override;
  int32_t Open(const DisplayGuid* display) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  int32_t EnumerateModes(const std::function<bool(const DisplayMode&)>& each) override;
  int32_t SetCooperativeLevel(bool exclusive_fullscreen) override;
  int32_t SetDisplayMode(const DisplayMode& mode) override;
  void RestoreDisplayMode() override;
  int32_t CreateSurface(DisplaySurface, int32_t, int32_t) override { return Ready(); }
  void ReleaseSurface(DisplaySurface) override {}
  int32_t FillSurface(DisplaySurface, uint32_t) override { return Ready(); }
  void SaveWindowStyle() override {}
  void RestoreWindowStyle() override {}
  void SetPopupStyle() override {}
  IntRect WindowRect() override;
  IntRect ClientRect() override;
  IntRect ClientScreenRect() override;
  void PlaceWindow(const IntRect& rect) override;

  static DisplayGuid GuidOf(int display);

 private:
  int32_t Ready() const { return open_ ? kDisplayOk : kDisplayNotOpen; }
  SdlWindow* window_;
  bool open_ = false;
  int display_ = 0;
  int frame_left_ = 0;  // the window frame around the inside, as last measured
  int frame_top_ = 0;
};

class SdlWindow final : public Window, public CanvasPresenter, public DialogHost {
 public:
  // Check ok() after construction.
  explicit SdlWindow(const WindowParams& params);
  ~SdlWindow() override;
  bool ok() const { return renderer_ != nullptr; }

  WindowCanvas& Canvas() override { return canvas_; }
  EventSource& Events() override { return events_; }
  DisplayBackend& Display() override { return display_; }
  DialogHost& Dialogs() override { return *this; }
  void SetTitle(std::string_view cp932) override;
  void SetMenu(Menu* menu) override;
  void SetCursor(const Cursor* cursor) override;
  void ToGame(int32_t wx, int32_t wy, int32_t* gx, int32_t* gy) const override;
  bool GuiWantsMouse() const override;
  void MovePointer(int32_t gx, int32_t gy) override;
  void SetTextInputRect(const IntRect& game_rect) override;
  bool Fullscreen() const override { return fullscreen_; }
  IntRect OuterRect() const override;
  IntRect DesktopRect() const override;
  void* NativeHandle() const override { return window_; }
  PresentStats Stats() const override { return stats_; }

  void PresentCanvas(const WindowCanvas& canvas, const IntRect& dirty) override;
  int RunModal(DialogModel& model) override;
  // Shows a message box over the game picture until it is answered.
  MessageBoxAnswer ShowBox(const MessageBoxRequest& request);

  // For tests: called with every frame drawn (B, G, R, X rows of the
  // window's inside) just before it is shown.
  using FrameObserver = std::function<void(const std::vector<uint8_t>& bgrx, int w, int h)>;
  void SetFrameObserver(FrameObserver observer) { observer_ = std::move(observer); }

  // Used by the display and the event source.
  SDL_Window* sdl_window() const { return window_; }
  uint32_t window_id() const { return window_id_; }
  GuiHost& gui() { return *gui_; }
  void EnterFullscreen(int display);
  void LeaveFullscreen();
  // True once after the window left full screen (SDL restores its place).
  bool TakeLeftFullscreen() { return std::exchange(left_fullscreen_, false); }
  void DeviceReset();
  // Shows the canvas and the GUI again as they are.
  void Repaint() { Render(); }
  // The pointer moved to window point (wx, wy): the full-screen menu rule.
  void PointerAt(int32_t wx, int32_t wy);
  // True when a press at window point (wx, wy) is the GUI's: a box or
  // dialog is open, a menu is open (or a press the GUI has not drawn yet
  // may have opened one), or the point lies on the menu bar shown.
  bool GuiWantsMouseAt(int32_t wx, int32_t wy) const;
  // A press went to the GUI; the next GUI frame takes it in.
  void NoteGuiPress() { gui_press_pending_ = true; }
  // Runs an overlay modally until it is done (one frame when `scripted`).
  void RunOverlay(GuiOverlay& overlay);

 private:
  void Render();
  void Layout();
  bool MenuBarShown() const;
  void UpdateCursor();

  SdlVideo video_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  uint32_t window_id_ = 0;
  Clock* clock_;
  WindowCanvas canvas_;
  SdlEventSource events_;
  SdlDisplay display_;
  std::unique_ptr<GuiHost> gui_;
  Menu* menu_ = nullptr;
  bool fullscreen_ = false;
  bool fullscreen_bar_ = false;  // full screen: the pointer called the menu bar
  bool left_fullscreen_ = false;
  bool gui_press_pending_ = false;
  SDL_Rect game_rect_{};    // where the picture lands in the window
  int32_t bar_height_ = 0;  // window mode: the menu bar above the picture
  int32_t sized_bar_ = -1;  // the bar height the window was last sized for
  PresentStats stats_;
  FrameObserver observer_;
  std::vector<int32_t> commands_;

  const Cursor* cursor_ = nullptr;
  std::vector<SDL_Cursor*> cursor_frames_;
  SDL_Cursor* shown_cursor_ = nullptr;
  uint32_t cursor_start_ = 0;
};

}  // namespace vesqua::platform::detail
