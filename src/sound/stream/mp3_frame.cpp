// MPEG audio frame headers.
#include "sound/stream/detail/mp3_frame.h"

#include <cstring>

namespace vesqua::sound {
namespace {

// Kilobits per second by bit-rate index.
constexpr uint16_t kMpeg1Layer1[16] = {0,   32,  64,  96,  128, 160, 192, 224,
                                       256, 288, 320, 352, 384, 416, 448, 0};
constexpr uint16_t kMpeg1Layer2[16] = {0,   32,  48,  56,  64,  80,  96,  112,
                                       128, 160, 192, 224, 256, 320, 384, 0};
constexpr uint16_t kMpeg1Layer3[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                       112, 128, 160, 192, 224, 256, 320, 0};
constexpr uint16_t kMpeg2Layer1[16] = {0,   32,  48,  56,  64,  80,  96,  112,
                                       128, 144, 160, 176, 192, 224, 256, 0};
constexpr uint16_t kMpeg2Layer23[16] = {0,  8,  16, 24,  32,  40,  48,  56,
                                        64, 80, 96, 112, 128, 144, 160, 0};

uint32_t BitrateKbps(int version, int layer, int index) {
  if (version == 1) {
    return layer == 3   ? kMpeg1Layer1[index]
           : layer == 2 ? kMpeg1Layer2[index]
                        : kMpeg1Layer3[index];
  }
  return layer == 3 ? kMpeg2Layer1[index] : kMpeg2Layer23[index];
}

}  // namespace

bool ReadMp3Frame(const uint8_t* b, Mp3Frame* out) {
  // Asking for 12 bits, not 11, turns away MPEG-2.5 headers, whose twelfth bit is clear.
  if (b[0] != 0xFF || (b[1] & 0xF0) != 0xF0) return false;
  Mp3Frame f;
  f.version = (b[1] >> 3) & 1;
  f.layer = (b[1] >> 1) & 3;
  f.crc = (b[1] & 1) == 0;
  f.bitrate_index = b[2] >> 4;
  f.rate_index = (b[2] >> 2) & 3;
  // Mode 3 is mono; stereo, joint stereo and dual channel all count as 2.
  f.channels = (b[3] & 0xC0) == 0xC0 ? 1 : 2;
  // Tested before the tables are used: rate index 3 would read past a row of kRates. `out` is left
  // untouched on failure.
  if (f.bitrate_index == 0 || f.bitrate_index == 15 || f.layer == 0 || f.rate_index == 3) {
    return false;
  }
  static constexpr uint32_t kRates[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};
  f.sample_rate = kRates[f.version][f.rate_index];
  f.bitrate = BitrateKbps(f.version, f.layer, f.bitrate_index) * 1000;
  const uint32_t padding = (b[2] >> 1) & 1;
  if (f.layer == 3) {
    f.length = (12 * f.bitrate / f.sample_rate + padding) * 4;
  } else {
    // Layer III of MPEG-2 carries half the samples of a frame.
    const uint32_t factor = f.layer == 1 && f.version == 0 ? 72 : 144;
    // 128000 bits at 44100 Hz in MPEG-1 layer III give 417 bytes, or 418 with padding.
    f.length = factor * f.bitrate / f.sample_rate + padding;
  }
  *out = f;
  return true;
}

bool HasVbrHeader(const Mp3Frame& frame, const uint8_t* bytes, uint32_t size) {
  // Xing and Info follow the side information; VBRI stands 32 bytes after
  // the header whatever the mode.
  uint32_t side =
      frame.version == 1 ? (frame.channels == 1 ? 17 : 32) : (frame.channels == 1 ? 9 : 17);
  // MPEG-1 stereo without a check gives 4 + 32 = 36, mono 21; the check moves either by 2.
  const uint32_t xing = 4 + (frame.crc ? 2 : 0) + side;
  if (frame.layer == 1 && xing + 4 <= size &&
      (std::memcmp(bytes + xing, "Xing", 4) == 0 || std::memcmp(bytes + xing, "Info", 4) == 0)) {
    return true;
  }
  // The size test comes first, so fewer than 40 bytes answer false without being read past their
  // end.
  return 36 + 4 <= size && std::memcmp(bytes + 36, "VBRI", 4) == 0;
}

}  // namespace vesqua::sound
