// The MPEG audio decoder on libmpg123's feed interface.
#include "platform/mp3_decoder.h"

#include <mpg123.h>

namespace vesqua::platform {
namespace {

// Decodes MPEG audio through libmpg123 in two separate ways. Mp3DecodedFrames opens a seekable
// source through the two callbacks, on a handle of its own, and asks only for its length.
// Mp3Decoder keeps a handle in feed mode: Open fixes the output format, Feed hands compressed
// bytes over, and Read draws PCM until it is full or answers that it needs more input.
mpg123_handle* Handle(void* p) {
  return static_cast<mpg123_handle*>(p);
}

ssize_t SourceRead(void* handle, void* buffer, size_t count) {
  return static_cast<ssize_t>(static_cast<const Mp3Source*>(handle)->read(buffer, count));
}

// A seek result of -1 passes through unchanged, which the library takes as failure, as with lseek.
off_t SourceSeek(void* handle, off_t offset, int whence) {
  return static_cast<off_t>(static_cast<const Mp3Source*>(handle)->seek(offset, whence));
}

}  // namespace

uint64_t Mp3DecodedFrames(const Mp3Source& source, bool scan) {
  mpg123_init();
  int error = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &error);
  if (!mh) return 0;
  uint64_t frames = 0;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0) == MPG123_OK &&
      mpg123_replace_reader_handle(mh, SourceRead, SourceSeek, nullptr) == MPG123_OK &&
      mpg123_open_handle(mh, const_cast<Mp3Source*>(&source)) == MPG123_OK) {
    // The first frame (and the header it may carry) is read here.
    if (mpg123_getformat(mh, &rate, &channels, &encoding) == MPG123_OK &&
        (!scan || mpg123_scan(mh) == MPG123_OK)) {
      const off_t length = mpg123_length(mh);
      // A negative length is an error code, which the cast would turn into a huge count.
      if (length > 0) frames = static_cast<uint64_t>(length);
    }
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  return frames;
}

bool Mp3Decoder::Open(uint32_t rate, int channels) {
  Close();
  if (channels != 1 && channels != 2) return false;
  mpg123_init();  // a no-op since 1.27, needed before
  int error = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &error);
  if (!mh) return false;
  // Stored before the settings are made, so that Close can free the handle when one of them is
  // refused.
  handle_ = mh;
  rate_ = rate;
  channels_ = channels;
  // The order matters: mpg123_format_none clears the accepted formats, so the one added next is
  // the only output the library may choose.
  bool ok = mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0) == MPG123_OK &&
            mpg123_format_none(mh) == MPG123_OK &&
            mpg123_format(mh, static_cast<long>(rate), channels == 1 ? MPG123_MONO : MPG123_STEREO,
                          MPG123_ENC_SIGNED_16) == MPG123_OK &&
            mpg123_open_feed(mh) == MPG123_OK;
  if (!ok) Close();
  return ok;
}

bool Mp3Decoder::Reset() {
  if (!handle_) return false;
  // Closing ends the stream but keeps the handle with its flags and format, so they need not be
  // set again.
  mpg123_close(Handle(handle_));
  return mpg123_open_feed(Handle(handle_)) == MPG123_OK;
}

void Mp3Decoder::Close() {
  if (!handle_) return;
  mpg123_close(Handle(handle_));
  mpg123_delete(Handle(handle_));
  handle_ = nullptr;
}

bool Mp3Decoder::Feed(const void* data, size_t count) {
  if (!handle_) return false;
  if (count == 0) return true;
  return mpg123_feed(Handle(handle_), static_cast<const unsigned char*>(data), count) == MPG123_OK;
}

Mp3Decoder::Result Mp3Decoder::Read(void* out, size_t count, size_t* written) {
  *written = 0;
  if (!handle_) return Result::kError;
  const size_t frame = 2 * static_cast<size_t>(channels_);
  // Rounds down to whole frames: in stereo a frame is 4 bytes, so 4099 becomes 4096. A count below
  // one frame becomes 0 and gives kOk with nothing written.
  count -= count % frame;
  auto* at = static_cast<unsigned char*>(out);
  while (*written < count) {
    size_t done = 0;
    int r = mpg123_read(Handle(handle_), at + *written, count - *written, &done);
    *written += done;
    if (r == MPG123_NEED_MORE) return Result::kNeedMore;
    // A format notice is not an error; the loop goes on to fetch the samples.
    if (r == MPG123_NEW_FORMAT) continue;
    if (r == MPG123_OK) {
      if (done == 0) return Result::kNeedMore;  // never spin on an empty answer
      continue;
    }
    // The end of the track also answers kNeedMore, so a caller with nothing left to feed must stop
    // by itself.
    if (r == MPG123_DONE) return Result::kNeedMore;
    return Result::kError;
  }
  return Result::kOk;
}

}  // namespace vesqua::platform
