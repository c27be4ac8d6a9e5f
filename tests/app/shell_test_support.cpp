// The shell's fakes.
#include "shell_test_support.h"

#include <unistd.h>

#include "platform/window.h"

namespace vesqua::app::test {

// The old folder must be read before chdir, or the destructor would have nowhere to return to.
CurrentTempFolder::CurrentTempFolder() {
  char here[4096];
  EXPECT_NE(getcwd(here, sizeof here), nullptr);
  old_ = here;
  EXPECT_EQ(chdir(dir_.path().c_str()), 0);
}

// This body runs before the members are destroyed, so the process has left the folder by the time
// dir_ goes.
CurrentTempFolder::~CurrentTempFolder() {
  EXPECT_EQ(chdir(old_.c_str()), 0);
}

// The run is logged before on_run, so a throwing on_run leaves its line in the log but uses up no
// result. With results {2, 5}, three calls answer 2, 5 and 0.
int RecordingGame::RunMainScript(const char* file, int mode) {
  Note(std::string("run ") + file + " " + std::to_string(mode));
  if (on_run) on_run();
  if (results.empty()) return 0;
  const int r = results.front();
  results.pop_front();
  return r;
}

base::Ref<graphics::Surface> RecordingGame::LoadSkin(base::Archive*) {
  Note("skin");
  return nullptr;
}

// The whole struct is kept for Options() to return, while the log line carries three of its
// fields, for example "options 1 100 3".
void RecordingGame::SetOptions(const GameOptionValues& values) {
  options = values;
  Note("options " + std::to_string(values.bgm_on) + " " + std::to_string(values.master_volume) +
       " " + std::to_string(values.message_skip));
}

// A negative slot, the default, is returned without a log line.
int32_t FakeDialogs::SaveThroughDialog() {
  if (slot >= 0 && log) log->push_back("save " + std::to_string(slot));
  return slot;
}

// With no function set, the answer is -1 and the values stay untouched.
int FakeDialogs::SettingsDialog(SettingsDialogValues* values) {
  return settings ? settings(values) : -1;
}

void ShellTest::SetUp() {
  AppTest::SetUp();
  boxes_ = std::make_unique<platform::ScopedMessageBoxScript>();
  game_.log = &log_;
  Context().shell.game = &game_;
  window_ = std::make_unique<GameWindow>();
  Context().shell.window = window_.get();
  platform::WindowParams params;
  params.width = Context().screen_width;
  params.height = Context().screen_height;
  std::unique_ptr<platform::Window> null_window;
  ASSERT_EQ(platform::CreateWindow("null", params, &null_window), platform::kDisplayOk);
  ASSERT_TRUE(window_->CreateGameWindow(std::move(null_window)));
}

// Teardown runs in reverse, so the window goes while the box script and the base fixture's state
// still stand.
void ShellTest::TearDown() {
  window_.reset();
  boxes_.reset();
  AppTest::TearDown();
}

// A failed ASSERT returns from this helper only; the calling test goes on with no event pushed.
void ShellTest::Push(const platform::WindowEvent& event) {
  auto* queue = dynamic_cast<platform::QueueEventSource*>(&window_->Window()->Events());
  ASSERT_NE(queue, nullptr);
  queue->Push(event);
}

std::vector<std::string> ShellTest::Boxes() const {
  std::vector<std::string> out;
  for (const platform::MessageBoxRequest& r : boxes_->Shown())
    out.push_back(r.caption + ": " + r.text);
  return out;
}

}  // namespace vesqua::app::test
