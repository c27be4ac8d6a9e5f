// Helpers of the game suite: options and a save file that record what the
// core asks of them, spy statements, and a fixture with a script folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/command_dispatch.h"
#include "game/options_histories.h"
#include "game/save_data.h"
#include "script/headless_host.h"
#include "test_support.h"

namespace vesqua::base {
class Archive;
}

namespace vesqua::game::test {

// The defaults, with every sound call recorded. VolumeToAttenuation
// answers the volume itself, so an opening shows the volume it was asked
// with.
class RecordingOptions : public DefaultOptionsHistories {
 public:
  struct Open {
    std::string name;
    int channel;
    bool loop;
    int32_t speed;
    int32_t attenuation;
    int32_t pan;
  };
  int32_t VolumeToAttenuation(int32_t volume) override { return volume; }
  int32_t OpenSoundByName(base::Archive*, const std::string& name, int channel, bool loop,
                          int32_t speed, int32_t attenuation, int32_t pan) override {
    opens.push_back(Open{name, channel, loop, speed, attenuation, pan});
    return channel;
  }
  void StopChannel(int channel) override { stopped.push_back(channel); }

  std::vector<Open> opens;
  std::vector<int> stopped;
};

// Logs "load" and "save"; a save fails when asked to.
class RecordingSave : public DefaultSaveData {
 public:
  void LoadGlobal() override { calls.push_back("load"); }
  bool SaveGlobal() override {
    calls.push_back("save");
    return !fail_save;
  }
  std::vector<std::string> calls;
  bool fail_save = false;
};

// The headless host, keeping the globals as the outermost run left them,
// sorted, on one line: "$@S=\"x\" %@A=1".
class DumpHost : public script::HeadlessHost {
 public:
  void BeforeGlobalsCleared() override;
  std::string globals;
};

// A "value.txt" dump with its lines sorted (maps keep hash order).
std::string SortedDump(const std::string& dump);

// A dispatch of `spies` and the game's families; a spy wins over a
// family's row for the same statement.
std::unique_ptr<CommandDispatch> SpyDispatch(const std::vector<CommandFamily>& spies);

// What spy statements saw, in order.
std::vector<std::string>& SpyLog();

// Every context reset around each test; the script store is a folder of
// the test's, the fakes above are installed.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void WriteScript(const std::string& name, const std::string& text) const;
  // SpyDispatch(extra) as the context's dispatch.
  void UseFamilies(const std::vector<CommandFamily>& extra);

  vesqua::test::TempDir dir_;
  base::Archive* store_ = nullptr;
  RecordingOptions options_;
  RecordingSave save_;
  DumpHost host_;
  std::unique_ptr<CommandDispatch> dispatch_;
};

}  // namespace vesqua::game::test
