// Debug output to stderr (converted to UTF-8) or to an installed sink.
#include "platform/debug_out.h"

#include <cstdio>

#include "platform/context.h"
#include "platform/text_codec.h"

namespace vesqua::platform {

void DebugOut(std::string_view cp932) {
  PlatformContext& context = Context();
  // Held while writing, so that a sink is never replaced (and destroyed)
  // under a writer on another thread, and stderr lines stay whole.
  std::lock_guard<std::recursive_mutex> lock(context.debug_mutex);
  if (DebugSink* sink = context.debug_sink) {
    sink->Write(cp932);
    return;
  }
  std::string utf8 = Cp932ToUtf8(cp932);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

DebugSink* SetDebugSink(DebugSink* sink) {
  PlatformContext& context = Context();
  std::lock_guard<std::recursive_mutex> lock(context.debug_mutex);
  DebugSink* previous = context.debug_sink;
  context.debug_sink = sink;
  return previous;
}

void CaptureDebugSink::Write(std::string_view cp932) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.append(cp932);
}

std::string CaptureDebugSink::Text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

void CaptureDebugSink::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
}

}  // namespace vesqua::platform
