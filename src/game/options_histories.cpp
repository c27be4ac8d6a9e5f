// The default options, the histories in memory and the sound calls on the
// streaming channels.
#include "game/options_histories.h"

#include <algorithm>

#include "base/utility.h"
#include "game/context.h"
#include "game/sound_banks.h"
#include "platform/text_codec.h"
#include "sound/sound_channel.h"
#include "sound/sound_system.h"
#include "sound/stream/stream_openers.h"

namespace vesqua::game {
namespace {

// Keeps options and histories in memory and passes sound calls to the audio subsystem. Picture,
// BGM and script names are cut to their title by FileTitle, then stored by AddUniqueName in the
// form HistoryName gives. FindInNameList converts the name it looks for in the same way, so stored
// and sought names compare alike.
constexpr int32_t kTextSpeeds[] = {0, 50, 100, 200};
constexpr int32_t kSkipPauses[] = {0, 1, 100, 600, 1000};

// The entry of `index`, the nearest one outside the table.
template <size_t N>
int32_t Choice(const int32_t (&table)[N], int32_t index) {
  // For the text speeds, index 7 gives the last entry, 200, and index -1 the first, 0.
  return table[std::clamp<int32_t>(index, 0, static_cast<int32_t>(N) - 1)];
}

}  // namespace

// Leaves the other options alone, so volumes, layers and the chosen speeds carry over from run to
// run.
void GameOptions::ResetForRun() {
  messwait_mode = 1;
  voice_bank = 3;
  bgm_bank = 0;
  voice_script_volume = 255;
}

void GameOptions::SetMessageWait(int32_t index) {
  message_wait_index = index;
  text_speed = Choice(kTextSpeeds, index);
}

void GameOptions::SetMessageSkip(int32_t index) {
  message_skip_index = index;
  skip_pause = Choice(kSkipPauses, index);
}

std::vector<std::string>* HistoryLists::List(int k) {
  switch (k) {
    case kPictureHistory: return &pictures;
    case kBgmHistory: return &bgm;
    case kScriptHistory: return &scripts;
    case kTextHistory: return &texts;
    default: return nullptr;
  }
}

std::string FileTitle(const std::string& name) {
  return base::ReplacePathParts(name.c_str(), "", "", nullptr, "");
}

// Converting a name twice changes nothing more, as the result holds no '?'. A name already in
// stored form can therefore be looked up or added as it is.
std::string HistoryName(const std::string& name) {
  // 0x3F is never a trail byte, so every one is a '?' of its own.
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '?') {
      out += "？";
    } else {
      out += c;
    }
  }
  return out;
}

bool FindInNameList(const std::vector<std::string>& list, const std::string& name) {
  const std::string key = HistoryName(name);
  return std::any_of(list.begin(), list.end(), [&](const std::string& entry) {
    return platform::Cp932EqualNoCase(entry, key);
  });
}

// The first spelling stays: adding "bg01" to a list that holds "BG01" changes nothing and answers
// true.
bool AddUniqueName(std::vector<std::string>& list, const std::string& name) {
  if (FindInNameList(list, name)) return true;
  list.push_back(HistoryName(name));
  return false;
}

int IsInHistory(int k, const std::string& name) {
  // The name is not cut to its title here, so for pictures, BGM and scripts the caller must pass
  // the title: a name with folder or extension would not match what the Add methods stored.
  const std::vector<std::string>* list = Options().Histories().List(k);
  return list && FindInNameList(*list, name) ? 1 : 0;
}

void DefaultOptionsHistories::ClearHistories() {
  // Assigned in place, so a reference from Histories() or a pointer from List() stays valid and
  // sees the emptied lists.
  histories_ = HistoryLists();
}

void DefaultOptionsHistories::AddPictureHistory(const std::string& name) {
  AddUniqueName(histories_.pictures, FileTitle(name));
}

void DefaultOptionsHistories::AddBgmHistory(const std::string& name) {
  AddUniqueName(histories_.bgm, FileTitle(name));
}

void DefaultOptionsHistories::AddScriptHistory(const std::string& name) {
  AddUniqueName(histories_.scripts, FileTitle(name));
}

int32_t DefaultOptionsHistories::VolumeToAttenuation(int32_t volume) {
  // The qualifier reaches the free function; without it the name would mean this method, which
  // would call itself without end.
  return game::VolumeToAttenuation(volume);
}

int32_t DefaultOptionsHistories::OpenSoundByName(base::Archive* store, const std::string& name,
                                                 int channel, bool loop, int32_t speed,
                                                 int32_t attenuation, int32_t pan) {
  using Opener = int (*)(base::Archive*, const char*, int, int, int32_t, int32_t, int);
  // An ".ogg" that is there but does not play falls through as well.
  const struct {
    const char* extension;
    Opener open;
  } kOpeners[] = {
      {".ogg", sound::PlayOggFile}, {".mp3", sound::PlayMp3File}, {".wav", sound::PlayWaveFile}};
  for (const auto& opener : kOpeners) {
    const std::string file = name + opener.extension;
    // The openers take the loop flag last, as an int, after speed, attenuation and pan. Only -1
    // moves on to the next extension.
    int result = opener.open(store, file.c_str(), channel, speed, attenuation, pan, loop ? 1 : 0);
    if (result != -1) return result;
  }
  return -1;
}

void DefaultOptionsHistories::StopChannel(int channel) {
  if (channel >= 0 && channel < sound::kChannelCount) sound::StopChannel(channel);
}

bool DefaultOptionsHistories::IsChannelActive(int channel) {
  // The range test comes first, so a channel of -1, as VoiceBankChannel may answer, reads as
  // inactive without reaching the sound system.
  return channel >= 0 && channel < sound::kChannelCount && sound::IsChannelActive(channel) != 0;
}

int DefaultOptionsHistories::PlayStaticSound(int slot, int32_t attenuation) {
  // An unknown slot gives the same -1 as a sound that does not play, so callers need no check of
  // their own.
  if (slot < 0 || slot >= sound::kStaticSoundCount) return -1;
  return sound::PlayStaticSoundLocked(-1, slot, kRecordedSpeed, attenuation, 0, 0);
}

}  // namespace vesqua::game
