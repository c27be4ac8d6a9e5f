// Dialogs answered without a player: from the box hooks' list, else with
// the default button, and logged.
#pragma once

#include <string_view>

#include "platform/dialog.h"

namespace vesqua::platform::detail {

// Answers an opened model from the hooks (their next answer, or OK when
// the list is used up or none was given) and logs it; answers the result.
int AnswerDialog(DialogModel& model);
// Logs a dialog the player answered.
void LogDialog(const DialogModel& model, std::string_view answer);

}  // namespace vesqua::platform::detail
