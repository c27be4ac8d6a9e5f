// The host clock on clock_gettime and the virtual clock.
#include "platform/clock.h"

#include <time.h>

#include <cerrno>
#include <thread>

#include "platform/context.h"

namespace vesqua::platform {

uint32_t SystemClock::Milliseconds() {
  return static_cast<uint32_t>(Counter() / 1000000);
}

uint64_t SystemClock::Counter() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000 + static_cast<uint64_t>(ts.tv_nsec);
}

void SystemClock::Sleep(uint32_t ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  // A signal must not cut the wait short.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

Clock& HostClock() {
  return Context().host_clock;
}

uint32_t VirtualClock::Milliseconds() {
  return start_ms_ + static_cast<uint32_t>(micros_.load() / 1000);
}

void VirtualClock::Sleep(uint32_t ms) {
  Advance(ms);
  std::this_thread::yield();
}

}  // namespace vesqua::platform
