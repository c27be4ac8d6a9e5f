// The Ogg Vorbis stream over vorbisfile's callback interface.
#include "sound/stream/detail/ogg_stream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

#include "platform/debug_out.h"
#include "sound/sound_system.h"

namespace vesqua::sound {

// Decodes Ogg Vorbis data to 16-bit PCM, with vorbisfile pulling its bytes through callbacks. The
// Decoder is the callbacks' data source: its stream pointer leads them back to the reader. Open
// measures the leading links that share the first one's format, and ReadPcm stops at the first
// link beyond them, so the length and the decoded data cover the same links. The open flag guards
// calls on the vorbisfile state before a successful Open and after Close.
struct OggStream::Decoder {
  OggVorbis_File file;
  OggStream* stream;
  bool open;
  long links;  // the leading links in the first one's format
};

namespace {

base::FileReader* ReaderOf(void* source) {
  return static_cast<OggStream::Decoder*>(source)->stream->GetReader();
}

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
  if (size == 0) return 0;
  uint64_t want = uint64_t{size} * count;
  uint32_t got =
      ReaderOf(source)->Read(buffer, static_cast<uint32_t>(std::min<uint64_t>(want, UINT32_MAX)));
  // Whole items are counted, as fread does: 10 bytes read with a size of 4 give 2.
  return got / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  // The reader seeks by 32-bit offsets; a larger one is refused, since the cast would turn it into
  // another position.
  if (offset < INT32_MIN || offset > INT32_MAX) return -1;
  ReaderOf(source)->Seek(static_cast<int32_t>(offset), whence);
  return 0;
}

// Does nothing because ov_clear calls it while Close still has the reader to close itself.
int CloseCallback(void*) {
  return 0;
}  // the reader is closed by Close

long TellCallback(void* source) {
  return static_cast<long>(ReaderOf(source)->Tell());
}

}  // namespace

OggStream::OggStream(base::Ref<base::FileReader> reader)
    : SoundStream(std::move(reader)), state_(new Decoder{}) {
  // Must be set before Open, because ov_open_callbacks already reads through the callbacks.
  state_->stream = this;
}

OggStream::~OggStream() {
  Close();
  delete state_;
}

int OggStream::Open(const char* name) {
  if (!reader_->Open(name)) return 0;
  const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
  // On failure the open flag is still false, so Close leaves the vorbisfile state alone and closes
  // just the reader.
  if (ov_open_callbacks(state_, &state_->file, nullptr, 0, callbacks) != 0) {
    Close();
    return 0;
  }
  state_->open = true;
  vorbis_info* info = ov_info(&state_->file, -1);
  if (!info) {
    Close();
    return 0;
  }
  format_ = platform::PcmFormat(static_cast<uint32_t>(info->rate), info->channels, 16);
  // The links that share the first one's rate and channels; the stream
  // ends where another format begins.
  const long links = std::max<long>(1, ov_streams(&state_->file));
  ogg_int64_t samples = 0;
  // Leaves links at the index of the first link that differs: rates of 44100, 44100 and 22050 Hz
  // give 2, and ReadPcm then stops at bitstream 2.
  for (state_->links = 0; state_->links < links; ++state_->links) {
    vorbis_info* link = ov_info(&state_->file, static_cast<int>(state_->links));
    if (!link || link->rate != info->rate || link->channels != info->channels) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "Ogg: link %ld has %ld Hz and %d channels, the first %ld Hz and %d; the "
                    "stream ends there\n",
                    state_->links, link ? link->rate : 0, link ? link->channels : 0, info->rate,
                    info->channels);
      platform::DebugOut(text);
      break;
    }
    const ogg_int64_t link_samples = ov_pcm_total(&state_->file, static_cast<int>(state_->links));
    // A negative total is an error code from vorbisfile and must not shorten the sum.
    if (link_samples > 0) samples += link_samples;
  }
  // vorbisfile leaves a chain open at its last link: start at the first.
  if (links > 1) ov_pcm_seek(&state_->file, 0);
  const int64_t length = samples * format_.block_align;
  data_length_ = static_cast<uint32_t>(std::min<int64_t>(length, UINT32_MAX));
  return 1;
}

int OggStream::Rewind(SoundChannel*) {
  if (state_->open) ov_pcm_seek(&state_->file, 0);
  return 1;
}

// Loops because ov_read may return less than it was asked for.
uint32_t OggStream::ReadPcm(void* buffer, uint32_t n) {
  if (!state_->open) return 0;
  auto* at = static_cast<char*>(buffer);
  uint32_t count = 0;
  int errors = 0;
  while (count < n) {
    int bitstream = 0;
    // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples, matching the 16 bits
    // set in Open.
    long r = ov_read(&state_->file, at + count,
                     static_cast<int>(std::min<uint32_t>(n - count, 1 << 20)), 0, 2, 1, &bitstream);
    if (r == 0) break;
    if (r < 0) {
      // A hole or a damaged page is skipped; one that never ends is the end.
      if (++errors >= kMaxDecodeErrors) break;
      continue;
    }
    // Checked before count grows, so bytes already decoded from the other link are not reported to
    // the caller.
    if (bitstream >= state_->links) break;  // a link in another format
    // Good data restarts the count, so scattered damage does not add up to the limit.
    errors = 0;
    count += static_cast<uint32_t>(r);
  }
  return count;
}

uint32_t OggStream::Read(SoundChannel* channel, void* buffer, uint32_t length) {
  return ReadThrough(channel, buffer, length,
                     [this](void* out, uint32_t n) { return ReadPcm(out, n); });
}

int OggStream::SetupBuffer(SoundChannel* channel) {
  channel->flags = 0;
  channel->total = channel->bytes_left = data_length_;
  const int64_t seconds = std::max(0, GetSoundSettings().stream_size);
  const uint64_t align = format_.block_align;
  uint64_t block = align ? uint64_t{format_.samples_per_sec} * align * seconds / 8 : 0;
  // Rounds up to whole sample frames: 22050 Hz, 4-byte frames and 1 second give 11025 bytes, which
  // becomes 11028.
  if (align) block = (block + align - 1) / align * align;
  // Too large for a buffer size: make it 0, which no buffer accepts.
  if (block * 8 > UINT32_MAX) block = 0;
  channel->block_size = static_cast<uint32_t>(block);
  channel->buffer_size = channel->block_size * 8;
  return 1;
}

// The decoder is cleared before its reader closes; resetting the flag lets the destructor call
// this again after an explicit Close.
int OggStream::Close() {
  if (state_->open) ov_clear(&state_->file);
  state_->open = false;
  if (reader_) reader_->Close();
  return 1;
}

}  // namespace vesqua::sound
