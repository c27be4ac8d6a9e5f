// Fakes of the text renderer's seams: a script host that records its waits
// and answers them from a script, an interpreter that records its events, a
// window that records the pause message, and sound channels a test plays.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "scene/layer.h"
#include "scene/sound_channels.h"
#include "script/headless_host.h"
#include "script/text_script.h"

namespace vesqua::scene::test {

// Records "frame" and "wait MS FLAGS" in order. WaitInputTime answers the
// next of `answers` (0 when none is left); `held` is the held input word.
// The wait numbered `throw_at` (WaitFrame and WaitInputTime counted
// together from 1) throws ScriptException `throw_code` instead.
class FakeTextHost : public script::HeadlessHost {
 public:
  script::InputSnapshot Input() override;
  int WaitFrame() override;
  uint32_t WaitInputTime(uint32_t ms, int flags) override;

  std::vector<std::string> calls;
  std::deque<uint32_t> answers;
  uint32_t held = 0;
  int throw_at = 0;
  int32_t throw_code = 0;
  // Runs at every wait before it answers (a frame of a test screen, a
  // look at the tree).
  std::function<void()> on_wait;

 private:
  void Count();
  int waits_ = 0;
};

// Installs a host in the script context for its lifetime.
class ScopedHost {
 public:
  explicit ScopedHost(script::ScriptHost* host);
  ~ScopedHost();
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;
};

// Records each event as "0x40cc 1000 0"; a voice (0x40ca) as "0x40ca NAME".
class RecordingScript : public script::TextScript {
 public:
  intptr_t OnEvent(int code, intptr_t a, intptr_t b) override;
  std::vector<std::string> events;
};

// A window that records the pause message (0x40C9) as "0x40c9 A B".
class RecordingWindow : public Layer {
 public:
  uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b) override;
  std::vector<std::string> messages;
};

// Channels in `playing` play; each query counts, and a channel stops by
// itself once `queries_left` (when not negative) reaches 0.
class FakeSoundChannels : public SoundChannels {
 public:
  bool IsChannelActive(int channel) override;
  void StopChannel(int channel) override;

  std::set<int> playing;
  int queries_left = -1;
  std::vector<int> stopped;
};

}  // namespace vesqua::scene::test
