// MPEG audio to 16-bit PCM: a decoder fed with compressed bytes as they are
// read (libmpg123 in feed mode). Compressed bytes it has not decoded yet
// stay inside it until the next Read or Reset.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesqua::platform {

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
