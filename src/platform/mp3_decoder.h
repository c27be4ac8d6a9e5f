// MPEG audio to 16-bit PCM: a decoder fed with compressed bytes as they are
// read (libmpg123 in feed mode). Compressed bytes it has not decoded yet
// stay inside it until the next Read or Reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vesqua::platform {

// A seekable byte source for the length probe.
struct Mp3Source {
  // Reads up to `count` bytes at the position; answers the bytes read (0 at
  // the end).
  std::function<size_t(void* buffer, size_t count)> read;
  // Moves the position as lseek does (whence 0 start, 1 position, 2 end);
  // answers the new position, or -1.
  std::function<int64_t(int64_t offset, int whence)> seek;
};

// The PCM frames (samples per channel) that decoding `source` from its
// start gives, the encoder's delay and padding dropped as Mp3Decoder drops
// them: from the stream's Xing, Info or VBRI header, or, when `scan`, by
// walking every frame. 0 when nothing can be decoded.
uint64_t Mp3DecodedFrames(const Mp3Source& source, bool scan);

class Mp3Decoder {
 public:
  enum class Result {
    kOk,        // `count` bytes written
    kNeedMore,  // the input ran out; Feed more (what could be decoded was written)
    kError,     // the data cannot be decoded further; Reset to start again
  };

  Mp3Decoder() = default;
  ~Mp3Decoder() { Close(); }
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // Prepares to deliver signed 16-bit native-order PCM at `rate` Hz in
  // `channels` (1 or 2) channels whatever the frames say (mono is doubled,
  // other rates converted), with gapless decoding (the encoder's delay and
  // padding dropped where the file records them). False when the library
  // refuses that output.
  bool Open(uint32_t rate, int channels);
  bool IsOpen() const { return handle_ != nullptr; }
  // Drops all buffered input and output and starts again as if opened (for
  // a source that was rewound).
  bool Reset();
  void Close();

  // Hands compressed bytes over (copied); false on a closed decoder.
  bool Feed(const void* data, size_t count);
  // Decodes up to `count` bytes (whole sample frames) into `out`, storing
  // the number written in *written.
  Result Read(void* out, size_t count, size_t* written);

 private:
  void* handle_ = nullptr;  // the library's decoder handle
  uint32_t rate_ = 0;
  int channels_ = 0;
};

}  // namespace vesqua::platform
