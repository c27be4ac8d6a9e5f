// The MP3 stream: header parse, length, and decoding by blocks of whole
// frames of the stream's format.
#include "sound/stream/detail/mp3_stream.h"

#include <algorithm>

#include "sound/stream/detail/wave_stream.h"

namespace vesqua::sound {
namespace {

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
  if (!ReadMp3Frame(b, &h.frame)) return false;
  h.version = h.frame.version;
  h.layer = h.frame.layer;
  h.bitrate_index = h.frame.bitrate_index;
  h.channels = h.frame.channels;
  h.sample_rate = h.frame.sample_rate;
  h.bitrate = h.frame.bitrate;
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
  data_length_ = static_cast<uint32_t>(std::min<uint64_t>(FindLength(), UINT32_MAX));
  // One source read: the compressed bytes of about half a second.
  source_.resize(std::max<uint32_t>(header_.bitrate / 16, 4096));
  ReaderSeek(header_.first_frame);
  RestartInput();
  return 1;
}

uint64_t Mp3Stream::FindLength() {
  const uint64_t estimate = uint64_t{format_.avg_bytes_per_sec} * header_.duration;
  uint8_t first[64] = {};
  ReaderSeek(header_.first_frame);
  const uint32_t got = reader_->Read(first, std::min<uint32_t>(sizeof first, header_.frame.length));
  const bool has_header = HasVbrHeader(header_.frame, first, got);
  if (!has_header && ConstantBitrate()) return estimate;
  // The probe reads the stream from its first frame, as the decoder does.
  base::FileReader* reader = reader_.get();
  const int64_t start = header_.first_frame;
  const int64_t size = static_cast<int64_t>(reader->GetSize());
  platform::Mp3Source source;
  source.read = [reader](void* buffer, size_t count) {
    return reader->Read(buffer, static_cast<uint32_t>(std::min<size_t>(count, 1 << 20)));
  };
  source.seek = [reader, start, size](int64_t offset, int whence) -> int64_t {
    const int64_t base = whence == 0 ? start : whence == 1 ? int64_t{reader->Tell()} : size;
    const int64_t at = base + offset;
    if (at < start || at > INT32_MAX) return -1;
    reader->Seek(static_cast<int32_t>(at), 0);
    return at - start;
  };
  ReaderSeek(header_.first_frame);
  const uint64_t frames = platform::Mp3DecodedFrames(source, !has_header);
  return frames ? frames * format_.block_align : estimate;
}

bool Mp3Stream::ConstantBitrate() {
  // The headers are read from 64 KiB at a time: one read covers a hundred
  // frames and more.
  std::vector<uint8_t> chunk(1 << 16);
  uint64_t chunk_at = 0;
  uint32_t chunk_size = 0;
  uint64_t at = header_.first_frame;
  while (at <= INT32_MAX) {
    if (at < chunk_at || at + 4 > chunk_at + chunk_size) {
      ReaderSeek(static_cast<uint32_t>(at));
      chunk_at = at;
      chunk_size = reader_->Read(chunk.data(), static_cast<uint32_t>(chunk.size()));
      if (chunk_size < 4) break;
    }
    Mp3Frame frame;
    if (!ReadMp3Frame(&chunk[at - chunk_at], &frame) || !SameMp3Stream(frame, header_.frame)) {
      break;  // the end of the frames (a tag, or damage)
    }
    if (frame.bitrate_index != header_.frame.bitrate_index) return false;
    at += frame.length;
  }
  return true;
}

void Mp3Stream::RestartInput() {
  pending_.clear();
  pending_at_ = 0;
  input_ended_ = false;
}

bool Mp3Stream::FeedFrames() {
  if (input_ended_) return false;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(pending_at_));
  pending_at_ = 0;
  const uint32_t read = reader_->Read(source_.data(), static_cast<uint32_t>(source_.size()));
  pending_.insert(pending_.end(), source_.begin(), source_.begin() + read);
  if (read == 0) input_ended_ = true;
  // Whole frames of the stream's format go to the decoder; anything else
  // (a damaged header, another format, a tag) is passed over a byte at a
  // time until the next frame of the format.
  size_t at = 0, run = 0;
  const size_t size = pending_.size();
  while (at + 4 <= size) {
    Mp3Frame frame;
    if (!ReadMp3Frame(&pending_[at], &frame) || !SameMp3Stream(frame, header_.frame)) {
      if (at > run) decoder_.Feed(&pending_[run], at - run);
      run = ++at;
      continue;
    }
    if (at + frame.length > size) break;  // the rest comes with the next read
    at += frame.length;
  }
  if (input_ended_) at = size;  // the cut-off last frame decodes as far as it goes
  if (at > run) decoder_.Feed(&pending_[run], at - run);
  pending_at_ = at;
  return read > 0 || at > run;
}

uint32_t Mp3Stream::Decode(void* out, uint32_t n) {
  auto* at = static_cast<uint8_t*>(out);
  uint32_t written = 0;
  while (written < n) {
    size_t got = 0;
    platform::Mp3Decoder::Result r = decoder_.Read(at + written, n - written, &got);
    written += static_cast<uint32_t>(got);
    if (r == platform::Mp3Decoder::Result::kError) {
      // A frame the decoder refuses: start it afresh at the next frame.
      decoder_.Reset();
    } else if (r == platform::Mp3Decoder::Result::kNeedMore && !FeedFrames()) {
      break;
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
  RestartInput();
  return 1;
}

int Mp3Stream::SetupBuffer(SoundChannel* channel) {
  channel->flags = 0;
  channel->total = channel->bytes_left = data_length_;
  channel->block_size = HalfSecondBlock(format_);
  channel->buffer_size = channel->block_size * 8;
  decoder_.Reset();
  RestartInput();
  return 1;
}

int Mp3Stream::Close() {
  decoder_.Close();
  source_.clear();
  RestartInput();
  if (reader_) reader_->Close();
  return 1;
}

}  // namespace vesqua::sound
