// The on-screen message box sink.
#include "platform/screen_message_box.h"

#include "platform/box_hooks.h"
#include "platform/detail/box_window.h"
#include "platform/detail/gui_state.h"
#include "platform/detail/sdl_window.h"

namespace vesqua::platform {
namespace {

class ScreenMessageBoxSink final : public MessageBoxSink {
 public:
  MessageBoxAnswer Show(const MessageBoxRequest& request) override {
    std::optional<MessageBoxAnswer> answer;
    if (detail::SdlWindow* window = detail::Gui().game_window) {
      answer = window->ShowBox(request);
    } else {
      answer = detail::ShowBoxInOwnWindow(request);
    }
    // No display at all: the box can only be told.
    if (!answer) return ShowOnDebugOutput(request);
    Hooks().Log(request.caption, request.text, AnswerWord(*answer));
    return *answer;
  }
};

}  // namespace

void InstallScreenMessageBoxes() {
  static ScreenMessageBoxSink sink;  // stateless; lives for the process
  SetMessageBoxSink(&sink);
}

}  // namespace vesqua::platform
