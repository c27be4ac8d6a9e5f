// The chunk walk and the format record of ".wav" files.
#include "sound/detail/wave_data.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "platform/debug_out.h"

namespace vesqua::sound {

bool FindWaveChunks(uint64_t size, const ReadAt& read_at, bool to_file_end, WaveChunks* out) {
  *out = WaveChunks();
  uint8_t header[12];
  if (size < 12 || read_at(0, header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0) {
    return false;
  }
  // A RIFF size beyond the file is cut to the file. A stream never read the
  // RIFF size, so one that is wrong (0 from a writer that could not seek
  // back) does not hide its chunks.
  const uint64_t end =
      to_file_end ? size : std::min<uint64_t>(8 + uint64_t{base::LoadLe32(header + 4)}, size);
  bool found_format = false, found_data = false;
  uint64_t pos = 12;
  while (pos + 8 <= end && !(found_format && found_data)) {
    uint8_t chunk[8];
    if (read_at(pos, chunk, 8) != 8) break;
    const uint32_t length = base::LoadLe32(chunk + 4);
    const uint64_t body = pos + 8;
    const uint64_t room = end - body;
    if (!found_format && std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 14 || length > room) break;
      out->format_offset = body;
      out->format_size = length;
      found_format = true;
    } else if (!found_data && std::memcmp(chunk, "data", 4) == 0) {
      // A cut-off file, or a writer that could not seek back to the size,
      // keeps the samples the file holds.
      out->data_offset = body;
      out->data_size = static_cast<uint32_t>(std::min<uint64_t>(length, room));
      found_data = true;
    } else if (length > room) {
      break;
    }
    pos = body + length + (length & 1);
  }
  if (found_format && found_data) return true;
  *out = WaveChunks();
  return false;
}

bool ParseWaveData(const uint8_t* image, size_t size, WaveData* out) {
  *out = WaveData();
  WaveChunks chunks;
  auto read_at = [image, size](uint64_t offset, void* buffer, uint32_t count) -> uint32_t {
    if (offset >= size) return 0;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, size - offset));
    std::memcpy(buffer, image + offset, n);
    return n;
  };
  if (!image || !FindWaveChunks(size, read_at, false, &chunks)) {
    platform::DebugOut("Could not parse wave resource!\n");
    return false;
  }
  out->format = image + chunks.format_offset;
  out->format_size = chunks.format_size;
  out->samples = image + chunks.data_offset;
  out->samples_size = chunks.data_size;
  return true;
}

platform::WaveFormat ReadWaveFormat(const uint8_t* data, uint32_t size) {
  platform::WaveFormat f;
  if (size < 14) return f;
  base::LeReader r(data, size);
  f.format_tag = r.U16();
  f.channels = r.U16();
  f.samples_per_sec = r.U32();
  f.avg_bytes_per_sec = r.U32();
  f.block_align = r.U16();
  f.bits_per_sample = r.U16();  // 0 when the record ends before
  f.extra_size = r.U16();
  return f;
}

}  // namespace vesqua::sound
