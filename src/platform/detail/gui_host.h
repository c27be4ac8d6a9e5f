// The GUI layer of a window: one ImGui context drawing through the window's
// SDL renderer with the Japanese font atlas, fed from the window's SDL
// events, drawing the menu bar and the modal overlays (boxes, dialogs).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ImFontAtlas;
struct ImGuiContext;

namespace vesqua::platform {
class Menu;
struct MenuItem;
}  // namespace vesqua::platform

namespace vesqua::platform::detail {

// Something drawn over the game picture that holds the input while it is
// shown: a message box or a dialog. Drawn nested, the newest innermost.
class GuiOverlay {
 public:
  virtual ~GuiOverlay() = default;
  // Opens its window or popup for this frame; false when it is not drawn.
  virtual bool Begin() = 0;
  virtual void Body() = 0;
  virtual void End() = 0;
  // Called after the frame was shown: the place to act on what the player
  // did (outside any GUI frame, so a handler may run another modal loop).
  virtual void AfterFrame() {}
  virtual bool Done() const = 0;
  // A close request from the window itself (the temporary box window).
  virtual void CloseRequested() {}

  // Set for the frame after the overlay is done, in which it closes its
  // popup and draws nothing.
  bool closing = false;
  // Frames its body was drawn in; a popup is measured unseen in its first.
  int drawn = 0;
  bool Seen() const { return drawn >= 2; }
};

// Begins a modal popup for an overlay (opening it on the first frame);
// in the closing frame closes it and answers false.
bool BeginOverlayPopup(GuiOverlay& overlay, const char* title, bool* opened, int flags);

// The pixel size of the GUI font.
constexpr float kGuiFontSize = 16.0f;

class GuiHost {
 public:
  explicit GuiHost(SDL_Renderer* renderer);
  ~GuiHost();
  GuiHost(const GuiHost&) = delete;
  GuiHost& operator=(const GuiHost&) = delete;

  // Feeds one SDL event to the GUI.
  void ProcessEvent(const SDL_Event& event);
  bool WantsMouse() const;

  // Draws one GUI frame into the renderer: the menu bar when `menu` is
  // given, then the overlays. Commands chosen in the menu are appended to
  // *commands.
  void Frame(const Menu* menu, std::vector<int32_t>* commands);
  // Height of the menu bar in pixels.
  int32_t MenuBarHeight() const { return menu_bar_height_; }
  // True when a menu of the bar was open in the last frame.
  bool MenuOpen() const { return menu_open_; }

  void PushOverlay(GuiOverlay* overlay) { overlays_.push_back(overlay); }
  void PopOverlay() { overlays_.pop_back(); }
  bool HasOverlay() const { return !overlays_.empty(); }
  GuiOverlay* TopOverlay() const { return overlays_.empty() ? nullptr : overlays_.back(); }

  // The renderer lost its textures: makes the font texture again.
  void DeviceReset();
  // Makes this host's context current (each public call does it).
  void Select() const;
  // The UTF-8 form of a CP932 label, converted once.
  const char* Utf8(const std::string& cp932);

 private:
  void DrawOverlays(size_t index);
  void DrawMenu(const std::vector<MenuItem>& items, std::vector<int32_t>* commands);
  void ApplyDeferredReleases();
  const char* MenuLabel(const MenuItem& item);

  // Attaches the shared atlas once it is there; false while it is still
  // being built and nothing waits to be shown.
  bool AttachAtlas();

  SDL_Renderer* renderer_;
  // Null until attached: the context draws nothing before. The placeholder
  // stands in for it, never built.
  std::shared_ptr<ImFontAtlas> atlas_;
  std::unique_ptr<ImFontAtlas> placeholder_;
  ImGuiContext* context_ = nullptr;
  void* font_texture_ = nullptr;  // this renderer's texture of the shared atlas
  uint64_t last_frame_ = 0;
  int32_t menu_bar_height_ = 0;
  bool menu_open_ = false;
  std::vector<GuiOverlay*> overlays_;
  // A press and its release seen between two frames: the release waits one
  // frame so that the GUI sees the click at all.
  std::array<bool, 5> mouse_seen_{};
  std::array<bool, 5> mouse_release_{};
  std::vector<int> key_release_;
  std::vector<bool> key_seen_;
  std::unordered_map<std::string, std::string> labels_;       // CP932 -> UTF-8
  std::unordered_map<std::string, std::string> menu_labels_;  // without the "&" marks
};

}  // namespace vesqua::platform::detail
