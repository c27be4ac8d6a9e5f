// ErrorBox: the printf-style OK box of device and script errors, and the
// box of an error record.
#pragma once

#include <string>

#include "base/exception_handle.h"

namespace vesqua::app {

// Formats the text (at most 2079 bytes, cut on a character boundary) and
// shows it in an OK box captioned `caption` (CP932).
void ErrorBox(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The error box of a record: "Type: %d\r\nSource: %s\r\nLine: %d\r\nPtr: %p
// \r\nMessage: %s" under `caption`; nothing for an orderly quit (type 1).
void ShowExceptionBox(const base::ExceptionHandle& error, const char* caption);

}  // namespace vesqua::app
