// The end-of-message waits with and without a window.
#include "scene/message_end.h"

#include "scene/click_wait.h"
#include "scene/message_window.h"
#include "scene/scene_context.h"
#include "scene/text_renderer.h"
#include "script/context.h"

namespace vesqua::scene {
namespace {

constexpr int32_t kIconInset = 32;

enum EndMode : int {
  kEndClick = 1,
  kEndClickOrVoice = 2,
  kEndVoice = 3,
  kEndClickStopVoice = 4,
};

// A click in the window, or with the icon of a message outside one; with a
// voice channel the end of its voice ends the wait too.
void WaitForClick(MessageWindow* window, bool with_voice, int voice_channel) {
  if (window) {
    if (with_voice) {
      window->OnMessage(kMsgWaitClickOrVoice, voice_channel, 0);
    } else {
      window->OnMessage(kMsgWaitClick, 0, 0);
    }
  } else {
    WaitClickIcon(1, with_voice ? voice_channel : -1);
  }
}

void StopVoice(SceneContext& scene, int voice_channel) {
  if (voice_channel >= 0) scene.StopChannel(voice_channel);
}

}  // namespace

uint32_t WaitClickIcon(int icon, int voice_channel) {
  const MessageSettings& settings = Context().message;
  ClickWait wait;
  wait.parent = settings.window_layer;
  wait.x = static_cast<float>(int64_t{settings.screen_width} - kIconInset);
  wait.y = static_cast<float>(int64_t{settings.screen_height} - kIconInset);
  wait.icon = icon;
  wait.voice_channel = voice_channel;
  wait.skip_pause = settings.skip_pause;
  wait.frame_at_end = false;
  return RunClickWait(wait);
}

uint32_t WaitMessageEnd(MessageWindow* window, int mode) {
  SceneContext& scene = Context();
  const MessageSettings& settings = scene.message;
  script::ScriptHost& host = script::Host();
  const int voice = settings.voice_channel;
  // The keys are read once on entry, so the answer holds these bits even if the key is released
  // during the pause.
  const uint32_t held = host.Input().held;
  // This comes before the mode is looked at, so a held skip key gives the skip pause even for
  // modes that would not wait.
  if (settings.skip_pause && (held & kSkipBits)) {
    StopVoice(scene, voice);
    host.WaitInputTime(settings.skip_pause, 0);
    return held;
  }
  switch (mode) {
    case kEndClick: WaitForClick(window, false, voice); break;
    // With no voice channel (-1) this is the same wait as mode 1, with or without a window.
    case kEndClickOrVoice: WaitForClick(window, true, voice); break;
    // A channel that is already idle ends this at once, without a frame passing.
    case kEndVoice:
      while (scene.IsChannelActive(voice)) host.WaitFrame();
      break;
    case kEndClickStopVoice:
      WaitForClick(window, false, voice);
      // Reached only when the wait returns; if it throws, the channel is left as it is.
      StopVoice(scene, voice);
      break;
    default: break;
  }
  // The click's own bits are not passed on, so a nonzero answer means the message was skipped.
  return 0;
}

}  // namespace vesqua::scene
