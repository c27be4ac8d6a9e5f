// The events the text renderer raises on the interpreter: a voice at a
// voice command of the markup, the voice stopped after a pause, and the
// timed pause itself.
#include <algorithm>
#include <cstdint>

#include "base/utility.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_script.h"
#include "game/sound_banks.h"
#include "scene/text_renderer.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

// Right button, either Shift.
constexpr uint32_t kSkipKeys = 0x32000;
// The waits' flags: a new click, OK or cancel press; a skip key held.
constexpr int kWaitOnPress = 1;
constexpr int kWaitOnSkip = 2;

// The voice bank when it names a channel, else -1 (no channel is touched).
int VoiceChannel() {
  const int bank = Options().Values().voice_bank;
  if (bank >= 0 && bank < kSoundBankCount) return bank;
  base::DebugPrintf("voice bank %d names no channel\n", bank);
  return -1;
}

// a: the voice file's base name. Answers 0 when "@__VOICE__" holds 0 or no
// channel could be used, else 1.
intptr_t PlayVoice(GameScript&, GameScene& scene, intptr_t name_arg, intptr_t) {
  OptionsHistories& options = Options();
  const GameOptions& o = options.Values();
  const int channel = VoiceChannel();
  if (channel >= 0) options.StopChannel(channel);
  const script::VarEntry* gate = script::Context().globals.Find(script::kVarInt, "@__VOICE__");
  if (gate && gate->value.integer == 0) return 0;
  if (!o.voice_enabled) return 1;
  if (channel < 0) return 0;
  const char* name = name_arg ? reinterpret_cast<const char*>(name_arg) : "";
  options.OpenSoundByName(
      Context().sound_store, name, channel, false, kRecordedSpeed,
      options.VolumeToAttenuation(EffectiveVolume(script::kCmdVoice, o.voice_script_volume)), 0);
  SoundBankRecord& record = scene.sound_banks[channel];
  record.kind = script::kCmdVoice;
  record.volume = o.voice_script_volume;
  // A VOICE PLAY of this name must not take it for its own sound going on.
  record.file = name;
  record.pan = 0;
  return 1;
}

intptr_t StopVoice(GameScript&, GameScene&, intptr_t, intptr_t) {
  const int channel = VoiceChannel();
  if (channel >= 0) Options().StopChannel(channel);
  return 1;
}

// a: milliseconds. Without a skip pause a click ends the wait early; with
// one a skip key does too, and then the skip pause passes.
intptr_t TimedPause(GameScript&, GameScene&, intptr_t ms, intptr_t) {
  script::ScriptHost& host = script::Host();
  const uint32_t time = static_cast<uint32_t>(std::clamp<intptr_t>(ms, 1, INT32_MAX));
  const int32_t skip_pause = Options().Values().skip_pause;
  if (skip_pause == 0) {
    host.WaitInputTime(time, kWaitOnPress);
    return 1;
  }
  host.WaitInputTime(time, kWaitOnPress | kWaitOnSkip);
  if (host.Input().held & kSkipKeys) host.WaitInputTime(static_cast<uint32_t>(skip_pause), 0);
  return 1;
}

constexpr GameEventRow kEventRows[] = {
    {scene::kEventPlayVoice, "voice", PlayVoice},
    {scene::kEventStopVoice, "stop voice", StopVoice},
    {scene::kEventTimedPause, "timed pause", TimedPause},
};

}  // namespace

CommandFamily TextEventFamily() {
  return {"TEXT EVENTS", {}, kEventRows};
}

}  // namespace vesqua::game
