// The SIGTERM flag.
#include "platform/termination.h"

#include <signal.h>

namespace vesqua::platform {
namespace {

// The one process-wide flag a signal handler may write.
volatile sig_atomic_t g_terminate = 0;

void OnTerminate(int) {
  g_terminate = 1;
}

}  // namespace

void WatchTermination() {
  struct sigaction action {};
  action.sa_handler = &OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
}

bool TerminationRequested() {
  return g_terminate != 0;
}

void ClearTermination() {
  g_terminate = 0;
}

}  // namespace vesqua::platform
