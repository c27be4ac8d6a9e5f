// A message box drawn with the GUI: the caption, the text and the buttons
// of the request; Enter presses the focused (else the default) button and
// Escape the Cancel button when there is one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/detail/gui_host.h"
#include "platform/message_box.h"

namespace vesqua::platform::detail {

class BoxOverlay final : public GuiOverlay {
 public:
  // `own_window`: the box fills a window of its own instead of a popup
  // over the game. `scripted`: it is answered after its first frame.
  BoxOverlay(GuiHost* gui, const MessageBoxRequest& request, bool own_window, bool scripted);

  bool Begin() override;
  void Body() override;
  void End() override;
  void AfterFrame() override;
  bool Done() const override { return answer_.has_value(); }
  void CloseRequested() override;

  MessageBoxAnswer Answer() const { return answer_.value_or(DefaultAnswer(request_)); }
  // The size the box took in its last frame (for its own window).
  float width() const { return width_; }
  float height() const { return height_; }

 private:
  GuiHost* gui_;
  MessageBoxRequest request_;
  std::string title_;  // UTF-8 caption with a unique id
  std::string text_;   // UTF-8, line ends as "\n"
  std::vector<MessageBoxAnswer> buttons_;
  bool own_window_;
  bool scripted_;
  bool opened_ = false;
  std::optional<MessageBoxAnswer> chosen_;  // seen while drawing
  std::optional<MessageBoxAnswer> answer_;
  float width_ = 0;
  float height_ = 0;
};

}  // namespace vesqua::platform::detail
