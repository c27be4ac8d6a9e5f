// The WAV stream: fixed-place header, reads straight from the reader.
#include "sound/stream/wave_stream.h"

#include <cstring>

namespace vesqua::sound {
namespace {

uint32_t U32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

uint32_t HalfSecondBlock(const platform::WaveFormat& format) {
  const uint64_t align = format.block_align;
  if (align == 0) return 0;
  uint64_t block = uint64_t{format.samples_per_sec} * align * 4 / 8;
  block = (block + align - 1) / align * align;
  // Eight blocks must fit the buffer size.
  return block * 8 > UINT32_MAX ? 0 : static_cast<uint32_t>(block);
}

int WaveStream::Open(const char* name) {
  if (!reader_->Open(name)) return 0;
  uint8_t size[4], fmt[16], data[8];
  reader_->Seek(16, 0);
  if (reader_->Read(size, 4) != 4 || reader_->Read(fmt, 16) != 16) return 0;
  const uint32_t fmt_size = U32(size);
  // A format chunk that cannot hold its 16 bytes, or runs past the file,
  // would send the next seek anywhere.
  if (fmt_size < 16 || fmt_size - 16 > reader_->GetSize()) return 0;
  reader_->Seek(static_cast<int32_t>(fmt_size - 16), 1);
  if (reader_->Read(data, 8) != 8) return 0;
  format_ = platform::WaveFormat();
  format_.format_tag = U16(fmt);
  format_.channels = U16(fmt + 2);
  format_.samples_per_sec = U32(fmt + 4);
  format_.avg_bytes_per_sec = U32(fmt + 8);
  format_.block_align = U16(fmt + 12);
  format_.bits_per_sample = U16(fmt + 14);
  if (format_.block_align == 0) return 0;
  data_length_ = U32(data + 4);
  return 1;
}

int WaveStream::Rewind(SoundChannel* channel) {
  reader_->Seek(static_cast<int32_t>(channel->data_start), 0);
  return 1;
}

uint32_t WaveStream::Read(SoundChannel* channel, void* buffer, uint32_t length) {
  return ReadThrough(channel, buffer, length,
                     [this](void* out, uint32_t n) { return reader_->Read(out, n); });
}

int WaveStream::SetupBuffer(SoundChannel* channel) {
  channel->flags = 0;
  channel->total = channel->bytes_left = data_length_;
  channel->block_size = HalfSecondBlock(format_);
  channel->buffer_size = channel->block_size * 8;
  return 1;
}

int WaveStream::Close() {
  if (reader_) reader_->Close();
  return 1;
}

int PlayWaveFile(base::Archive* store, const char* name, int channel, int speed, int32_t volume,
                 int32_t pan, int loop) {
  return OpenAndAttach(new WaveStream(NewStreamReader(store)), name, channel, speed, volume, pan,
                       loop);
}

}  // namespace vesqua::sound
