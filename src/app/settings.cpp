// Reading and writing the settings keys.
#include "app/settings.h"

#include "base/xml/xml_document.h"

namespace vesqua::app {
namespace {

// Pairs a key name with a pointer to its member. Reading and writing both walk the one table, so a
// new number needs a member and a row here, and the row order is the order of writing.
struct Key {
  const char* name;
  int32_t GameSettings::*value;
};

// clang-format off
constexpr Key kKeys[] = {
    {"FullScreen",    &GameSettings::full_screen},
    {"SkipFrame",     &GameSettings::skip_frame},
    {"RefreshRate",   &GameSettings::refresh_rate},
    {"EnableBgm",     &GameSettings::enable_bgm},
    {"EnableVoice",   &GameSettings::enable_voice},
    {"EnableSe",      &GameSettings::enable_se},
    {"MainVolume",    &GameSettings::main_volume},
    {"SoundVolume",   &GameSettings::sound_volume},
    {"VoiceVolume",   &GameSettings::voice_volume},
    {"BgmVolume",     &GameSettings::bgm_volume},
    {"SoundFreq",     &GameSettings::sound_freq},
    {"SoundPriority", &GameSettings::sound_priority},
    {"StreamSize",    &GameSettings::stream_size},
    {"MessageWait",   &GameSettings::message_wait},
    {"MessageSkip",   &GameSettings::message_skip},
    {"EnableSleep",   &GameSettings::enable_sleep},
    {"EnableFixFps",  &GameSettings::enable_fix_fps},
    {"FixFpsMs",      &GameSettings::fix_fps_ms},
};
// clang-format on

}  // namespace

GameSettings ReadSettings(const base::XmlDocument& document) {
  GameSettings s;
  for (const Key& key : kKeys) {
    // The member's present value, still the default from GameSettings, is passed as the fallback
    // for a missing key.
    s.*key.value = document.GetInt(kSettingsSection, key.name, s.*key.value);
  }
  // The null fallback tells a missing key from an empty one: missing leaves the optional unset,
  // empty sets it to an empty string.
  if (const char* options = document.GetString(kSettingsSection, "Options", nullptr)) {
    s.options = options;
  }
  return s;
}

bool WriteSettings(const char* path, const GameSettings& settings) {
  base::XmlDocument document;
  // The result of Load is not checked, since a first run has no file yet. Options is not set
  // below, so its element stays as loaded.
  document.Load(path);
  for (const Key& key : kKeys) document.SetInt(kSettingsSection, key.name, settings.*key.value);
  return document.Save(path);
}

std::string SettingsFileName(std::string_view executable_name) {
  // Only the last dot counts: a.b.exe becomes a.b.ini, and .game becomes .game.ini. The argument
  // must be a bare file name, as a dot in a directory name would be taken for the extension.
  const size_t dot = executable_name.rfind('.');
  // A leading dot names a hidden file, not an extension.
  std::string_view stem =
      dot == std::string_view::npos || dot == 0 ? executable_name : executable_name.substr(0, dot);
  return std::string(stem) + ".ini";
}

}  // namespace vesqua::app
