// The one error record the engine throws by value, and its report text.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace vesqua::base {

struct ExceptionHandle {
  static constexpr int kTextSize = 256;  // Source and Message hold 255 bytes

  char Source[kTextSize];  // raiser's source file, or the script file name
  int32_t Line;            // line in that source (script line for script errors)
  void* Ptr;               // address going with the error; raisers pass null
  char Message[kTextSize];
  int32_t Type;  // 0 an error to report, 1 an orderly quit

  // Copies the source name (cut to 255 bytes on a character boundary) and
  // the line; Type, Ptr and Message are left empty.
  ExceptionHandle(const char* source, int line);

  // Sets Type and Ptr, formats Message printf-style (cut to 255 bytes on a
  // character boundary) and answers a copy for the raiser to throw.
  ExceptionHandle Format(int type, void* ptr, const char* format, ...)
      __attribute__((format(printf, 4, 5)));

  // Empties Source and Message.
  void Clear();

  // Replaces Source (the script interpreter names the script file here).
  void SetSource(const char* source);
};

// Throws an ExceptionHandle of Type 0 with the formatted message.
[[noreturn]] void ThrowError(const char* source, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define VESQUA_THROW(...) ::vesqua::base::ThrowError(__FILE__, __LINE__, __VA_ARGS__)

// The text the error box shows for a record (CP932):
// "Type: %d\r\nSource: %s\r\nLine: %d\r\nPtr: %p\r\nMessage: %s", the
// pointer as 16 upper-case hexadecimal digits.
std::string ErrorBoxText(const ExceptionHandle& e);

// Formats printf-style into a string of at most `max_bytes` bytes, cut on a
// character boundary.
std::string FormatCut(size_t max_bytes, const char* format, va_list args);

}  // namespace vesqua::base
