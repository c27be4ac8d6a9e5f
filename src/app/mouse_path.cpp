// Reading and writing mouse-path record files, field by field.
#include "app/mouse_path.h"

#include <algorithm>

namespace vesqua::app {
namespace {

// Assembling the value from bytes makes it independent of the machine's byte order and of
// alignment. Each byte is widened to unsigned first, so the shift by 24 cannot reach a sign bit.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void AppendU32(std::string* out, uint32_t v) {
  // Lowest byte first: 0x12345678 is written as 78 56 34 12.
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

}  // namespace

MousePathRecord RecordOf(const InputState& state) {
  return MousePathRecord{state.mouse_x, state.mouse_y, state.wheel,
                         state.held,    state.pressed, state.repeat};
}

bool ParseMousePathFile(const uint8_t* data, size_t size, std::vector<MousePathRecord>* out) {
  out->clear();
  // This test guards the subtractions below, which would wrap around for an unsigned size under 4.
  if (size < 4) return false;
  uint64_t count = ReadU32(data);
  // The count is compared with a quotient, not multiplied, so a huge count cannot overflow. A file
  // of 52 bytes has 48 bytes of records and passes only with a count of 2.
  if ((size - 4) % kMousePathRecordSize != 0 || (size - 4) / kMousePathRecordSize != count) {
    return false;
  }
  ReadMousePathRecords(data + 4, size - 4, count, out);
  return true;
}

uint32_t MousePathCount(const uint8_t* data, size_t size) {
  return size < 4 ? 0 : ReadU32(data);
}

void ReadMousePathRecords(const uint8_t* data, size_t size, size_t limit,
                          std::vector<MousePathRecord>* out) {
  // The division drops an incomplete record at the end: 50 bytes hold two records, and a limit of
  // 1 reduces that to one.
  const size_t n = std::min(limit, size / kMousePathRecordSize);
  out->clear();
  out->reserve(n);
  for (const uint8_t* p = data; p < data + n * kMousePathRecordSize; p += kMousePathRecordSize) {
    MousePathRecord r;
    r.x = static_cast<int32_t>(ReadU32(p));
    r.y = static_cast<int32_t>(ReadU32(p + 4));
    r.wheel = static_cast<int32_t>(ReadU32(p + 8));
    r.held = ReadU32(p + 12);
    r.pressed = ReadU32(p + 16);
    r.repeat = ReadU32(p + 20);
    out->push_back(r);
  }
}

std::string EncodeMousePathFile(const std::vector<MousePathRecord>& records) {
  std::string out;
  out.reserve(4 + records.size() * kMousePathRecordSize);
  AppendU32(&out, static_cast<uint32_t>(records.size()));
  for (const MousePathRecord& r : records) {
    // The field order must match the offsets 0 to 20 in ReadMousePathRecords, and signed values
    // keep their bit pattern through the cast.
    AppendU32(&out, static_cast<uint32_t>(r.x));
    AppendU32(&out, static_cast<uint32_t>(r.y));
    AppendU32(&out, static_cast<uint32_t>(r.wheel));
    AppendU32(&out, r.held);
    AppendU32(&out, r.pressed);
    AppendU32(&out, r.repeat);
  }
  return out;
}

}  // namespace vesqua::app
