// The message settings and sound queries of the scene, answered by the game.
#include "game/message_wiring.h"

#include "base/rect.h"
#include "game/context.h"
#include "scene/layer.h"
#include "scene/message_end.h"
#include "scene/scene_context.h"
#include "scene/screen_root.h"
#include "scene/sound_channels.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

// Lends the scene's message code the game's settings for one wait. WaitMessageEnd and
// WaitClickIcon each open a MessageSettingsScope and then call the scene's function of the same
// name. Only the window layer is put back afterwards; the other settings stay until the next scope
// fills them again.
class OptionChannels final : public scene::SoundChannels {
 public:
  bool IsChannelActive(int channel) override { return Options().IsChannelActive(channel); }
  void StopChannel(int channel) override { Options().StopChannel(channel); }
};

}  // namespace

scene::SoundChannels& GameChannels() {
  // Holds no state: one for the whole process.
  static OptionChannels* channels = new OptionChannels;
  return *channels;
}

int VoiceBankChannel() {
  // The bank number serves directly as the channel number, so it must lie within the sound banks.
  const int bank = Options().Values().voice_bank;
  return bank >= 0 && bank < kSoundBankCount ? bank : -1;
}

MessageSettingsScope::MessageSettingsScope() {
  scene::SceneContext& scene = scene::Context();
  GameContext& game = Context();
  const GameOptions& o = Options().Values();
  // Stays installed after the scope ends, so later scopes find it set and leave it alone.
  if (!scene.sound) scene.sound = &GameChannels();
  scene::MessageSettings& s = scene.message;
  saved_layer_ = s.window_layer;
  s.skip_pause = o.skip_pause > 0 ? static_cast<uint32_t>(o.skip_pause) : 0;
  s.voice_channel = VoiceBankChannel();
  s.window_layer = game.scene.LayerAt(o.window_layer);
  // Without a screen root the size comes from the host instead.
  if (game.screen_root) {
    const base::Rect area = game.screen_root->ScreenBounds();
    s.screen_width = area.right - area.left;
    s.screen_height = area.bottom - area.top;
  } else {
    s.screen_width = script::Host().ScreenWidth();
    s.screen_height = script::Host().ScreenHeight();
  }
}

// Runs on an exception too. Each scope restores the layer it found, so nested waits unwind in the
// right order.
MessageSettingsScope::~MessageSettingsScope() {
  scene::Context().message.window_layer = saved_layer_;
}

uint32_t WaitMessageEnd(scene::MessageWindow* window, int mode) {
  MessageSettingsScope settings;
  return scene::WaitMessageEnd(window, mode);
}

uint32_t WaitClickIcon(int icon) {
  MessageSettingsScope settings;
  return scene::WaitClickIcon(icon, -1);
}

}  // namespace vesqua::game
