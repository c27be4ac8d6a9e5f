// RIFF ".wav" files: the walk to the "fmt " and "data" chunks and the
// format record, one set of rules for the static sounds (a whole image in
// memory) and the WAV stream (a reader).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/audio/sound_device.h"

namespace vesqua::sound {

// Where the chunks lie, as offsets from the file's first byte.
struct WaveChunks {
  uint64_t format_offset = 0;  // the "fmt " chunk's data
  uint32_t format_size = 0;
  uint64_t data_offset = 0;  // the "data" chunk's data
  uint32_t data_size = 0;    // cut to what the file holds
};

// Reads up to `count` bytes at `offset` into `buffer`; answers the bytes read.
using ReadAt = std::function<uint32_t(uint64_t offset, void* buffer, uint32_t count)>;

// Walks the chunks of a file of `size` bytes from offset 12 to the end of
// the RIFF chunk (cut to the file; to the end of the file when `to_file_end`,
// as a stream reads), each advancing by its size rounded up to an even
// number, and takes the first "fmt " and the first "data". False
// when the file is not RIFF WAVE, a "fmt " chunk is shorter than 14 bytes
// or does not fit, a chunk before both claims more than the file holds, or
// either chunk is missing.
bool FindWaveChunks(uint64_t size, const ReadAt& read_at, bool to_file_end, WaveChunks* out);

// The parts of a ".wav" image in memory; pointers into the image.
struct WaveData {
  const uint8_t* format = nullptr;  // the "fmt " chunk's data (a WAVEFORMATEX)
  uint32_t format_size = 0;
  const uint8_t* samples = nullptr;  // the "data" chunk's data
  uint32_t samples_size = 0;         // cut to what the image holds
};
// FindWaveChunks over an image; a failure traces "Could not parse wave
// resource!\n".
bool ParseWaveData(const uint8_t* image, size_t size, WaveData* out);

// The format record of a "fmt " chunk's data (at least 14 bytes; missing
// fields are 0).
platform::WaveFormat ReadWaveFormat(const uint8_t* data, uint32_t size);

}  // namespace vesqua::sound
