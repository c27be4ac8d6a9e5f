// The WAV stream: the chunk walk, then reads straight from the reader.
#include "sound/stream/detail/wave_stream.h"

#include "sound/detail/wave_data.h"

namespace vesqua::sound {

// Streams PCM from a WAV file without conversion: Open finds the format and data chunks, and Read
// then copies sample bytes from the reader. The block size here is computed in 64 bits and rounded
// up to whole frames: 11025 Hz with 4-byte frames gives 22050, then 22052.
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
  base::FileReader* reader = reader_.get();
  // The reader seeks by 32-bit offsets: a larger file is walked in its first 2 GiB.
  const uint64_t size = std::min<uint64_t>(reader->GetSize(), INT32_MAX);
  auto read_at = [reader](uint64_t offset, void* buffer, uint32_t count) {
    reader->Seek(static_cast<int32_t>(offset), 0);
    return reader->Read(buffer, count);
  };
  WaveChunks chunks;
  // The chunk walk accepts a 14-byte format record, but that one ends before the bits per sample.
  if (!FindWaveChunks(size, read_at, true, &chunks) || chunks.format_size < 16) return 0;
  uint8_t record[18] = {};
  // A longer, extended record is read just up to its extra-size field.
  const uint32_t record_size = std::min<uint32_t>(chunks.format_size, sizeof record);
  if (read_at(chunks.format_offset, record, record_size) != record_size) return 0;
  format_ = ReadWaveFormat(record, record_size);
  // The extension bytes are not kept, so the format must not announce any.
  format_.extra_size = 0;
  if (format_.block_align == 0) return 0;
  data_length_ = chunks.data_size;
  // The chunk reads moved the reader; playback needs it at the first sample.
  reader->Seek(static_cast<int32_t>(chunks.data_offset), 0);
  return 1;
}

int WaveStream::Rewind(SoundChannel* channel) {
  ReaderSeek(channel->data_start);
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

}  // namespace vesqua::sound
