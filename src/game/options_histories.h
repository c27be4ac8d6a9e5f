// The game options, the four history lists and the sound calls the game's
// commands make through them, behind one interface: the default keeps the
// options with their fixed defaults and plays on the audio subsystem's
// channels; tests put a recording one in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesqua::base {
class Archive;
}

namespace vesqua::game {

// The process-wide option variables, with their defaults.
struct GameOptions {
  int32_t messwait_mode = 1;
  int32_t voice_bank = 3;  // the sound bank of VOICE and of voices in message text
  int32_t bgm_bank = 0;
  int32_t voice_script_volume = 255;  // the voice bank's default VOLUME, 0..255
  int32_t skip_pause = 1;             // ms waited after a skipped step; 0: no skipping
  int32_t text_speed = 100;           // percent of a window's character wait
  int32_t bg_layer = 0;
  int32_t chara_layer = 22;
  int32_t window_layer = 23;
  int32_t menu_layer = 23;
  int32_t bgm_enabled = 1;
  int32_t voice_enabled = 1;
  int32_t sound_enabled = 1;
  int32_t master_volume = 100;  // percent, over all sound
  int32_t sound_volume = 100;   // percent, SOUND and SE
  int32_t voice_volume_percent = 100;
  int32_t bgm_volume = 100;
  // The choice indexes as handed over (the settings write them back as
  // they came); the defaults are those of the values above.
  int32_t message_wait_index = 2;
  int32_t message_skip_index = 1;

  // The four values every outermost run starts from: MESSWAIT mode 1, voice
  // bank 3, BGM bank 0, voice volume 255.
  void ResetForRun();
  // Text speed 0, 50, 100, 200 % for index 0..3; skip pause 0, 1, 100,
  // 600, 1000 ms for index 0..4. An index outside its table takes the
  // nearest entry and is kept as given.
  void SetMessageWait(int32_t index);
  void SetMessageSkip(int32_t index);
};

// History numbers, as IsInHistory takes them.
enum HistoryKind : int {
  kPictureHistory = 0,
  kBgmHistory = 1,
  kScriptHistory = 2,
  kTextHistory = 3
};

// Ordered name lists without duplicates, kept across games in the save file.
struct HistoryLists {
  std::vector<std::string> pictures;  // PICHIST: picture titles
  std::vector<std::string> bgm;       // BGMHIST
  std::vector<std::string> scripts;   // SCRHIST
  std::vector<std::string> texts;     // TEXTHIST: texts as given

  // History k (HistoryKind); null for any other k.
  std::vector<std::string>* List(int k);
};

// Stream openings take this speed: the recorded speed.
inline constexpr int32_t kRecordedSpeed = 0x1000;

class OptionsHistories {
 public:
  virtual ~OptionsHistories() = default;

  virtual GameOptions& Values() = 0;
  virtual HistoryLists& Histories() = 0;
  // Empties the four lists.
  virtual void ClearHistories() = 0;
  // Add the title of a file name (no folder, no extension) to the picture,
  // BGM or script history unless it is there (letter case ignored).
  virtual void AddPictureHistory(const std::string& name) = 0;
  virtual void AddBgmHistory(const std::string& name) = 0;
  virtual void AddScriptHistory(const std::string& name) = 0;
  // A script volume (clamped to 0..255) as an attenuation in hundredths of
  // a decibel: 0 for 255, -10000 for 0.
  virtual int32_t VolumeToAttenuation(int32_t volume) = 0;
  // Opens `name` + ".ogg", else ".mp3", else ".wav" from `store` on the
  // streaming channel and plays it; answers the channel, or -1 when none of
  // them plays (no error).
  virtual int32_t OpenSoundByName(base::Archive* store, const std::string& name, int channel,
                                  bool loop, int32_t speed, int32_t attenuation, int32_t pan) = 0;
  // Stops streaming channel 0..3; nothing for another number.
  virtual void StopChannel(int channel) = 0;
  // True while streaming channel 0..3 has a stream and plays; false for
  // another number.
  virtual bool IsChannelActive(int channel) = 0;
  // Plays static sound slot 0..127 once on any free voice at the recorded
  // speed, centred, at `attenuation` (hundredths of a decibel); answers the
  // voice, or -1 when nothing plays.
  virtual int PlayStaticSound(int slot, int32_t attenuation) = 0;
};

// The options with their defaults, the histories in memory, and the sound
// calls on the audio subsystem's channels.
class DefaultOptionsHistories : public OptionsHistories {
 public:
  GameOptions& Values() override { return values_; }
  HistoryLists& Histories() override { return histories_; }
  void ClearHistories() override;
  void AddPictureHistory(const std::string& name) override;
  void AddBgmHistory(const std::string& name) override;
  void AddScriptHistory(const std::string& name) override;
  int32_t VolumeToAttenuation(int32_t volume) override;
  int32_t OpenSoundByName(base::Archive* store, const std::string& name, int channel, bool loop,
                          int32_t speed, int32_t attenuation, int32_t pan) override;
  void StopChannel(int channel) override;
  bool IsChannelActive(int channel) override;
  int PlayStaticSound(int slot, int32_t attenuation) override;

 private:
  GameOptions values_;
  HistoryLists histories_;
};

// The title of a file name: the part after the last folder separator ('\'
// or '/', never a trail byte) up to its last '.'.
std::string FileTitle(const std::string& name);

// A name as the histories hold it: every '?' becomes the full-width "？",
// since the save file ends each entry at a '?'.
std::string HistoryName(const std::string& name);

// True when the list holds the name (HistoryName of it; letter case
// ignored, double-byte characters exact).
bool FindInNameList(const std::vector<std::string>& list, const std::string& name);

// Appends HistoryName(name) unless the list holds it; true when it was
// there already.
bool AddUniqueName(std::vector<std::string>& list, const std::string& name);

// 1 when history k of the context's options holds the name, else 0 (also
// for a k outside 0..3).
int IsInHistory(int k, const std::string& name);

}  // namespace vesqua::game
