// The end-of-message wait over its modes, in a window and outside any,
// with the skip keys, and the click-wait icon at the screen's corner.
#include "scene/message_end.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scene/message_window.h"
#include "scene/picture_node.h"
#include "script/script_exception.h"
#include "window_test_support.h"

namespace vesqua::scene {
namespace {

using Calls = std::vector<std::string>;
constexpr int kVoice = 2;

class MessageEndTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    Context().skin = base::Ref<graphics::Surface>(test::MakeSurface(256, 32, 0));
    MessageSettings& s = Context().message;
    s.voice_channel = kVoice;
    s.window_layer = layer;
    s.screen_width = 640;
    s.screen_height = 480;
    // The icon as the first wait sees it: its source rectangle and place.
    host.on_wait = [this] {
      if (!icon.empty() || layer->LastChild() == window) return;
      auto* p = dynamic_cast<PictureNode*>(layer->LastChild());
      if (!p) return;
      const base::Rect& r = p->SourceArea().rect;
      icon = std::to_string(r.left) + "," + std::to_string(r.top) + " at " +
             std::to_string(static_cast<int>(p->X())) + "," +
             std::to_string(static_cast<int>(p->Y()));
    };
    window = new MessageWindow(100, 40, 8, 8, 8, 8, false);
    layer->AddChild(window);
  }

  MessageWindow* window = nullptr;
  std::string icon;
};

TEST_F(MessageEndTest, Modes) {
  struct Case {
    int mode;
    bool in_window;
    int voice_queries;  // -1: no voice plays; else it stops after that many queries
    Calls calls;
    std::vector<int> stopped;
    const char* icon;  // the layer's icon: frame 0 of icon 1, 32 in from the corner
  };
  const char* kIcon = "64,16 at 608,448";
  const Calls click = {"frame", "wait 100 1", "frame"};  // the window's, with a frame at its end
  const Calls icon_click = {"frame", "wait 100 1"};
  // clang-format off
  const Case cases[] = {
      {1, true, -1, click, {}, ""},
      {2, true, 1, click, {kVoice}, ""},         // ended by the voice, which is stopped
      {3, true, 2, {"frame", "frame"}, {}, ""},  // while the voice plays
      {3, true, -1, {}, {}, ""},                 // no voice: at once
      {4, true, -1, click, {kVoice}, ""},
      {0, true, -1, {}, {}, ""},
      {5, true, -1, {}, {}, ""},
      {1, false, -1, icon_click, {}, kIcon},
      {2, false, 1, icon_click, {kVoice}, kIcon},
      {3, false, 1, {"frame"}, {}, ""},
      {3, false, -1, {}, {}, ""},
      {4, false, -1, icon_click, {kVoice}, kIcon},
  };
  // clang-format on
  for (const Case& c : cases) {
    host.calls.clear();
    host.answers = {0x1000};
    sound.stopped.clear();
    sound.playing.clear();
    if (c.voice_queries >= 0) sound.playing.insert(kVoice);
    sound.queries_left = c.voice_queries;
    icon.clear();
    const std::string what =
        "mode " + std::to_string(c.mode) + (c.in_window ? " in a window" : " without");
    EXPECT_EQ(WaitMessageEnd(c.in_window ? window : nullptr, c.mode), 0u) << what;
    EXPECT_EQ(host.calls, c.calls) << what;
    EXPECT_EQ(sound.stopped, c.stopped) << what;
    EXPECT_EQ(icon, c.icon) << what;
    EXPECT_EQ(layer->LastChild(), window) << what << ": no icon left";
  }
}

TEST_F(MessageEndTest, SkipKeysStopTheVoiceAndWaitTheSkipPause) {
  Context().message.skip_pause = 600;
  host.held = 0x10000;  // left Shift
  sound.playing.insert(kVoice);
  for (MessageWindow* w : {window, static_cast<MessageWindow*>(nullptr)}) {
    host.calls.clear();
    sound.stopped.clear();
    EXPECT_EQ(WaitMessageEnd(w, 1), 0x10000u);
    EXPECT_EQ(host.calls, Calls{"wait 600 0"});
    EXPECT_EQ(sound.stopped, std::vector<int>{kVoice});
    EXPECT_EQ(icon, "");
  }
  // Skipping on, no skip key held: the click wait also ends on one.
  host.held = 0;
  host.calls.clear();
  host.answers = {0x1000};
  WaitMessageEnd(nullptr, 1);
  EXPECT_EQ(host.calls, (Calls{"frame", "wait 100 3"}));
}

TEST_F(MessageEndTest, IconWaitThatThrowsOrHasNoSkinLeavesNoIcon) {
  host.throw_at = 2;
  EXPECT_THROW(WaitClickIcon(0, -1), script::ScriptException);
  EXPECT_EQ(icon, "0,16 at 608,448");
  EXPECT_EQ(layer->LastChild(), window);

  Context().skin = nullptr;
  icon.clear();
  host.answers = {0x10};
  EXPECT_EQ(WaitClickIcon(1, -1), 0x10u);
  EXPECT_EQ(icon, "");
  Context().message.window_layer = nullptr;
  host.answers = {0x10};
  EXPECT_EQ(WaitClickIcon(1, -1), 0x10u) << "no layer: no icon";
}

}  // namespace
}  // namespace vesqua::scene
