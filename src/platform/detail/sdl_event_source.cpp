// SDL events turned into window events; every event feeds the GUI first.
#include "platform/detail/gui_host.h"
#include "platform/detail/sdl_window.h"
#include "platform/detail/window_test_hooks.h"
#include "platform/text_codec.h"

namespace vesqua::platform::detail {
namespace {

// Letters and digits become their upper-case ASCII codes: SDLK_f gives 'F'. Function keys count up
// from kKeyF1, so F5 is kKeyF1 + 4. A key outside the ranges and the table gives kKeyNone.
int32_t VirtualKeyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return kKeyF1 + (k - SDLK_F1);
  switch (k) {
    case SDLK_BACKSPACE: return kKeyBackspace;
    case SDLK_TAB: return kKeyTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kKeyEnter;
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_SPACE: return kKeySpace;
    case SDLK_PAGEUP: return kKeyPageUp;
    case SDLK_PAGEDOWN: return kKeyPageDown;
    case SDLK_END: return kKeyEnd;
    case SDLK_HOME: return kKeyHome;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_UP: return kKeyUp;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_INSERT: return kKeyInsert;
    case SDLK_DELETE: return kKeyDelete;
  }
  return kKeyNone;
}

// The SDL masks cover the left and right keys together, so the two sides are not told apart.
uint32_t ModifiersOf(Uint16 mod) {
  uint32_t out = 0;
  if (mod & KMOD_SHIFT) out |= kModShift;
  if (mod & KMOD_CTRL) out |= kModControl;
  if (mod & KMOD_ALT) out |= kModAlt;
  return out;
}

// The result serves both as the index into button_to_game_ and as the MouseButton value. Other
// buttons give -1, which Translate drops before indexing.
int ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
  }
  return -1;
}

// A quit names no window and so always counts, while a close must be for this window.
bool IsCloseRequest(const SDL_Event& e, uint32_t window_id) {
  return e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.windowID == window_id &&
                                e.window.event == SDL_WINDOWEVENT_CLOSE);
}

bool IsDeviceReset(const SDL_Event& e) {
  return e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET;
}

}  // namespace

void SdlEventSource::Queue(WindowEvent event, bool front) {
  if (front) {
    pending_.push_front(std::move(event));
  } else {
    pending_.push_back(std::move(event));
  }
}

// Events already translated go out before SDL is asked again. The loop is needed because Translate
// may queue nothing for an event. The timeout is spent on the first wait only; after that SDL is
// just polled, so an ignored event can end the wait early with false.
bool SdlEventSource::Next(WindowEvent* event, uint32_t timeout_ms) {
  for (;;) {
    if (!pending_.empty()) {
      *event = std::move(pending_.front());
      pending_.pop_front();
      return true;
    }
    SDL_Event e;
    int got = SDL_PollEvent(&e);
    if (!got && timeout_ms > 0) got = SDL_WaitEventTimeout(&e, static_cast<int>(timeout_ms));
    timeout_ms = 0;
    if (!got) return false;
    Translate(e);
  }
}

// Used while a modal overlay is up: events reach the GUI but are not queued, so the game never
// sees the clicks and keys meant for a box. A close request is remembered until SDL's queue is
// empty and then reported by the return value.
bool SdlEventSource::DrainForModal(uint32_t timeout_ms) {
  bool close = false;
  SDL_Event e;
  for (;;) {
    int got = SDL_PollEvent(&e);
    if (!got && timeout_ms > 0) got = SDL_WaitEventTimeout(&e, static_cast<int>(timeout_ms));
    timeout_ms = 0;
    if (!got) return close;
    window_->gui().ProcessEvent(e);
    if (IsCloseRequest(e, window_->window_id())) close = true;
    if (IsDeviceReset(e)) window_->DeviceReset();
  }
}

void SdlEventSource::Pointer(WindowEventKind kind, int32_t wx, int32_t wy, uint32_t mods,
                             WindowEvent* out) {
  out->kind = kind;
  window_->ToGame(wx, wy, &out->x, &out->y);
  out->modifiers = mods;
}

void SdlEventSource::Translate(const SDL_Event& e) {
  // The GUI gets the event before any filtering below, so it also sees events that the game will
  // not.
  window_->gui().ProcessEvent(e);
  if (IsCloseRequest(e, window_->window_id())) {
    Queue(WindowEvent::Of(WindowEventKind::kCloseRequest));
    return;
  }
  // After the reset the game is told to paint as well, through the same expose event an uncovered
  // window gives.
  if (IsDeviceReset(e)) {
    window_->DeviceReset();
    Queue(WindowEvent::Of(WindowEventKind::kExpose));
    return;
  }
  // Mouse events carry no modifiers of their own, so the current state is asked for. Key events
  // below use the state stored in them.
  const uint32_t mods = ModifiersOf(static_cast<Uint16>(SDL_GetModState()));
  WindowEvent out;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.windowID != window_->window_id()) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Queue(WindowEvent::Of(WindowEventKind::kActivate));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Queue(WindowEvent::Of(WindowEventKind::kDeactivate));
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          // The canvas holds the whole picture: the window paints itself
          // again at once and tells the game, which may paint more.
          window_->Repaint();
          Queue(WindowEvent::Of(WindowEventKind::kExpose));
          break;
      }
      return;
    case SDL_TEXTINPUT: Queue(WindowEvent::Text(Utf8ToCp932(e.text.text))); return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out = WindowEvent::Key(
          e.type == SDL_KEYDOWN ? WindowEventKind::kKeyDown : WindowEventKind::kKeyUp,
          VirtualKeyOf(e.key.keysym.sym), ModifiersOf(e.key.keysym.mod), e.key.keysym.scancode);
      // Auto-repeat arrives as further key-down events; they are passed on, marked, so the
      // receiver can tell them from a first press.
      out.repeat = e.key.repeat != 0;
      Queue(std::move(out));
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.windowID != window_->window_id()) return;
      window_->PointerAt(e.motion.x, e.motion.y);
      Pointer(WindowEventKind::kMouseMove, e.motion.x, e.motion.y, mods, &out);
      // The deltas stay in window pixels as SDL gives them; only the position went through ToGame.
      out.dx = e.motion.xrel;
      out.dy = e.motion.yrel;
      Queue(std::move(out));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int b = ButtonOf(e.button.button);
      // The button test comes first and keeps b within button_to_game_ for the lines below.
      if (b < 0 || e.button.windowID != window_->window_id()) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A press on the menu bar, an open menu or a dialog is theirs, with
      // its release.
      if (down) {
        button_to_game_[b] = !window_->GuiWantsMouseAt(e.button.x, e.button.y);
        if (!button_to_game_[b]) window_->NoteGuiPress();
      }
      // The choice made at the press also decides the release. A drag begun on the picture and let
      // go over the menu bar still gives the game its button-up, while a press taken by the GUI
      // stays hidden even if released over the picture.
      if (!button_to_game_[b]) return;
      // Cleared so that a second release without a new press is not passed on.
      if (!down) button_to_game_[b] = false;
      Pointer(down ? WindowEventKind::kMouseDown : WindowEventKind::kMouseUp, e.button.x,
              e.button.y, mods, &out);
      out.button = static_cast<MouseButton>(b);
      Queue(std::move(out));
      return;
    }
    case SDL_MOUSEWHEEL: {
      int wx = 0, wy = 0;
      // The pointer position is asked for here, to test whether the GUI is under it and to place
      // the event.
      SDL_GetMouseState(&wx, &wy);
      if (e.wheel.windowID != window_->window_id() || window_->GuiWantsMouseAt(wx, wy)) return;
      Pointer(WindowEventKind::kMouseWheel, wx, wy, mods, &out);
      const float notches = e.wheel.preciseY;
      // A flipped direction means the sign is reversed, so a preciseY of 1 becomes -1. Fractions
      // of a notch are kept.
      out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
      Queue(std::move(out));
      return;
    }
  }
}

}  // namespace vesqua::platform::detail

namespace vesqua::platform::detail {
namespace {

Uint8 SdlButton(MouseButton b) {
  switch (b) {
    case MouseButton::kLeft: return SDL_BUTTON_LEFT;
    case MouseButton::kRight: return SDL_BUTTON_RIGHT;
    case MouseButton::kMiddle: return SDL_BUTTON_MIDDLE;
  }
  return SDL_BUTTON_LEFT;
}

// The left-hand keys stand for either side; ModifiersOf turns them back into the same flags.
Uint16 SdlMods(uint32_t m) {
  return static_cast<Uint16>(((m & kModShift) ? KMOD_LSHIFT : 0) |
                             ((m & kModControl) ? KMOD_LCTRL : 0) |
                             ((m & kModAlt) ? KMOD_LALT : 0));
}

}  // namespace

// Builds a raw SDL event and puts it in SDL's own queue, so it takes the same way through
// Translate as real input. Positions are therefore window pixels, which ToGame maps later. A
// window that is not an SdlWindow, such as the null window, gives false.
bool PushHostEvent(Window& window, const WindowEvent& event) {
  auto* sdl = dynamic_cast<SdlWindow*>(&window);
  if (!sdl) return false;
  SDL_Event e{};
  const Uint32 id = sdl->window_id();
  switch (event.kind) {
    case WindowEventKind::kCloseRequest:
    case WindowEventKind::kExpose:
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = id;
      e.window.event = event.kind == WindowEventKind::kCloseRequest ? SDL_WINDOWEVENT_CLOSE
                                                                    : SDL_WINDOWEVENT_EXPOSED;
      break;
    case WindowEventKind::kText: {
      e.type = SDL_TEXTINPUT;
      e.text.windowID = id;
      const std::string utf8 = Cp932ToUtf8(event.text);
      // The event's text is a fixed array: longer text is cut to fit, with its closing zero.
      SDL_strlcpy(e.text.text, utf8.c_str(), sizeof e.text.text);
      break;
    }
    case WindowEventKind::kMouseMove:
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = id;
      e.motion.x = event.x;
      e.motion.y = event.y;
      e.motion.xrel = event.dx;
      e.motion.yrel = event.dy;
      break;
    case WindowEventKind::kMouseDown:
    case WindowEventKind::kMouseUp:
      e.type = event.kind == WindowEventKind::kMouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = id;
      e.button.button = SdlButton(event.button);
      e.button.state = event.kind == WindowEventKind::kMouseDown ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = event.x;
      e.button.y = event.y;
      break;
    case WindowEventKind::kKeyDown:
    case WindowEventKind::kKeyUp:
      e.type = event.kind == WindowEventKind::kKeyDown ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = id;
      e.key.state = event.kind == WindowEventKind::kKeyDown ? SDL_PRESSED : SDL_RELEASED;
      e.key.repeat = event.repeat;
      e.key.keysym.scancode = static_cast<SDL_Scancode>(event.scancode);
      // The key comes from the scancode under the current layout, so the caller must fill in the
      // scancode; the event's own key code is not used.
      e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
      e.key.keysym.mod = SdlMods(event.modifiers);
      break;
    // Kinds without a case, such as kMouseWheel and kActivate, are refused and nothing is pushed.
    default: return false;
  }
  // SDL answers 1 when the event was queued, 0 when a filter dropped it and a negative number on
  // error; the last two both become false.
  return SDL_PushEvent(&e) == 1;
}

// Only an SdlWindow takes an observer; for another window the observer is dropped and the answer
// is false.
bool ObserveFrames(Window& window, FrameObserver observer) {
  auto* sdl = dynamic_cast<SdlWindow*>(&window);
  if (!sdl) return false;
  sdl->SetFrameObserver(std::move(observer));
  return true;
}

}  // namespace vesqua::platform::detail
