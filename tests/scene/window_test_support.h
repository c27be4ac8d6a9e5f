// The fixture of the window suites: a screen with one layer, the fake text
// host, sound channels and an interpreter that records its events.
#pragma once

#include "scene/scene_context.h"
#include "scene_test_support.h"
#include "script/context.h"
#include "script/script_command.h"
#include "text_test_support.h"

namespace vesqua::scene::test {

class WindowTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    script::Context().Reset();
    script::Context().host = &host;
    Context().sound = &sound;
  }
  void TearDown() override {
    LayerTest::TearDown();
    script::Context().Reset();
  }

  FakeTextHost host;
  FakeSoundChannels sound;
  RecordingScript script;
  script::ScriptCommand record{&script, 3};
};

}  // namespace vesqua::scene::test
