// Thread priority through the thread's nice value.
#include "platform/audio/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vesqua::platform {

void SetAudioThreadPriority(AudioThreadPriority priority) {
  // Linux keeps a nice value per thread; lowering it needs a right most
  // users lack, and then nothing changes.
  int nice = priority == AudioThreadPriority::kHighest ? -10 : -5;
  pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

}  // namespace vesqua::platform
