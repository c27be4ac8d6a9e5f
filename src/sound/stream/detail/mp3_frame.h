// MPEG audio frame headers: the fields of the four header bytes, the
// frame's length, and the VBR header a first frame may carry.
#pragma once

#include <cstdint>

namespace vesqua::sound {

struct Mp3Frame {
  int version = 0;  // 1 MPEG-1, 0 MPEG-2
  int layer = 0;    // 1 layer III, 2 layer II, 3 layer I
  int bitrate_index = 0;
  int rate_index = 0;
  uint32_t sample_rate = 0;  // Hz
  uint32_t bitrate = 0;      // bits per second
  int channels = 0;          // 1 or 2
  bool crc = false;          // a 16-bit check follows the header
  uint32_t length = 0;       // bytes, padding included
};

// The header at `b` (4 bytes): a sync of 12 set bits, then no bit-rate
// index 0 or 15, no layer code 0 and no sample-rate index 3. False when it
// is not a header.
bool ReadMp3Frame(const uint8_t* b, Mp3Frame* out);

// Whether two frames belong to one stream: the same version, layer and
// sample rate (the channel mode and bit rate may change).
inline bool SameMp3Stream(const Mp3Frame& a, const Mp3Frame& b) {
  return a.version == b.version && a.layer == b.layer && a.rate_index == b.rate_index;
}

// Whether the first frame's bytes (`size` of them) hold a Xing, Info or
// VBRI header, which records the stream's frame count.
bool HasVbrHeader(const Mp3Frame& frame, const uint8_t* bytes, uint32_t size);

}  // namespace vesqua::sound
