// The text renderer's fakes.
#include "text_test_support.h"

#include <cstdio>

#include "script/context.h"
#include "script/script_exception.h"

namespace vesqua::scene::test {

// Records what the text renderer asks of its surroundings as lines a test can compare, and plays
// back the answers the test queued. Both waits of the host go through Count, which numbers them in
// one sequence and may throw. A call is recorded before it is counted, so a wait that throws still
// shows in the record.
script::InputSnapshot FakeTextHost::Input() {
  script::InputSnapshot s;
  s.held = held;
  return s;
}

void FakeTextHost::Count() {
  if (on_wait) on_wait();
  // A throw here comes before WaitInputTime takes its answer, so the queue stays as it was.
  if (++waits_ == throw_at) throw script::ScriptException{throw_code};
}

int FakeTextHost::WaitFrame() {
  calls.push_back("frame");
  Count();
  return 0;
}

uint32_t FakeTextHost::WaitInputTime(uint32_t ms, int flags) {
  calls.push_back("wait " + std::to_string(ms) + " " + std::to_string(flags));
  Count();
  if (answers.empty()) return 0;
  const uint32_t r = answers.front();
  answers.pop_front();
  return r;
}

ScopedHost::ScopedHost(script::ScriptHost* host) {
  script::Context().host = host;
}

ScopedHost::~ScopedHost() {
  script::Context().host = nullptr;
}

intptr_t RecordingScript::OnEvent(int code, intptr_t a, intptr_t b) {
  char line[96];
  if (code == 0x40CA) {
    std::snprintf(line, sizeof line, "0x%x %s", code, reinterpret_cast<const char*>(a));
  } else {
    std::snprintf(line, sizeof line, "0x%x %lld %lld", code, static_cast<long long>(a),
                  static_cast<long long>(b));
  }
  events.push_back(line);
  return 1;
}

uint32_t RecordingWindow::OnMessage(uint32_t code, intptr_t a, intptr_t b) {
  if (code != 0x40C9) return Layer::OnMessage(code, a, b);
  char line[96];
  std::snprintf(line, sizeof line, "0x%x %lld %lld", code, static_cast<long long>(a),
                static_cast<long long>(b));
  messages.push_back(line);
  return 1;
}

bool FakeSoundChannels::IsChannelActive(int channel) {
  if (!playing.count(channel)) return false;
  // With queries_left at 2, two queries answer true and the third removes the channel. The count
  // is shared by all playing channels.
  if (queries_left == 0) {
    playing.erase(channel);
    return false;
  }
  if (queries_left > 0) --queries_left;
  return true;
}

void FakeSoundChannels::StopChannel(int channel) {
  stopped.push_back(channel);
  playing.erase(channel);
}

}  // namespace vesqua::scene::test
