// Process-wide state of the scene: the current matrix, the matrix stack,
// the clock animations read, the text fonts, the skin picture, the sound
// channels the click waits watch and the message settings, in one object
// with a reset.
#pragma once

#include <array>
#include <memory>

#include "base/ref.h"
#include "graphics/surface.h"
#include "platform/clock.h"
#include "platform/glyphs.h"
#include "scene/matrix.h"
#include "scene/message_settings.h"
#include "scene/sound_channels.h"

namespace vesqua::scene {

inline constexpr int kMatrixStackSize = 128;

struct SceneContext {
  // The matrix the tree is composed into while it is drawn; identity between
  // frames. Nodes link to it by address, which Reset keeps.
  Matrix4 current = Matrix4::Identity();
  std::array<Matrix4, kMatrixStackSize> stack{};
  int stack_depth = 0;  // may pass kMatrixStackSize; see MatrixStackPush
  // The clock animations read (not owned); null means the host clock. The
  // run sets the frame step's clock here.
  platform::Clock* clock = nullptr;
  // Set when a screen root is made without a cursor picture (always, here);
  // nothing reads it.
  bool system_cursor = false;

  // The skin picture "SYSTEM" (window frame pieces, click-wait icons), set
  // by the game loop; null when it is missing.
  base::Ref<graphics::Surface> skin;
  // The channels the click waits watch (not owned); null: none plays.
  SoundChannels* sound = nullptr;
  // What the message ends take from the game.
  MessageSettings message;

  // The application's text font ("ＭＳ ゴシック", 16, weight 400, default
  // character set, fixed pitch): text renderers draw with it until their
  // SetFont. Start-up may change the description before any renderer is
  // made; renderers keep a pointer to the font made from it.
  platform::LogFont default_font_description = DefaultFontDescription();
  // The description every renderer's SetFont fills and keeps between calls
  // (height 16, character set 128, quality 2, pitch and family 0x31,
  // "ＭＳ ゴシック").
  platform::LogFont set_font_description = SetFontDescription();

  platform::Clock& GetClock() { return clock ? *clock : platform::HostClock(); }
  // The font of default_font_description, made on first use. Raises an
  // ExceptionHandle naming the face when no Japanese font answers for it.
  const platform::Font* DefaultFont();
  bool IsChannelActive(int channel) { return sound && sound->IsChannelActive(channel); }
  void StopChannel(int channel) {
    if (sound) sound->StopChannel(channel);
  }
  // Back to the start state; `current` keeps its address.
  void Reset() { *this = SceneContext(); }

  static platform::LogFont DefaultFontDescription();
  static platform::LogFont SetFontDescription();

 private:
  std::unique_ptr<platform::Font> default_font_;
};

// The process-wide scene state (main thread only).
SceneContext& Context();

}  // namespace vesqua::scene
