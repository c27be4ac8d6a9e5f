// SE: ".wav" files loaded into the static sound slots and played, stopped
// and asked about on the voices.
#include <algorithm>
#include <string>

#include "base/archive/store.h"
#include "base/block.h"
#include "base/utility.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/sound_banks.h"
#include "script/command_table.h"
#include "script/context.h"
#include "sound/sound_system.h"

namespace vesqua::game {
namespace {

using script::ExprNode;
using script::ScriptCommand;

// Runs the four SE statements on two separate sets of things: numbered slots that hold a loaded
// wave, and voices that play one. LOAD fills a slot, PLAY starts that slot on a given or a free
// voice, and the voice number it yields is what STOP and STATUS take as BANK. PLAY and STATUS hand
// their result to the script twice, as the yielded value and in an "@_SE_" variable. Nothing is
// remembered here between statements; slots and voices belong to the sound system.
constexpr const char kCannotPlay[] = "効果音を再生できませんでした。";

// A voice number 0..31; any other gets a debug line.
bool IsVoice(int32_t voice, const char* statement) {
  // -1 is refused here too, so SePlay has to let its "a free one" value past before it calls this.
  if (voice >= 0 && voice < sound::kVoiceCount) return true;
  base::DebugPrintf("%s: bank %d is not one of the voices 0..31\n", statement, voice);
  return false;
}

struct SePlayParams {
  int32_t voice;  // -1: a free one
  int32_t number;
  int32_t volume;
  int32_t pan;
  bool loop;
};

// Only NUMBER must be given. Its range is left to SePlay, while VOLUME is forced into 0..255 here,
// so 300 plays as 255.
SePlayParams ReadSePlay(GameCommand& c) {
  SePlayParams p{};
  p.voice = c.GetParamIntDefault("BANK", -1);
  if (!c.GetParamInt("NUMBER", &p.number)) c.Fail("効果音番号を指定してください。");
  p.volume = std::clamp(c.GetParamIntDefault("VOLUME", 255), 0, 255);
  p.pan = c.GetParamIntDefault("PAN", 0);
  p.loop = c.GetParamIntDefault("LOOP", 0) != 0;
  return p;
}

// The sound switch is not asked. Without a device the game runs silent:
// -1, no error.
ScriptCommand* SePlay(GameCommand& c, GameScene&, ExprNode* argument) {
  // The parameters are read before the device is asked about, so a missing NUMBER is an error even
  // on a silent machine, while an out-of-range one is noticed only with a device.
  const SePlayParams p = ReadSePlay(c);
  if (p.voice != -1 && !IsVoice(p.voice, "SE PLAY")) return c.Yield(argument, -1);
  if (!sound::IsSoundEnabled()) {
    c.SetIntVariable("@_SE_BANK_", -1);
    return c.Yield(argument, -1);
  }
  if (p.number < 0 || p.number >= sound::kStaticSoundCount) c.Fail(kCannotPlay);
  const int32_t attenuation = Options().VolumeToAttenuation(EffectiveSoundVolume(p.volume));
  const int voice = sound::PlayStaticSoundLocked(p.voice, p.number, kRecordedSpeed, attenuation,
                                                 p.pan, p.loop ? 1 : 0);
  // With a device present, getting no voice is an error, unlike the silent -1 above.
  if (voice == -1) c.Fail(kCannotPlay);
  c.SetIntVariable("@_SE_BANK_", voice);
  return c.Yield(argument, voice);
}

ScriptCommand* SeStop(GameCommand& c, GameScene&, ExprNode*) {
  int32_t voice = 0;
  if (!c.GetParamInt("BANK", &voice)) c.Fail("停止させるバンク番号を指定してください。");
  if (IsVoice(voice, "SE STOP")) sound::StopVoice(voice);
  return c.NextCommand();
}

ScriptCommand* SeStatus(GameCommand& c, GameScene&, ExprNode* argument) {
  int32_t voice = 0;
  if (!c.GetParamInt("BANK", &voice)) c.Fail("チェックするバンク番号を指定してください。");
  if (!IsVoice(voice, "SE STATUS")) return c.NextCommand();
  const int32_t playing = sound::IsVoicePlaying(voice);
  c.SetIntVariable("@_SE_STATUS_", playing);
  return c.Yield(argument, playing);
}

// FILE's extension becomes ".wav"; the whole entry of the script store goes
// into slot NUMBER.
ScriptCommand* SeLoad(GameCommand& c, GameScene&, ExprNode*) {
  // The default of -1 lets a missing NUMBER and a negative one share the first message; the second
  // is for numbers past the last slot.
  const int32_t number = c.GetParamIntDefault("NUMBER", -1);
  if (number < 0) c.Fail("ロードする効果音番号が不正か、指定されていません。");
  if (number >= sound::kStaticSoundCount) c.Fail("ロードする効果音番号が不正です。");
  std::string file;
  if (!c.GetParamString("FILE", &file)) c.Fail("ロードするファイル名を指定してください。");
  const std::string wave = base::ReplacePathParts(file.c_str(), nullptr, nullptr, nullptr, ".wav");
  const base::Block bytes = base::LoadArchiveEntry(script::Context().script_store, wave.c_str());
  sound::StoreStaticSound(number, bytes.data(), bytes.size());
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"SE PLAY", script::kCmdSe, 0, SePlay},
    {"SE STOP", script::kCmdSe, 1, SeStop},
    {"SE STATUS", script::kCmdSe, 2, SeStatus},
    {"SE LOAD", script::kCmdSe, 3, SeLoad},
};

}  // namespace

CommandFamily SeFamily() {
  return {"SE", kCommandRows, {}};
}

}  // namespace vesqua::game
