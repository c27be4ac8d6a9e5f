// SOUND, VOICE and BGM: play, stop, wait on, re-volume and pause the
// streaming channel of a sound bank, keeping the bank's record of what it
// plays.
#include <algorithm>
#include <optional>
#include <string>

#include "base/utility.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_script.h"
#include "game/sound_banks.h"
#include "platform/text_codec.h"
#include "scene/text_renderer.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_error.h"
#include "script/symbol.h"
#include "sound/sound_channel.h"

namespace vesqua::game {
namespace {

using script::ExprNode;
using script::ScriptCommand;

constexpr int32_t kMaxVolume = 255;

const char* StatementName(uint8_t code) {
  switch (code) {
    case script::kCmdVoice: return "VOICE";
    case script::kCmdBgm: return "BGM";
    default: return "SOUND";
  }
}

// BANK, by default SOUND's 0, the voice bank or the BGM bank; -1 with a
// debug line when it names no bank.
int ReadBank(GameCommand& c) {
  const GameOptions& o = Options().Values();
  const int32_t fallback = c.code == script::kCmdVoice ? o.voice_bank
                           : c.code == script::kCmdBgm ? o.bgm_bank
                                                       : 0;
  const int32_t bank = c.GetParamIntDefault("BANK", fallback);
  if (bank >= 0 && bank < kSoundBankCount) return bank;
  base::DebugPrintf("%s: bank %d is not one of 0..3\n", StatementName(c.code), bank);
  return -1;
}

int32_t Clamp(int32_t volume) {
  return std::clamp(volume, 0, kMaxVolume);
}

int32_t Attenuation(uint8_t code, int32_t volume) {
  return Options().VolumeToAttenuation(EffectiveVolume(code, volume));
}

// The switch of what plays on the bank: voice, BGM or the other sounds.
bool BankEnabled(int bank) {
  const GameOptions& o = Options().Values();
  if (bank == o.voice_bank) return o.voice_enabled != 0;
  if (bank == o.bgm_bank) return o.bgm_enabled != 0;
  return o.sound_enabled != 0;
}

// VOICE silences the bank and lets a frame pass; with a skip key held and
// skipping on, the skip pause passes and the voice is not played.
bool VoiceSkipped(int bank) {
  script::ScriptHost& host = script::Host();
  Options().StopChannel(bank);
  host.WaitFrame();
  const int32_t pause = Options().Values().skip_pause;
  if (pause <= 0 || !(host.Input().held & scene::kSkipBits)) return false;
  host.WaitInputTime(static_cast<uint32_t>(pause), 0);
  return true;
}

struct PlayParams {
  int32_t volume;
  int32_t pan;
  bool loop;
};

PlayParams ReadPlay(GameCommand& c, int bank) {
  PlayParams p{};
  if (c.GetParamInt("VOLUME", &p.volume)) {
    p.volume = Clamp(p.volume);
  } else {
    const GameOptions& o = Options().Values();
    p.volume = bank == o.voice_bank ? Clamp(o.voice_script_volume) : kMaxVolume;
  }
  p.pan = c.GetParamIntDefault("PAN", 0);
  p.loop = c.GetParamIntDefault("LOOP", 0) != 0;
  return p;
}

ScriptCommand* Play(GameCommand& c, GameScene& scene, ExprNode* argument) {
  const int bank = ReadBank(c);
  if (bank < 0) return c.Yield(argument, -1);
  const PlayParams p = ReadPlay(c, bank);
  const int32_t attenuation = Attenuation(c.code, p.volume);
  if (c.code == script::kCmdVoice && VoiceSkipped(bank)) return c.Yield(argument, -1);
  std::string file;
  c.GetParamString("FILE", &file);

  OptionsHistories& options = Options();
  SoundBankRecord& record = scene.sound_banks[bank];
  if (sound::GetChannelState(bank) == 1 && platform::Cp932EqualNoCase(file, record.file)) {
    // The same sound goes on at the new volume.
    record.kind = c.code;
    record.volume = p.volume;
    sound::SetChannelVolume(bank, attenuation);
    return c.Yield(argument, bank);
  }
  options.StopChannel(bank);
  record = SoundBankRecord{c.code, p.pan, p.volume, file};
  if (c.code == script::kCmdBgm && bank == options.Values().bgm_bank) options.AddBgmHistory(file);
  if (BankEnabled(bank)) {
    // A file none of the openers finds plays nothing, silently.
    options.OpenSoundByName(Context().sound_store, file, bank, p.loop, kRecordedSpeed, attenuation,
                            p.pan);
  }
  return c.Yield(argument, bank);
}

// FADE 1: the volume steps down from the record's to 1, one wait of 8 ms
// (at least a frame) a step.
void StepDown(GameCommand& c, const SoundBankRecord& record, int bank) {
  if (!sound::IsChannelActive(bank)) return;
  script::ScriptHost& host = script::Host();
  for (int32_t v = Clamp(record.volume); v >= 1; --v) {
    sound::SetChannelVolume(bank, Attenuation(c.code, v));
    host.WaitInputTime(8, 0);
  }
  Options().StopChannel(bank);
}

ScriptCommand* Stop(GameCommand& c, GameScene& scene, ExprNode*) {
  const int bank = ReadBank(c);
  if (bank < 0) return c.NextCommand();
  SoundBankRecord& record = scene.sound_banks[bank];
  switch (c.GetParamIntDefault("FADE", 0)) {
    case 0: Options().StopChannel(bank); break;
    case 1: StepDown(c, record, bank); break;
    case 2:
      // Below 100 ms the fade-out stops at once.
      if (sound::IsChannelActive(bank)) {
        sound::FadeOutChannel(bank, c.GetParamIntDefault("TIME", 1000));
      }
      break;
    default: break;
  }
  record.kind = -1;
  return c.NextCommand();
}

ScriptCommand* JumpToLabel(GameCommand& c, const std::string& label) {
  const std::string name = script::UpperName(label);
  ScriptCommand* target = c.Script()->FindLabel(name);
  if (!target) c.Fail(script::ScriptMessageText(script::kMsgLabelUndefined), name.c_str());
  return target;
}

// Without labels: waits while the bank is active (a paused bank is).
// With them: each frame, PLAY is taken while it is active, STOP once not.
ScriptCommand* Status(GameCommand& c, GameScene&, ExprNode*) {
  const int bank = ReadBank(c);
  if (bank < 0) return c.NextCommand();
  const std::optional<std::string> play = c.GetParamStringDup("PLAY", nullptr);
  const std::optional<std::string> stop = c.GetParamStringDup("STOP", nullptr);
  script::ScriptHost& host = script::Host();
  if (!play && !stop) {
    while (sound::IsChannelActive(bank)) host.WaitFrame();
    return c.NextCommand();
  }
  for (;;) {
    host.WaitFrame();
    const bool active = sound::IsChannelActive(bank) != 0;
    if (active && play) return JumpToLabel(c, *play);
    if (!active && stop) return JumpToLabel(c, *stop);
  }
}

ScriptCommand* Change(GameCommand& c, GameScene& scene, ExprNode*) {
  const int bank = ReadBank(c);
  int32_t volume = 0;
  if (bank < 0 || !c.GetParamInt("VOLUME", &volume)) return c.NextCommand();
  volume = Clamp(volume);
  scene.sound_banks[bank].volume = volume;
  sound::SetChannelVolume(bank, Attenuation(c.code, volume));
  return c.NextCommand();
}

// PLAY -1 toggles, 0 pauses a playing bank, 1 resumes a paused one.
ScriptCommand* Pause(GameCommand& c, GameScene&, ExprNode*) {
  const int bank = ReadBank(c);
  if (bank < 0) return c.NextCommand();
  const int32_t mode = c.GetParamIntDefault("PLAY", -1);
  const bool paused = sound::HasChannelStopped(bank);
  const bool playing = !paused && sound::IsChannelActive(bank);
  if ((mode == -1 || mode == 0) && playing) sound::PauseChannel(bank, 1);
  if ((mode == -1 || mode == 1) && paused) sound::PauseChannel(bank, 0);
  return c.NextCommand();
}

// clang-format off
constexpr GameCommandRow kCommandRows[] = {
    {"SOUND PLAY",    script::kCmdSound,  0, Play},
    {"SOUND STOP",    script::kCmdSound,  1, Stop},
    {"SOUND STATUS",  script::kCmdSound,  2, Status},
    {"SOUND CHANGE",  script::kCmdSound,  3, Change},
    {"SOUND PAUSE",   script::kCmdSound,  4, Pause},
    {"VOICE PLAY",    script::kCmdVoice,  0, Play},
    {"VOICE STOP",    script::kCmdVoice,  1, Stop},
    {"VOICE STATUS",  script::kCmdVoice,  2, Status},
    {"VOICE CHANGE",  script::kCmdVoice,  3, Change},
    {"VOICE PAUSE",   script::kCmdVoice,  4, Pause},
    {"BGM PLAY",      script::kCmdBgm,    0, Play},
    {"BGM STOP",      script::kCmdBgm,    1, Stop},
    {"BGM STATUS",    script::kCmdBgm,    2, Status},
    {"BGM CHANGE",    script::kCmdBgm,    3, Change},
    {"BGM PAUSE",     script::kCmdBgm,    4, Pause},
};
// clang-format on

}  // namespace

CommandFamily SoundFamily() {
  return {"SOUND", kCommandRows, {}};
}

}  // namespace vesqua::game
