// The engine's time source: a wrapping millisecond clock, a high-resolution
// counter and sleeping, either from the host (SystemClock) or moved by hand
// (VirtualClock) for tests and deterministic runs.
#pragma once

#include <atomic>
#include <cstdint>

namespace vesqua::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps to 0 after 2^32 - 1, so
  // callers compare times by unsigned difference. Safe from any thread.
  virtual uint32_t Milliseconds() = 0;
  // A monotonic counter in CounterFrequency() units per second.
  virtual uint64_t Counter() = 0;
  virtual uint64_t CounterFrequency() = 0;
  // Waits `ms` milliseconds (0 only yields the processor).
  virtual void Sleep(uint32_t ms) = 0;
};

// The host's monotonic clock (clock_gettime). Stateless.
class SystemClock final : public Clock {
 public:
  uint32_t Milliseconds() override;
  uint64_t Counter() override;  // nanoseconds
  uint64_t CounterFrequency() override { return 1000000000; }
  void Sleep(uint32_t ms) override;
};

// The process's one SystemClock (it holds no state).
Clock& HostClock();

// A clock that moves only when told to. Sleep advances it by the time asked
// for and returns at once, so a run driven by it is deterministic. Safe from
// any thread.
class VirtualClock final : public Clock {
 public:
  // Starts at `start_ms` (tests of the wrap start just below 2^32).
  explicit VirtualClock(uint32_t start_ms = 0) : start_ms_(start_ms) {}

  uint32_t Milliseconds() override;
  uint64_t Counter() override { return micros_.load(); }  // microseconds
  uint64_t CounterFrequency() override { return 1000000; }
  void Sleep(uint32_t ms) override;

  void Advance(uint32_t ms) { AdvanceMicroseconds(uint64_t{ms} * 1000); }
  void AdvanceMicroseconds(uint64_t us) { micros_.fetch_add(us); }

 private:
  uint32_t start_ms_;
  std::atomic<uint64_t> micros_{0};
};

}  // namespace vesqua::platform
