// The MP3 stream: header parse, length estimate and decoding by blocks.
#include "sound/stream/detail/mp3_stream.h"

#include <algorithm>

#include "sound/stream/detail/wave_stream.h"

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

// The offset of the first frame sync at or after `from`, or -1. Reads in
// chunks: a file without any sync is scanned once, not byte by byte.
int64_t FindSync(base::FileReader* reader, uint32_t from) {
  uint8_t chunk[4096];
  int prev = -1;  // the last byte of the previous chunk
  uint64_t at = from;
  reader->Seek(static_cast<int32_t>(from), 0);
  for (;;) {
    uint32_t got = reader->Read(chunk, sizeof chunk);
    if (got == 0) return -1;
    for (uint32_t i = 0; i < got; ++i) {
      if (prev == 0xFF && (chunk[i] & 0xF0) == 0xF0) return static_cast<int64_t>(at + i) - 1;
      prev = chunk[i];
    }
    at += got;
  }
}

}  // namespace

bool ParseMp3Header(base::FileReader* reader, Mp3Header* out) {
  *out = Mp3Header();
  uint8_t b[10];
  reader->Seek(0, 0);
  if (reader->Read(b, 4) != 4) return false;
  uint32_t from = 0;
  if (b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
    reader->Seek(6, 0);
    if (reader->Read(b, 4) != 4) return false;
    from = 10 + ((b[0] & 0x7F) << 21 | (b[1] & 0x7F) << 14 | (b[2] & 0x7F) << 7 | (b[3] & 0x7F));
  }
  int64_t sync = FindSync(reader, from);
  if (sync < 0 || sync > INT32_MAX) return false;
  reader->Seek(static_cast<int32_t>(sync), 0);
  if (reader->Read(b, 4) != 4) return false;
  reader->Seek(static_cast<int32_t>(sync), 0);
  Mp3Header h;
  h.version = (b[1] >> 3) & 1;
  h.layer = (b[1] >> 1) & 3;
  h.bitrate_index = b[2] >> 4;
  const int rate_index = (b[2] >> 2) & 3;
  h.channels = (b[3] & 0xC0) == 0xC0 ? 1 : 2;
  if (h.bitrate_index == 0 || h.bitrate_index == 15 || h.layer == 0 || rate_index == 3) {
    return false;
  }
  static constexpr uint32_t kRates[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};
  h.sample_rate = kRates[h.version][rate_index];
  h.bitrate = BitrateKbps(h.version, h.layer, h.bitrate_index) * 1000;
  // Whole seconds, but at least one: a file shorter than a second would
  // otherwise have no length and never sound.
  h.duration = std::max<uint32_t>(1, static_cast<uint32_t>(reader->GetSize() / (h.bitrate / 8)));
  if (h.layer == 3) {
    h.frame_length = 12 * h.bitrate / h.sample_rate * 4;
  } else {
    h.frame_length = (h.version == 1 ? 144 : 72) * h.bitrate / h.sample_rate;
  }
  h.first_frame = static_cast<uint32_t>(sync);
  *out = h;
  return true;
}

int Mp3Stream::Open(const char* name) {
  if (!reader_->Open(name)) return 0;
  if (!ParseMp3Header(reader_.get(), &header_) ||
      !decoder_.Open(header_.sample_rate, header_.channels)) {
    Close();
    return 0;
  }
  format_ = platform::PcmFormat(header_.sample_rate, header_.channels, 16);
  const uint64_t length = uint64_t{format_.avg_bytes_per_sec} * header_.duration;
  data_length_ = static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX));
  // One source read: the compressed bytes of about half a second, in
  // whole frames.
  const uint32_t frame = std::max<uint32_t>(header_.frame_length, 1);
  const uint32_t half_second = header_.bitrate / 16;
  source_.resize((half_second + frame - 1) / frame * frame);
  failed_ = false;
  return 1;
}

uint32_t Mp3Stream::Decode(void* out, uint32_t n) {
  auto* at = static_cast<uint8_t*>(out);
  uint32_t written = 0;
  while (written < n && !failed_) {
    size_t got = 0;
    platform::Mp3Decoder::Result r = decoder_.Read(at + written, n - written, &got);
    written += static_cast<uint32_t>(got);
    if (r == platform::Mp3Decoder::Result::kError) {
      failed_ = true;
    } else if (r == platform::Mp3Decoder::Result::kNeedMore) {
      // Always the full read size: a short read at the end of the file
      // must not shrink the reads after a loop's rewind.
      uint32_t read = reader_->Read(source_.data(), static_cast<uint32_t>(source_.size()));
      if (read == 0) break;
      decoder_.Feed(source_.data(), read);
    }
  }
  return written;
}

uint32_t Mp3Stream::Read(SoundChannel* channel, void* buffer, uint32_t length) {
  return ReadThrough(channel, buffer, length,
                     [this](void* out, uint32_t n) { return Decode(out, n); });
}

int Mp3Stream::Rewind(SoundChannel* channel) {
  ReaderSeek(channel->data_start);
  decoder_.Reset();
  failed_ = false;
  return 1;
}

int Mp3Stream::SetupBuffer(SoundChannel* channel) {
  channel->flags = 0;
  channel->total = channel->bytes_left = data_length_;
  channel->block_size = HalfSecondBlock(format_);
  channel->buffer_size = channel->block_size * 8;
  decoder_.Reset();
  failed_ = false;
  return 1;
}

int Mp3Stream::Close() {
  decoder_.Close();
  source_.clear();
  if (reader_) reader_->Close();
  return 1;
}

}  // namespace vesqua::sound
