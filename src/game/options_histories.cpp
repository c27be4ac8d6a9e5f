// The default options, the histories in memory and the sound calls on the
// streaming channels.
#include "game/options_histories.h"

#include <algorithm>

#include "base/utility.h"
#include "platform/text_codec.h"
#include "sound/sound_channel.h"
#include "sound/stream/stream_openers.h"

namespace vesqua::game {

void GameOptions::ResetForRun() {
  messwait_mode = 1;
  voice_bank = 3;
  bgm_bank = 0;
  voice_script_volume = 255;
}

std::string FileTitle(const std::string& name) {
  return base::ReplacePathParts(name.c_str(), "", "", nullptr, "");
}

bool AddUniqueName(std::vector<std::string>& list, const std::string& name) {
  for (const std::string& entry : list) {
    if (platform::Cp932EqualNoCase(entry, name)) return true;
  }
  list.push_back(name);
  return false;
}

void DefaultOptionsHistories::ClearHistories() {
  histories_ = HistoryLists();
}

void DefaultOptionsHistories::AddPictureHistory(const std::string& name) {
  AddUniqueName(histories_.pictures, FileTitle(name));
}

int32_t DefaultOptionsHistories::VolumeToAttenuation(int32_t volume) {
  // (1 - v / 255)^3 x -10000, exact in integers and cut toward zero.
  const int64_t rest = 255 - std::clamp(volume, 0, 255);
  return static_cast<int32_t>(-(rest * rest * rest * 10000) / (int64_t{255} * 255 * 255));
}

int32_t DefaultOptionsHistories::OpenSoundByName(base::Archive* store, const std::string& name,
                                                 int channel, bool loop, int32_t speed,
                                                 int32_t attenuation, int32_t pan) {
  using Opener = int (*)(base::Archive*, const char*, int, int, int32_t, int32_t, int);
  const struct {
    const char* extension;
    Opener open;
  } kOpeners[] = {
      {".ogg", sound::PlayOggFile}, {".mp3", sound::PlayMp3File}, {".wav", sound::PlayWaveFile}};
  for (const auto& opener : kOpeners) {
    const std::string file = name + opener.extension;
    int result = opener.open(store, file.c_str(), channel, speed, attenuation, pan, loop ? 1 : 0);
    if (result != -1) return result;
  }
  return -1;
}

void DefaultOptionsHistories::StopChannel(int channel) {
  if (channel >= 0 && channel < sound::kChannelCount) sound::StopChannel(channel);
}

}  // namespace vesqua::game
