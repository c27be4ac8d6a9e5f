// Volume arithmetic and the option setters on the sound banks.
#include "game/sound_banks.h"

#include <algorithm>

#include "game/context.h"
#include "script/command_table.h"
#include "sound/sound_channel.h"

namespace vesqua::game {
namespace {

// Scales script volumes by the player's percentages and carries option changes over to the sound
// channels. A volume setter stores its percentage and then recomputes the affected banks from
// their recorded script volumes, so repeated changes do not add up. The enable switches store 0 or
// 1 and stop the matching channels when turned off. Bank records come from the context's scene,
// percentages and switches from Options().
constexpr int32_t kAnyKind = 0;

int32_t Percent(int32_t percent) {
  return std::clamp(percent, 0, 100);
}

// Channel volume again for every bank the kind takes (kAnyKind: every bank
// that is not idle).
void ReapplyVolumes(int32_t kind) {
  OptionsHistories& options = Options();
  for (int bank = 0; bank < kSoundBankCount; ++bank) {
    const SoundBankRecord& record = Context().scene.sound_banks[bank];
    // A kind of -1 marks an idle bank, which is passed over even when the master volume changes.
    if (record.kind == -1 || (kind != kAnyKind && record.kind != kind)) continue;
    sound::SetChannelVolume(
        bank, options.VolumeToAttenuation(EffectiveVolume(record.kind, record.volume)));
  }
}

void StopBank(int bank) {
  // The range check lets callers pass a bank number from the options unchecked; one outside 0..3
  // stops nothing.
  if (bank >= 0 && bank < kSoundBankCount) Options().StopChannel(bank);
}

}  // namespace

int32_t EffectiveVolume(int32_t kind, int32_t volume) {
  const GameOptions& o = Options().Values();
  // 64 bits hold the product of any 32-bit volume and percentage before the division.
  int64_t v = volume;
  switch (kind) {
    case script::kCmdSound: v = v * o.sound_volume / 100; break;
    case script::kCmdVoice: v = v * o.voice_volume_percent / 100; break;
    case script::kCmdBgm: v = v * o.bgm_volume / 100; break;
    default: break;
  }
  // Works on the already truncated result: 255 with a kind percentage of 50 and a master of 50
  // gives 127, then 63.
  v = v * o.master_volume / 100;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t EffectiveSoundVolume(int32_t volume) {
  return EffectiveVolume(script::kCmdSound, volume);
}

int32_t VolumeToAttenuation(int32_t volume) {
  // The cube of (1 - v / 255) in integers: a double cube lands one off at
  // some volumes (102 and 204) depending on how it rounds.
  const int64_t rest = 255 - std::clamp(volume, 0, 255);
  // For volume 102 rest is 153 and the result exactly -2160; for 204 rest is 51 and the result
  // -80. Multiplying before dividing keeps the fraction until the last step.
  return static_cast<int32_t>(-(rest * rest * rest * 10000) / (int64_t{255} * 255 * 255));
}

void SetMasterVolume(int32_t percent) {
  // Stored first, because ReapplyVolumes reads the percentage back through EffectiveVolume.
  Options().Values().master_volume = Percent(percent);
  ReapplyVolumes(kAnyKind);
}

void SetSoundVolume(int32_t percent) {
  Options().Values().sound_volume = Percent(percent);
  ReapplyVolumes(script::kCmdSound);
}

void SetVoiceVolume(int32_t percent) {
  Options().Values().voice_volume_percent = Percent(percent);
  ReapplyVolumes(script::kCmdVoice);
}

void SetBgmVolume(int32_t percent) {
  Options().Values().bgm_volume = Percent(percent);
  ReapplyVolumes(script::kCmdBgm);
}

int32_t GetMasterVolume() {
  return Options().Values().master_volume;
}

int32_t GetSoundVolume() {
  return Options().Values().sound_volume;
}

int32_t GetVoiceVolume() {
  return Options().Values().voice_volume_percent;
}

int32_t GetBgmVolume() {
  return Options().Values().bgm_volume;
}

void SetBgmEnabled(int32_t on) {
  GameOptions& o = Options().Values();
  o.bgm_enabled = on ? 1 : 0;
  if (!on) StopBank(o.bgm_bank);
}

void SetVoiceEnabled(int32_t on) {
  GameOptions& o = Options().Values();
  o.voice_enabled = on ? 1 : 0;
  if (!on) StopBank(o.voice_bank);
}

void SetSoundEnabled(int32_t on) {
  GameOptions& o = Options().Values();
  o.sound_enabled = on ? 1 : 0;
  if (on) return;
  for (int bank = 0; bank < kSoundBankCount; ++bank) {
    // The banks assigned to voice and BGM have switches of their own, so they keep playing when
    // sound is turned off.
    if (bank != o.voice_bank && bank != o.bgm_bank) StopBank(bank);
  }
}

void StopAllSoundBanks() {
  for (int bank = 0; bank < kSoundBankCount; ++bank) StopBank(bank);
}

SoundBankRecord* SoundBank(int bank) {
  if (bank < 0 || bank >= kSoundBankCount) return nullptr;
  return &Context().scene.sound_banks[bank];
}

}  // namespace vesqua::game
