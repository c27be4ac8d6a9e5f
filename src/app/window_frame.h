// The game window as the frame step and the screen root use it: the title,
// the canvas the strips go to, its present once per frame and its capture;
// and the input device's view of the same window.
#pragma once

#include "app/frame_services.h"
#include "app/key_input.h"
#include "platform/window.h"
#include "scene/strip_target.h"

namespace vesqua::app {

class WindowFrame : public FrameWindow, public scene::StripTarget {
 public:
  static constexpr uint32_t kIdlePresentMs = 250;

  explicit WindowFrame(platform::Window* window) : window_(window) {}  // not owned

  void SetTitle(const std::string& title) override { window_->SetTitle(title); }
  // Shows the canvas when it changed or a window message was handled since
  // the last present (the menu bar and dialogs follow the mouse and keys),
  // in every frame while the GUI holds the mouse, and at least every
  // kIdlePresentMs (timers, animated cursors): an idle game then costs next
  // to nothing.
  void Present() override;
  bool SaveCanvas(const std::string& host_path) override;
  void CopyStrip(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* top_row,
                 ptrdiff_t stride) override {
    window_->Canvas().CopyStrip(x, y, w, h, top_row, stride);
  }

 private:
  platform::Window* window_;
  bool presented_ = false;
  uint64_t messages_ = 0;  // the count of messages handled at the last present
  uint32_t present_ms_ = 0;
};

// The input set-up for a window: SDL's keyboard and mouse of that window
// (the null input for a window without a host window), the pointer mapped
// to game coordinates, the menu bar's and dialogs' clicks left to them.
DInputParams InputParamsFor(platform::Window* window);

}  // namespace vesqua::app
