// ExceptionHandle: bounded formatting into its fixed text fields.
#include "base/exception_handle.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/text_codec.h"

namespace vesqua::base {
namespace {

// A null `text` is stored as an empty string. The cut leaves one byte of the field for the NUL, so
// the field is terminated whatever the length of the input.
void CopyCut(char* field, const char* text) {
  std::string_view view = text ? text : "";
  size_t n = platform::Cp932CutLength(view, ExceptionHandle::kTextSize - 1);
  std::memcpy(field, view.data(), n);
  field[n] = '\0';
}

}  // namespace

std::string FormatCut(size_t max_bytes, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[512];
  // This pass reads `copy` because vsnprintf uses up the list it is given, and `args` must still
  // be unread if the text has to be formatted a second time.
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  // A formatting error yields an empty string, so the record is still thrown, with an empty
  // message.
  if (n < 0) return std::string();
  std::string text;
  if (static_cast<size_t>(n) < sizeof small) {
    text.assign(small, static_cast<size_t>(n));
  } else {
    // `n` leaves out the NUL that vsnprintf also writes: for a text of 600 bytes the string grows
    // to 601, then drops back to 600.
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
  }
  text.resize(platform::Cp932CutLength(text, max_bytes));
  return text;
}

ExceptionHandle::ExceptionHandle(const char* source, int line) : Line(line), Ptr(nullptr), Type(0) {
  CopyCut(Source, source);
  Message[0] = '\0';
}

ExceptionHandle ExceptionHandle::Format(int type, void* ptr, const char* format, ...) {
  Type = type;
  Ptr = ptr;
  va_list args;
  va_start(args, format);
  std::string text = FormatCut(kTextSize - 1, format, args);
  va_end(args);
  // The extra byte copies the NUL. FormatCut returned at most 255 bytes, so the copy cannot pass
  // the 256 of Message.
  std::memcpy(Message, text.c_str(), text.size() + 1);
  return *this;
}

void ExceptionHandle::Clear() {
  Source[0] = '\0';
  Message[0] = '\0';
}

void ExceptionHandle::SetSource(const char* source) {
  CopyCut(Source, source);
}

void ThrowError(const char* source, int line, const char* format, ...) {
  ExceptionHandle e(source, line);
  va_list args;
  va_start(args, format);
  std::string text = FormatCut(ExceptionHandle::kTextSize - 1, format, args);
  va_end(args);
  std::memcpy(e.Message, text.c_str(), text.size() + 1);
  throw e;
}

std::string ErrorBoxText(const ExceptionHandle& e) {
  char ptr[32];
  std::snprintf(ptr, sizeof ptr, "%016llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(e.Ptr)));
  std::string text = "Type: " + std::to_string(e.Type) + "\r\nSource: " + e.Source +
                     "\r\nLine: " + std::to_string(e.Line) + "\r\nPtr: " + ptr +
                     "\r\nMessage: " + e.Message;
  return text;
}

}  // namespace vesqua::base
