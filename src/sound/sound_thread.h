// The sound lock and the sound thread. The lock is recursive; the thread
// holds it for each whole pass (every 10 ms), and the main thread holds it
// around every operation on channels, voices, static slots and stream
// readers.
#pragma once

#include <string>

namespace vesqua::sound {

void SoundLock();
// Leaving the outermost hold shows the message boxes queued meanwhile.
void SoundUnlock();

class SoundLockGuard {
 public:
  SoundLockGuard() { SoundLock(); }
  ~SoundLockGuard() { SoundUnlock(); }
  SoundLockGuard(const SoundLockGuard&) = delete;
  SoundLockGuard& operator=(const SoundLockGuard&) = delete;
};

// Shows a message box through the host's sink; while the calling thread
// holds the sound lock it is queued until that thread leaves the lock.
void ShowSoundMessage(const std::string& text, const std::string& caption);

// One pass of the sound thread, under the sound lock: restore static
// sounds and free finished voices, then service the channels. Tests call
// it directly when SoundInit ran without the thread.
void SoundThreadPass();

// Starts the thread (priority from SoundInit); StopSoundThread asks it to
// stop and waits until it has ended. Both on the main thread.
void StartSoundThread();
void StopSoundThread();

}  // namespace vesqua::sound
