// What every dialog view is built from: how a view is shown (modally over
// the game window, or not at all) and controls placed in pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/dialog.h"

namespace vesqua::app {

// Shows a dialog modally and answers its result; none when it could not be
// shown.
using ModalRunner = std::function<std::optional<int>(platform::DialogModel&)>;

// Runs dialogs through `host` (not owned; it must outlive the runner);
// with no host nothing can be shown.
ModalRunner ModalOver(platform::DialogHost* host);

// A control at (x, y) of size w x h.
platform::DialogControl MakeControl(int32_t id, platform::DialogControlKind kind, int32_t x,
                                    int32_t y, int32_t w, int32_t h, std::string text = {});

// The OK and Cancel buttons side by side, the first at (x, y).
void AddOkCancel(platform::DialogModel* view, int32_t x, int32_t y, const char* ok_text,
                 const char* cancel_text);

// Controls without an id of their own (labels, frames).
constexpr int32_t kStaticId = -1;

}  // namespace vesqua::app
