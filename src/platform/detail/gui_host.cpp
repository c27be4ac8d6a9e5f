// The GUI layer: ImGui fed from SDL events, drawn through the SDL renderer.
#include "platform/detail/gui_host.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <cfloat>

#include "platform/detail/gui_fonts.h"
#include "platform/menu.h"
#include "platform/text_codec.h"

namespace vesqua::platform::detail {
namespace {

// Called by ImGui through io.ImeSetInputScreenPosFn, set in the constructor. The rectangle is one
// pixel wide at the given point and four pixels taller than the GUI font.
void SetImeRect(int x, int y) {
  SDL_Rect rect{x, y, 1, static_cast<int>(kGuiFontSize) + 4};
  SDL_SetTextInputRect(&rect);
}

// Fills the table from ImGui's named keys to indices in io.KeysDown. ProcessEvent indexes that
// array by SDL scancode, so the values here must be scancodes, not SDL key codes.
void MapKeys(ImGuiIO& io) {
  // clang-format off
  const std::pair<ImGuiKey, SDL_Scancode> keys[] = {
      {ImGuiKey_Tab, SDL_SCANCODE_TAB},         {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
      {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
      {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
      {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
      {ImGuiKey_End, SDL_SCANCODE_END},         {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
      {ImGuiKey_Delete, SDL_SCANCODE_DELETE},   {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
      {ImGuiKey_Space, SDL_SCANCODE_SPACE},     {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
      {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},   {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
      {ImGuiKey_A, SDL_SCANCODE_A},             {ImGuiKey_C, SDL_SCANCODE_C},
      {ImGuiKey_V, SDL_SCANCODE_V},             {ImGuiKey_X, SDL_SCANCODE_X},
      {ImGuiKey_Y, SDL_SCANCODE_Y},             {ImGuiKey_Z, SDL_SCANCODE_Z},
  };
  // clang-format on
  for (const auto& [key, scancode] : keys) io.KeyMap[key] = scancode;
}

// SDL numbers left, middle and right as 1, 2, 3, while ImGui puts right before middle: SDL's 3
// becomes 1 and its 2 becomes 2. Other buttons give -1, which ProcessEvent drops.
int ButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
  }
  return -1;
}

}  // namespace

// True means the popup is open and the caller must end it. `*opened` has to outlive the frame,
// since it limits OpenPopup to the first call.
bool BeginOverlayPopup(GuiOverlay& overlay, const char* title, bool* opened, int flags) {
  if (!*opened) ImGui::OpenPopup(title);
  *opened = true;
  if (!overlay.closing) return ImGui::BeginPopupModal(title, nullptr, flags);
  // Closed unseen: nothing of it reaches the screen in this frame.
  ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.0f);
  if (ImGui::BeginPopupModal(title, nullptr, flags)) {
    ImGui::CloseCurrentPopup();
    // Ended here because the caller gets false and so skips its own EndPopup.
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar();
  return false;
}

// While the shared atlas is still being built, the context starts on the empty placeholder instead
// of waiting; AttachAtlas swaps the real one in before the first ImGui frame.
GuiHost::GuiHost(SDL_Renderer* renderer)
    : renderer_(renderer),
      atlas_(GuiFontAtlasPending() ? nullptr : GuiFontAtlas()),
      placeholder_(std::make_unique<ImFontAtlas>()),
      key_seen_(512, false) {
  context_ = ImGui::CreateContext(atlas_ ? atlas_.get() : placeholder_.get());
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the GUI is written to disk
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  io.ImeSetInputScreenPosFn = SetImeRect;
  MapKeys(io);
  ImGuiStyle& style = ImGui::GetStyle();
  ImGui::StyleColorsLight(&style);
  style.DisplaySafeAreaPadding = ImVec2(0, 0);
  style.WindowRounding = 0;
  // Dialogs and boxes leave the game picture as it is around them.
  style.Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0);
  // Without an atlas the nominal size stands in, so the menu bar height is known before any frame
  // is drawn. With a vertical padding of 3 the bar is 6 pixels taller than the font.
  const float font_size =
      !atlas_ || atlas_->Fonts.empty() ? kGuiFontSize : atlas_->Fonts[0]->FontSize;
  menu_bar_height_ = static_cast<int32_t>(font_size + 2 * style.FramePadding.y);
  ImGui_ImplSDLRenderer_Init(renderer_);
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

// The backend shuts down through the current context, so this one is selected first and destroyed
// last. The atlas members outlive both, as members are destroyed after this body.
GuiHost::~GuiHost() {
  Select();
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui::DestroyContext(context_);
}

void GuiHost::Select() const {
  ImGui::SetCurrentContext(context_);
}

// The flag is worked out in ImGui::NewFrame, so between frames the answer reflects the last frame
// drawn.
bool GuiHost::WantsMouse() const {
  Select();
  return ImGui::GetIO().WantCaptureMouse;
}

// Expects this context to be selected. False tells Frame to draw nothing this time.
bool GuiHost::AttachAtlas() {
  if (atlas_) return true;
  // A box or dialog waits for the font; the menu bar comes when it is there.
  if (overlays_.empty() && GuiFontAtlasPending()) return false;
  // With an overlay present this may block until the running build ends.
  atlas_ = GuiFontAtlas();
  ImGui::GetIO().Fonts = atlas_.get();
  return true;
}

void GuiHost::DeviceReset() {
  if (!atlas_) return;  // the font's texture is made at the first frame
  Select();
  ImGui_ImplSDLRenderer_DestroyDeviceObjects();
  ImGui_ImplSDLRenderer_CreateDeviceObjects();
  // Recreating the device objects stores a new texture id in the shared atlas; it is kept here
  // because Frame writes font_texture_ back before drawing.
  font_texture_ = ImGui::GetIO().Fonts->TexID;
}

// Each distinct text is converted once. The pointer leads into the cached string, so it remains
// usable after the call.
const char* GuiHost::Utf8(const std::string& cp932) {
  auto it = labels_.find(cp932);
  if (it == labels_.end()) it = labels_.emplace(cp932, Cp932ToUtf8(cp932)).first;
  return it->second.c_str();
}

const char* GuiHost::MenuLabel(const MenuItem& item) {
  auto it = menu_labels_.find(item.label);
  if (it == menu_labels_.end()) it = menu_labels_.emplace(item.label, item.DisplayLabel()).first;
  return it->second.c_str();
}

// A press and release that both arrive between two frames would cancel out unseen. The release is
// therefore held back until ApplyDeferredReleases: down, up, frame shows the button down, and the
// next frame shows it up.
void GuiHost::ProcessEvent(const SDL_Event& e) {
  Select();
  ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEWHEEL:
      io.MouseWheel += e.wheel.preciseY;
      io.MouseWheelH += e.wheel.preciseX;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int b = ButtonIndex(e.button.button);
      if (b < 0) break;
      io.MousePos = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        io.MouseDown[b] = true;
        mouse_seen_[b] = false;
        // A new press cancels a release still waiting, or the next frame would let go of a button
        // that is held.
        mouse_release_[b] = false;
      } else if (!mouse_seen_[b]) {
        mouse_release_[b] = true;  // no frame saw the press yet
      } else {
        io.MouseDown[b] = false;
      }
      break;
    }
    case SDL_TEXTINPUT: io.AddInputCharactersUTF8(e.text.text); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int key = e.key.keysym.scancode;
      // KeysDown and key_seen_ both have 512 entries.
      if (key < 0 || key >= 512) break;
      if (e.type == SDL_KEYDOWN) {
        io.KeysDown[key] = true;
        key_seen_[key] = false;
      } else if (!key_seen_[key]) {
        key_release_.push_back(key);
      } else {
        io.KeysDown[key] = false;
      }
      const Uint16 mod = e.key.keysym.mod;
      io.KeyShift = (mod & KMOD_SHIFT) != 0;
      io.KeyCtrl = (mod & KMOD_CTRL) != 0;
      io.KeyAlt = (mod & KMOD_ALT) != 0;
      io.KeySuper = (mod & KMOD_GUI) != 0;
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) io.AddFocusEvent(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) io.AddFocusEvent(false);
      break;
  }
}

// Presses the frame has now seen; releases held back for them take effect
// at the next frame.
void GuiHost::ApplyDeferredReleases() {
  ImGuiIO& io = ImGui::GetIO();
  for (size_t b = 0; b < mouse_seen_.size(); ++b) {
    if (mouse_release_[b]) io.MouseDown[b] = false;
    mouse_release_[b] = false;
    mouse_seen_[b] = true;
  }
  for (int key : key_release_) io.KeysDown[key] = false;
  key_release_.clear();
  // From here until its next press, a key's release takes effect at once in ProcessEvent.
  std::fill(key_seen_.begin(), key_seen_.end(), true);
}

void GuiHost::DrawMenu(const std::vector<MenuItem>& items, std::vector<int32_t>* commands) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    // The index keeps items with equal labels in one menu apart for ImGui.
    ImGui::PushID(static_cast<int>(i));
    if (item.separator) {
      ImGui::Separator();
    } else if (item.popup) {
      if (ImGui::BeginMenu(MenuLabel(item), item.enabled)) {
        // Frame clears this before drawing, so it tells whether a submenu was open in the latest
        // frame.
        menu_open_ = true;
        DrawMenu(item.submenu, commands);
        ImGui::EndMenu();
      }
    } else {
      if (ImGui::MenuItem(MenuLabel(item), nullptr, item.checked, item.enabled)) {
        commands->push_back(item.command);
      }
    }
    ImGui::PopID();
  }
}

// Each overlay is drawn between the Body and End of the one before it, which nests the popups as
// ImGui expects of stacked modals. When Begin returns false, the overlays after it are not drawn
// in this frame either.
void GuiHost::DrawOverlays(size_t index) {
  if (index >= overlays_.size()) return;
  GuiOverlay* overlay = overlays_[index];
  if (!overlay->Begin()) return;
  ++overlay->drawn;
  overlay->Body();
  DrawOverlays(index + 1);
  overlay->End();
}

void GuiHost::Frame(const Menu* menu, std::vector<int32_t>* commands) {
  Select();
  if (!AttachAtlas()) return;
  ImGuiIO& io = ImGui::GetIO();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
  const uint64_t now = SDL_GetPerformanceCounter();
  // The first frame has no predecessor and counts as 1/60 s. Later, 16,000 ticks at 1,000,000 per
  // second give 0.016 s.
  const double dt = last_frame_ ? static_cast<double>(now - last_frame_) /
                                      static_cast<double>(SDL_GetPerformanceFrequency())
                                : 1.0 / 60;
  // ImGui needs a positive step, so two equal counter readings count as one millisecond.
  io.DeltaTime = dt > 0 ? static_cast<float>(dt) : 1.0f / 1000;
  last_frame_ = now;

  // On the first frame this creates the font texture, so the id can only be read afterwards.
  ImGui_ImplSDLRenderer_NewFrame();
  // The atlas is shared: its texture is this renderer's one while this
  // context draws.
  if (!font_texture_) font_texture_ = io.Fonts->TexID;
  io.Fonts->SetTexID(font_texture_);
  ImGui::NewFrame();
  // Must follow NewFrame, which has by now taken in the presses; run earlier, it would erase short
  // clicks before ImGui saw them.
  ApplyDeferredReleases();
  menu_open_ = false;
  if (menu && ImGui::BeginMainMenuBar()) {
    DrawMenu(menu->Top(), commands);
    ImGui::EndMainMenuBar();
  }
  DrawOverlays(0);
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace vesqua::platform::detail
