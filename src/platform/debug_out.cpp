// Debug output to stderr (converted to UTF-8) or to an installed sink.
#include "platform/debug_out.h"

#include <atomic>
#include <cstdio>

#include "platform/text_codec.h"

namespace vesqua::platform {
namespace {

// The one process-wide sink pointer; null means stderr.
std::atomic<DebugSink*> g_sink{nullptr};

}  // namespace

void DebugOut(std::string_view cp932) {
  if (DebugSink* sink = g_sink.load()) {
    sink->Write(cp932);
    return;
  }
  std::string utf8 = Cp932ToUtf8(cp932);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

DebugSink* SetDebugSink(DebugSink* sink) {
  return g_sink.exchange(sink);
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
