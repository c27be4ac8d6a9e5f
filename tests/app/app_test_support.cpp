// The frame's fakes.
#include "app_test_support.h"

#include <cstring>
#include <fstream>

#include "app/act.h"
#include "app/frame_script_host.h"
#include "app/input.h"
#include "platform/termination.h"
#include "script/context.h"
#include "script/text_script.h"
#include "script/variable_dump.h"

namespace vesqua::app::test {

// Stands in for the platform the frame runs on, so a test can steer time, keys and messages and
// then read back the order of events. Fakes with a log pointer append short lines such as "poll"
// or "sleep 16" to it; sharing one log gives a single order across them. Sleeping moves the
// counter on rather than waiting. The fixture puts its clock into a freshly reset context before a
// test opens input or adds tasks.
void TestClock::Sleep(uint32_t ms) {
  if (log) log->push_back("sleep " + std::to_string(ms));
  Advance(ms);
}

int32_t FakeInputDevice::ReadKeyboard(uint8_t keys[platform::kKeyboardKeys]) {
  if (log) log->push_back("poll");
  // The hook runs before focus and held keys are looked at, so what it changes counts in this same
  // poll.
  if (on_poll) on_poll();
  std::memset(keys, 0, platform::kKeyboardKeys);
  if (!focused) return platform::kInputNotAcquired;
  for (int k : held) {
    // The set also holds mouse buttons as 256 + b; without this bound they would be written past
    // the key array.
    if (k < platform::kKeyboardKeys) keys[k] = 0x80;
  }
  return platform::kInputOk;
}

int32_t FakeInputDevice::ReadMouse(platform::MouseRead* out) {
  *out = platform::MouseRead();
  if (!focused) return platform::kInputNotAcquired;
  for (int b = 0; b < platform::kMouseButtons; ++b) {
    if (held.count(256 + b)) out->buttons[b] = 0x80;
  }
  out->wheel = wheel;
  // Only a successful read uses up the wheel; a read without focus returns earlier and leaves the
  // movement for later.
  wheel = 0;
  return platform::kInputOk;
}

void RecordingScene::Update() {
  if (log) log->push_back("update");
}

void RecordingScene::Draw() {
  if (log) log->push_back("draw");
  if (on_draw) on_draw();
  // With a reload of 2 the frames go drawn, skipped, skipped, drawn: the counter runs 0, 2, 1, 0.
  bool draw = counter == 0;
  frames.push_back(draw);
  if (draw) {
    ++drawn;
    counter = reload;
  } else {
    --counter;
  }
}

void RecordingScene::SetSkip(int32_t c, int32_t r) {
  if (log) log->push_back("skip " + std::to_string(c));
  counter = c;
  reload = r;
}

bool RecordingWindow::SaveCanvas(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << canvas;
  saved.push_back(path);
  return static_cast<bool>(out);
}

bool FakeMessages::HandleNext() {
  if (queue.empty()) return false;
  if (log) log->push_back("message");
  // The message leaves the queue before it runs, so it may queue further messages itself.
  std::function<void()> message = std::move(queue.front());
  queue.erase(queue.begin());
  if (message) message();
  return true;
}

void FakeMessages::WaitForMessage(uint32_t timeout_ms) {
  ++waits;
  if (log) log->push_back("wait " + std::to_string(timeout_ms));
  if (on_wait) on_wait();
}

std::string RunScript(const std::string& text) {
  struct Host : FrameScriptHost {
    std::string globals;
    void BeforeGlobalsCleared() override {
      globals = script::FormatVariableDump(script::Context().globals);
    }
  } host;
  script::ScriptHost* previous = script::Context().host;
  script::Context().host = &host;
  script::TextScript script;
  script.Compile(text, "test.txt");
  script.Run(nullptr);
  // The host is a local object, so the context must not keep pointing to it after the return.
  script::Context().host = previous;
  return host.globals;
}

void AppTest::SetUp() {
  Context().Reset();
  script::Context().Reset();
  platform::ClearTermination();
  Context().clock = &clock_;
  InitACT();
}

void AppTest::TearDown() {
  Context().Reset();
  script::Context().Reset();
  platform::ClearTermination();
}

FakeInputDevice* AppTest::OpenInput(bool latched) {
  FakeInputDevice* device = nullptr;
  DInputParams params;
  params.open_device = [&device, latched](std::unique_ptr<platform::InputDevice>* out) {
    auto fake = std::make_unique<FakeInputDevice>();
    // The raw pointer is taken before ownership moves away; the test steers the device through it
    // but must not delete it.
    device = fake.get();
    *out = latched ? platform::LatchPresses(std::move(fake)) : std::move(fake);
    return platform::kInputOk;
  };
  EXPECT_TRUE(DInputInit(params));
  return device;
}

namespace {

void LogTask(ACT* node, int message, intptr_t, intptr_t) {
  if (message != kActTick) return;
  auto* log = reinterpret_cast<Log*>(node->reserved0);
  log->push_back("task " + std::to_string(node->data));
}

}  // namespace

void AppTest::LogTaskAt(int level) {
  ACT* node = MakeACT(&LogTask, level);
  // The log's address must be in the node before a tick reaches LogTask, which casts it back.
  node->reserved0 = reinterpret_cast<intptr_t>(&log_);
  AttachACT(level, node);
}

}  // namespace vesqua::app::test
