// The host of headless runs.
#include "script/headless_host.h"

#include <ctime>

#include "base/exception_handle.h"
#include "base/utility.h"
#include "platform/debug_out.h"
#include "platform/host_file.h"
#include "platform/shell_open.h"
#include "script/fiber_table.h"

namespace vesqua::script {
namespace {

// Gives scripts time from a virtual clock, so a run does not depend on the real one. WaitFrame
// moves clock_ms_ and yields, WaitInputTime repeats that, and Now adds the same clock to this
// epoch.
constexpr std::time_t kEpoch = 946684800;  // 2000-01-01 00:00:00 UTC

}  // namespace

LocalTime HeadlessHost::Now() {
  std::time_t t = kEpoch + static_cast<std::time_t>(clock_ms_ / 1000);
  std::tm parts{};
  gmtime_r(&t, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_wday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

int HeadlessHost::WaitFrame() {
  // Only the main fiber runs frames; every fiber passes the turn on.
  if (!FiberCurrent()) Tick();
  return FiberYield();
}

uint32_t HeadlessHost::WaitInputTime(uint32_t ms, int /*flags*/) {
  // The unsigned difference stays right when the clock wraps. On the main fiber, 20 ms takes two
  // frames of 16; on other fibers the clock moves only when the main fiber has its turn.
  uint32_t start = clock_ms_;
  do {
    WaitFrame();
  } while (ms != 0 && clock_ms_ - start < ms);
  return 0;
}

bool HeadlessHost::DiskFileExists(const std::string& name) {
  return platform::FileExists(name);
}

bool HeadlessHost::OpenUrl(const std::string& /*url*/) {
  return false;
}

void HeadlessHost::ReportThreadError(const base::ExceptionHandle& error) {
  platform::DebugOut(base::ErrorBoxText(error) + "\r\n");
}

}  // namespace vesqua::script
