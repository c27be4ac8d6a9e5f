// The message window: a framed text page that opens and closes with an
// effect and waits for the player's click at the end of a message.
#pragma once

#include <cstdint>

#include "scene/layer.h"
#include "scene/surface_picture_node.h"
#include "scene/surface_text_renderer.h"

namespace vesqua::scene {

// Node messages to a message window (the pause at /p0, 0x40C9, is
// kEventMessagePause of the renderer).
enum MessageWindowMessage : uint32_t {
  kMsgWaitClick = 0x40C7,         // (0, 0): WaitClick(-1)
  kMsgWaitClickOrVoice = 0x40C8,  // a: the voice channel: WaitClick(a)
};

// Open and close effects; any other value opens and closes at once.
enum WindowEffect : uint32_t {
  kEffectFade = 1,
  kEffectWipeHorizontal = 2,
  kEffectWipeVertical = 3,
};

// Its children are the frame and then the renderer's page. Made visible;
// made with new and owned by the tree like every node. Main thread only;
// the effects and waits let frames pass through the script host's
// WaitFrame, and whatever a wait throws (reset, load, roll back, kill)
// passes on with the window in the state the effect ends in: level,
// source area and position as before it, the page shown after Open, the
// window hidden after Close, a window the Escape key hid shown again.
class MessageWindow : public Layer {
 public:
  // The frame is width x height at (0, 0), opaque black, blended (BLEND) at
  // level 128; the page is the window less its margins (empty, drawing
  // nothing, when the margins leave nothing) at (left, top) with the cursor
  // at (0, 0), antialiased when asked. Effect 0, character wait 0,
  // auto-close 1, style 0, base colour 0. Raises an ExceptionHandle when
  // the renderer's font cannot be had.
  MessageWindow(int32_t width, int32_t height, int32_t left, int32_t right, int32_t top,
                int32_t bottom, bool antialiased);

  // 0x40C7 and 0x40C8 wait for a click (the latter also for the end of the
  // voice on channel a); 0x40C9 (a: the command record, or null) raises
  // 0x40C9 on the record's interpreter with this window; each answers 1.
  // Others go to Layer.
  uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b) override;

  // Fills the frame with `base_colour` (0xRRGGBB, opaque), cuts the corners
  // of `style` (only 1 and 2 have them) from the skin sheet, and blends the
  // frame by its own transparency from then on.
  void PaintFrame(int32_t style, uint32_t base_colour);
  // Shows a hidden window with its effect, one step per frame; the page
  // shows at the end, whatever the effect.
  void Open();
  // Hides a shown window with its effect. A wipe leaves the page hidden
  // (the next Open shows it).
  void Close();
  // The renderer's click wait with icon 0, watching `voice_channel` (-1:
  // none); the Escape key (the cancel bit) hides the window until the next
  // press and then waits again.
  void WaitClick(int voice_channel);

  SurfacePictureNode* Frame() const { return frame_; }
  SurfaceTextRenderer* Renderer() const { return renderer_; }
  uint32_t Effect() const { return effect_; }
  void SetEffect(uint32_t effect) { effect_ = effect; }
  // Milliseconds per character, read by the message commands.
  uint32_t CharWait() const { return char_wait_; }
  void SetCharWait(uint32_t ms) { char_wait_ = ms; }
  uint32_t AutoClose() const { return auto_close_; }
  void SetAutoClose(uint32_t on) { auto_close_ = on; }
  int32_t FrameStyle() const { return style_; }
  uint32_t BaseColour() const { return base_colour_; }

 private:
  void OpenFade();
  void CloseFade();
  // A horizontal or vertical wipe of the frame's source area.
  void Wipe(bool vertical, bool open);

  SurfacePictureNode* frame_;      // a child
  SurfaceTextRenderer* renderer_;  // its page is a child and owns it
  uint32_t effect_ = 0;
  uint32_t char_wait_ = 0;
  uint32_t auto_close_ = 1;
  int32_t style_ = 0;
  uint32_t base_colour_ = 0;
};

}  // namespace vesqua::scene
