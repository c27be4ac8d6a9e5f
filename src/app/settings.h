// The settings file beside the executable: root INI, section Vesqua, one
// element per key with its `value`; read with defaults at start-up and
// written back at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesqua::base {
class XmlDocument;
}

namespace vesqua::app {

inline constexpr const char* kSettingsSection = "Vesqua";

// The keys, as read (values are checked where they are used).
struct GameSettings {
  int32_t full_screen = 0;             // FullScreen
  int32_t skip_frame = 1;              // SkipFrame: every n-th frame drawn, 0 adaptive
  int32_t refresh_rate = 0;            // RefreshRate: 0 the default
  int32_t enable_bgm = 1;              // EnableBgm
  int32_t enable_voice = 1;            // EnableVoice
  int32_t enable_se = 1;               // EnableSe
  int32_t main_volume = 100;           // MainVolume, percent
  int32_t sound_volume = 50;           // SoundVolume
  int32_t voice_volume = 50;           // VoiceVolume
  int32_t bgm_volume = 50;             // BgmVolume
  int32_t sound_freq = 0;              // SoundFreq: 0 44100, 1 22050, 2 11025 Hz
  int32_t sound_priority = 0;          // SoundPriority
  int32_t stream_size = 4;             // StreamSize: seconds
  int32_t message_wait = 2;            // MessageWait: text speed step
  int32_t message_skip = 3;            // MessageSkip: skip pause step
  int32_t enable_sleep = 0;            // EnableSleep
  int32_t enable_fix_fps = 0;          // EnableFixFps
  int32_t fix_fps_ms = 16;             // FixFpsMs
  std::optional<std::string> options;  // Options: appended to the command line (read only)

  bool operator==(const GameSettings&) const = default;
};

// The 18 numbers in file order, then Options; missing keys keep their
// defaults (an empty document gives every default).
GameSettings ReadSettings(const base::XmlDocument& document);

// Loads the file again (keeping whatever else it holds; a file that is
// missing or does not parse starts empty), sets the 18 numbers in file
// order and saves it safely. False when it could not be written.
bool WriteSettings(const char* path, const GameSettings& settings);

// The settings file's name for an executable's file name: its extension
// replaced by ".ini", or ".ini" appended when it has none.
std::string SettingsFileName(std::string_view executable_name);

}  // namespace vesqua::app
