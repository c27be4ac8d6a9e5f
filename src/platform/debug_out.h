// Debug output: the engine's trace lines (CP932) go to one sink, stderr as
// UTF-8 by default; tests install a capturing sink.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace vesqua::platform {

class DebugSink {
 public:
  virtual ~DebugSink() = default;
  // Receives one piece of CP932 text exactly as the engine wrote it.
  virtual void Write(std::string_view cp932) = 0;
};

// Sends CP932 text to the current sink. Safe from any thread.
void DebugOut(std::string_view cp932);

// Installs a sink (null restores stderr) and answers the previous one. The
// caller keeps ownership; the sink must outlive its installation. Writers
// use the sink under the same lock, so once this returns no thread is
// inside the previous sink any more and it may be destroyed.
DebugSink* SetDebugSink(DebugSink* sink);

// A sink that keeps everything written to it, for tests.
class CaptureDebugSink : public DebugSink {
 public:
  void Write(std::string_view cp932) override;
  std::string Text() const;  // everything so far, CP932
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// Installs a capturing sink for the lifetime of the object.
class ScopedDebugCapture {
 public:
  ScopedDebugCapture() : previous_(SetDebugSink(&sink_)) {}
  ~ScopedDebugCapture() { SetDebugSink(previous_); }
  ScopedDebugCapture(const ScopedDebugCapture&) = delete;
  ScopedDebugCapture& operator=(const ScopedDebugCapture&) = delete;
  std::string Text() const { return sink_.Text(); }
  void Clear() { sink_.Clear(); }

 private:
  CaptureDebugSink sink_;
  DebugSink* previous_;
};

}  // namespace vesqua::platform
