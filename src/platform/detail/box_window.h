// A message box in a small window of its own, for the times no game window
// exists (before it is made, after it is gone).
#pragma once

#include <optional>

#include "platform/message_box.h"

namespace vesqua::platform::detail {

// Shows the box until it is answered; none when no window can be made.
std::optional<MessageBoxAnswer> ShowBoxInOwnWindow(const MessageBoxRequest& request);

}  // namespace vesqua::platform::detail
