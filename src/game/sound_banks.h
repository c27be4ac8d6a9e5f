// The sound banks' volume arithmetic and the option setters that act on the
// banks' channels: the volume percentages re-applied to what plays, the
// enable switches that silence their banks, and the stop of all four.
// Main thread; the channel calls take the sound lock themselves.
#pragma once

#include <cstdint>

namespace vesqua::game {

struct SoundBankRecord;

// A script volume scaled by the kind's percentage (40 sound, 41 voice, 42
// BGM; any other kind none) and then by the master percentage, each step
// an integer division cut toward zero.
int32_t EffectiveVolume(int32_t kind, int32_t volume);
// The same with the sound percentage (SE).
int32_t EffectiveSoundVolume(int32_t volume);
// -((255 - v)^3 x 10000) / 255^3 cut toward zero, v clamped to 0..255:
// hundredths of a decibel, 0 for 255, -1235 for 128, -10000 for 0.
int32_t VolumeToAttenuation(int32_t volume);

// Store a percentage (clamped to 0..100) and give every bank of the kind
// (40, 41, 42; master: every bank not idle) its channel volume again.
void SetMasterVolume(int32_t percent);
void SetSoundVolume(int32_t percent);
void SetVoiceVolume(int32_t percent);
void SetBgmVolume(int32_t percent);
int32_t GetMasterVolume();
int32_t GetSoundVolume();
int32_t GetVoiceVolume();
int32_t GetBgmVolume();

// Store 1 for non-zero, else 0. Off stops at once: BGM the BGM bank's
// channel, voice the voice bank's, sound every other channel 0..3. On
// starts nothing.
void SetBgmEnabled(int32_t on);
void SetVoiceEnabled(int32_t on);
void SetSoundEnabled(int32_t on);

// Stops channels 0..3.
void StopAllSoundBanks();

// The record of bank 0..3 in the game's scene; null for any other number.
SoundBankRecord* SoundBank(int bank);

}  // namespace vesqua::game
