// The text renderer interface: the page state message and menu windows draw
// compiled message text through, character by character, with delays,
// pauses, voice cues and the click wait.
#pragma once

#include <cstdint>
#include <string_view>

#include "scene/matrix.h"

namespace vesqua::script {
class ScriptCommand;
}

namespace vesqua::scene {

struct TextOp;

// Interpreter events the renderer raises on its record's interpreter, and
// the node message it sends its window.
enum TextRendererEvent : int {
  // Node message to the page's parent at a pause of 0: a = the record, b = 0.
  // The window answers it with this event to the interpreter, a = itself.
  kEventMessagePause = 0x40C9,
  kEventPlayVoice = 0x40CA,   // a = const char* voice file name
  kEventStopVoice = 0x40CB,   // (0, 0)
  kEventTimedPause = 0x40CC,  // a = milliseconds
};

enum TextAlignment : uint32_t {
  kAlignLeft = 0,
  kAlignCenter = 1,
  kAlignRight = 2,
};

// Input bits that end a click wait, and those of the skip keys.
inline constexpr uint32_t kClickBits = 0x1030;  // left button, OK, cancel
inline constexpr uint32_t kSkipBits = 0x32000;  // right button, either Shift
inline constexpr uint32_t kControlBits = 0xC0000;

struct FontMetrics {
  int32_t cell_width = 0;  // advance of a double-byte character (the font size)
  int32_t line_height = 0;
};

// Colours: text, outline and shadow colours are 0x00BBGGRR; the colour given
// to RenderOps and Print is 0x00RRGGBB; Clear takes a fill colour 0xRRGGBB.
// Main thread only; the waits let other fibers run through the script
// host's WaitFrame, and whatever they throw (reset, load, roll back, kill)
// passes through with the renderer's state closed.
class TextRenderer {
 public:
  // Called after each character drawn with a delay (before its wait).
  using CharCallback = void (*)(intptr_t argument);

  virtual ~TextRenderer() = default;

  // Fills the whole page with the colour, fully transparent; the cursor
  // stays.
  virtual void Clear(uint32_t color) = 0;
  virtual void SetCursor(int32_t x, int32_t y) = 0;
  // Cursor x = 0, cursor y += line height; answers the line height.
  virtual int32_t NewLine() = 0;
  virtual Point GetCursor() = 0;
  virtual FontMetrics GetFontMetrics() = 0;
  virtual uint32_t GetColour() = 0;
  virtual uint32_t GetOutlineColour() = 0;
  virtual uint32_t GetShadowColour() = 0;
  virtual void SetColour(uint32_t color) = 0;
  virtual void SetOutlineColour(uint32_t color) = 0;
  virtual void SetShadowColour(uint32_t color) = 0;
  // Replaces the fonts: `face` (CP932; null for "ＭＳ ゴシック") at height
  // `size`; cell width = size, line height = size + spacing. Raises an
  // ExceptionHandle naming the face when no Japanese font answers for it
  // (the renderer then draws with its default font).
  virtual void SetFont(int32_t size, int32_t spacing, const char* face) = 0;
  // The style's per-character event flag (every RenderOps clears it).
  virtual int32_t GetEventFlag() = 0;
  virtual int32_t Width() = 0;
  virtual int32_t Height() = 0;
  virtual void Hide() = 0;
  virtual void Show() = 0;
  // Draws `ops` (up to their end operation) at the cursor in `color`, with
  // `delay` ms per character; events go to `record`'s interpreter (none
  // without a record). The operations are read, never kept.
  virtual void RenderOps(script::ScriptCommand* record, uint32_t color, uint32_t delay,
                         const TextOp* ops, CharCallback callback = nullptr,
                         intptr_t argument = 0) = 0;
  // Compiles `text` (markup, CP932) into an array of its own and renders it;
  // a missing variable raises its ScriptError2 before anything is drawn.
  void Print(script::ScriptCommand* record, uint32_t color, uint32_t delay, std::string_view text,
             CharCallback callback = nullptr, intptr_t argument = 0);
  // The operations with the state as it stands.
  virtual void ExecuteOps(script::ScriptCommand* record, const TextOp* ops) = 0;
  // Waits for a click with click-wait icon `icon` (0 or 1; another shows
  // none) below right of the page, or for the end of the voice on
  // `voice_channel` (-1: none). Answers the input bits that ended the wait,
  // 0 when the voice ended.
  virtual uint32_t WaitClick(int icon, int voice_channel) = 0;
  // The style flag word (graphics::TextStyleFlag bits).
  virtual void SetFlags(uint32_t flags) = 0;
  virtual uint32_t GetFlags() = 0;

  // Milliseconds waited after a click wait ended by a skip key; 0 turns
  // skipping off. 0 at creation.
  uint32_t SkipPause() const { return skip_pause_; }
  void SetSkipPause(uint32_t ms) { skip_pause_ = ms; }
  // A TextAlignment; 0 at creation.
  uint32_t Alignment() const { return alignment_; }
  void SetAlignment(uint32_t alignment) { alignment_ = alignment; }
  // As the last RenderOps set them (and its operations changed them).
  uint32_t CharDelay() const { return char_delay_; }
  bool WaitEnabled() const { return wait_enabled_ != 0; }

 protected:
  CharCallback callback_ = nullptr;
  intptr_t callback_argument_ = 0;
  uint32_t char_delay_ = 0;
  uint32_t wait_enabled_ = 0;  // non-zero lets the character delay run
  uint32_t skip_pause_ = 0;
  uint32_t alignment_ = kAlignLeft;
};

}  // namespace vesqua::scene
