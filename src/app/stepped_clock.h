// The clock of deterministic runs: it starts at 0 and moves only when the
// frame step advances it; sleeping returns at once without moving it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/clock.h"

namespace vesqua::app {

class SteppedClock final : public platform::Clock {
 public:
  uint32_t Milliseconds() override { return static_cast<uint32_t>(micros_.load() / 1000); }
  uint64_t Counter() override { return micros_.load(); }  // microseconds
  uint64_t CounterFrequency() override { return 1000000; }
  void Sleep(uint32_t /*ms*/) override {}

  void Advance(uint32_t ms) { micros_.fetch_add(uint64_t{ms} * 1000); }
  void Reset() { micros_.store(0); }

 private:
  std::atomic<uint64_t> micros_{0};
};

}  // namespace vesqua::app
