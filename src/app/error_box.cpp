// Error boxes.
#include "app/error_box.h"

#include <cstdarg>

#include "platform/message_box.h"

namespace vesqua::app {

// Puts formatted error texts into an OK box. ShowExceptionBox turns an error record into text and
// hands it to ErrorBox as a "%s" argument, so percent signs in a message stay plain text.
void ErrorBox(const char* caption, const char* format, ...) {
  constexpr size_t kMaxText = 2079;
  va_list args;
  va_start(args, format);
  const std::string text = base::FormatCut(kMaxText, format, args);
  va_end(args);
  platform::MessageBox(text, caption, platform::MessageBoxButtons::kOk,
                       platform::MessageBoxIcon::kError);
}

void ShowExceptionBox(const base::ExceptionHandle& error, const char* caption) {
  if (error.Type == 1) return;
  ErrorBox(caption, "%s", base::ErrorBoxText(error).c_str());
}

}  // namespace vesqua::app
