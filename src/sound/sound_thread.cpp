// The sound lock, deferred message boxes and the sound thread.
#include "sound/sound_thread.h"

#include "platform/debug_out.h"
#include "sound/detail/static_sounds.h"
#include "sound/sound_context.h"

namespace vesqua::sound {
namespace {

void ShowNow(const std::string& text, const std::string& caption) {
  const SoundMessageBox& box = Context().host.message_box;
  if (box) {
    box(text, caption);
  } else {
    platform::DebugOut(caption + ": " + text + "\n");
  }
}

void ThreadMain() {
  SoundThreadState& t = Context().thread;
  platform::SetAudioThreadPriority(t.priority);
  while (!t.stop.load()) {
    SoundThreadPass();
    SoundClock().Sleep(10);
  }
  t.ended.store(true);
}

}  // namespace

void SoundLock() {
  SoundThreadState& t = Context().thread;
  t.lock.lock();
  if (t.depth++ == 0) t.owner.store(std::this_thread::get_id());
}

void SoundUnlock() {
  SoundThreadState& t = Context().thread;
  std::vector<std::pair<std::string, std::string>> boxes;
  if (--t.depth == 0) {
    t.owner.store(std::thread::id());
    boxes.swap(t.pending_boxes);
  }
  t.lock.unlock();
  // A message box waits for the player; the sound thread must not wait too.
  for (const auto& [text, caption] : boxes) ShowNow(text, caption);
}

void ShowSoundMessage(const std::string& text, const std::string& caption) {
  SoundThreadState& t = Context().thread;
  if (t.owner.load() == std::this_thread::get_id()) {
    t.pending_boxes.emplace_back(text, caption);
    return;
  }
  ShowNow(text, caption);
}

void SoundThreadPass() {
  SoundLockGuard lock;
  RestoreStaticSounds();
  ServiceChannels();
}

void StartSoundThread() {
  SoundThreadState& t = Context().thread;
  if (t.thread.joinable()) return;
  t.stop.store(false);
  t.ended.store(false);
  t.thread = std::thread(ThreadMain);
}

void StopSoundThread() {
  SoundThreadState& t = Context().thread;
  if (!t.thread.joinable()) return;
  t.stop.store(true);
  t.thread.join();  // returns once the thread has set its ended flag
}

}  // namespace vesqua::sound
