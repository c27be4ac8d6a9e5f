// Fakes of the shell's services: a game that logs what the shell asks and
// answers scripted run results, dialogs that answer as told, and a fixture
// with a game window on the null window.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/game_services.h"
#include "app/game_window.h"
#include "app/shell_dialogs.h"
#include "app_test_support.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "test_support.h"

namespace vesqua::app::test {

class RecordingGame : public GameServices {
 public:
  // Answers the listed results in order (0 when used up); `on_run` runs
  // inside each run (it may throw).
  int RunMainScript(const char* file, int mode) override;
  base::Ref<graphics::Surface> LoadSkin(base::Archive*) override;
  void SetOptions(const GameOptionValues& values) override;
  GameOptionValues Options() override { return options; }
  void StopAllSoundBanks() override { Note("stop banks"); }
  void EndMousePath() override { Note("end mouse path"); }
  void AddScriptHistory(const std::string& name) override { Note("history " + name); }
  void SetLoadRequestSlot(int slot) override { Note("load slot " + std::to_string(slot)); }

  void Note(const std::string& line) {
    if (log) log->push_back(line);
  }

  std::deque<int> results;
  std::function<void()> on_run;
  GameOptionValues options;
  Log* log = nullptr;
};

class FakeDialogs : public ShellDialogs {
 public:
  // Notes the save of the chosen slot.
  int32_t SaveThroughDialog() override;
  int32_t ChooseLoadSlot() override { return slot; }
  int SettingsDialog(SettingsDialogValues* values) override;

  int32_t slot = -1;
  Log* log = nullptr;
  // The settings dialog: changes the values and answers 1 or -1.
  std::function<int(SettingsDialogValues*)> settings;
};

// A fresh folder that is the current folder while the object lives (the
// program takes relative names from there).
class CurrentTempFolder {
 public:
  CurrentTempFolder();
  ~CurrentTempFolder();
  CurrentTempFolder(const CurrentTempFolder&) = delete;
  CurrentTempFolder& operator=(const CurrentTempFolder&) = delete;
  const ::vesqua::test::TempDir& dir() const { return dir_; }

 private:
  ::vesqua::test::TempDir dir_;
  std::string old_;
};

// Keeps the addresses the platform would open, while it lives.
class RecordingShellOpen : public platform::ShellOpenSink {
 public:
  RecordingShellOpen() : previous_(platform::SetShellOpenSink(this)) {}
  ~RecordingShellOpen() override { platform::SetShellOpenSink(previous_); }
  bool Open(std::string_view address) override {
    opened.emplace_back(address);
    return true;
  }
  std::vector<std::string> opened;

 private:
  platform::ShellOpenSink* previous_;
};

// A game window on the null window, the recording game and scripted boxes.
class ShellTest : public AppTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Pushes an event to the window's queue.
  void Push(const platform::WindowEvent& event);
  // The texts of the boxes shown so far, "caption: text".
  std::vector<std::string> Boxes() const;

  std::unique_ptr<GameWindow> window_;
  RecordingGame game_;
  std::unique_ptr<platform::ScopedMessageBoxScript> boxes_;
};

}  // namespace vesqua::app::test
