// Slot table rows, field by field.
#include "game/slot_table.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "base/byte_order.h"
#include "platform/text_codec.h"

namespace vesqua::game {
namespace {

// Converts the slot table between its packed bytes and SlotRows, and supplies the cut texts and
// local times that go into a row. Decoding and encoding share the offsets below and one list of
// time fields, so a change to the layout reaches both directions. Both work in a zeroed buffer of
// the full table size.
constexpr size_t kCaptionField = 21;
constexpr size_t kCommentField = 32;
// Byte 0 is the used flag; the eight two-byte time fields from 54 end the row at 70.
constexpr size_t kCaptionAt = 1;
constexpr size_t kCommentAt = kCaptionAt + kCaptionField;  // 22
constexpr size_t kTimeAt = kCommentAt + kCommentField;     // 54

// The search stops at the field's size, so a text filling its field without a NUL does not run
// into the next one.
std::string FieldText(const uint8_t* field, size_t size) {
  const void* nul = std::memchr(field, 0, size);
  const size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - field) : size;
  return std::string(reinterpret_cast<const char*>(field), n);
}

// Writes no NUL itself: the cut to size - 1 leaves at least one byte, which the caller must have
// zeroed. The 32-byte comment field thus takes 31 bytes of text.
void PutText(uint8_t* field, size_t size, const std::string& text) {
  const std::string cut = CutText(text, size - 1);
  std::memcpy(field, cut.data(), cut.size());
}

// The time fields in the row's order.
uint16_t SlotTime::*const kTimeFields[] = {
    &SlotTime::year, &SlotTime::month,  &SlotTime::weekday, &SlotTime::day,
    &SlotTime::hour, &SlotTime::minute, &SlotTime::second,  &SlotTime::milliseconds};

}  // namespace

std::string CutText(std::string_view text, size_t max_bytes) {
  return std::string(text.substr(0, platform::Cp932CutLength(text, max_bytes)));
}

SlotTime LocalSlotTime() {
  // (<chrono> cannot be compiled to CP932: its unit names hold a micro sign.)
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm parts{};
  localtime_r(&now.tv_sec, &parts);
  const long ms = now.tv_nsec / 1000000;
  auto u16 = [](long v) { return static_cast<uint16_t>(v); };
  // tm counts years from 1900 and months from 0, hence the two additions; its weekday already has
  // 0 for Sunday.
  return SlotTime{
      u16(parts.tm_year + 1900), u16(parts.tm_mon + 1), u16(parts.tm_wday), u16(parts.tm_mday),
      u16(parts.tm_hour),        u16(parts.tm_min),     u16(parts.tm_sec),  u16(ms)};
}

SlotRows DecodeSlotRows(std::string_view bytes) {
  uint8_t raw[kSlotTableBytes] = {};
  // Limits the copy to the buffer: bytes past the 16 rows are ignored.
  std::memcpy(raw, bytes.data(), std::min(bytes.size(), sizeof raw));
  SlotRows table;
  for (int i = 0; i < kSaveSlotCount; ++i) {
    const uint8_t* row = raw + i * kSlotRowBytes;
    SlotRow& r = table[i];
    r.used = row[0] != 0;
    r.caption = FieldText(row + kCaptionAt, kCaptionField);
    r.comment = FieldText(row + kCommentAt, kCommentField);
    const uint8_t* time = row + kTimeAt;
    for (uint16_t SlotTime::*field : kTimeFields) {
      r.time.*field = base::LoadLe16(time);
      time += 2;
    }
  }
  return table;
}

std::string EncodeSlotRows(const SlotRows& table) {
  uint8_t raw[kSlotTableBytes] = {};
  for (int i = 0; i < kSaveSlotCount; ++i) {
    uint8_t* row = raw + i * kSlotRowBytes;
    const SlotRow& r = table[i];
    // Decoding takes any non-zero byte as used, but 1 is written back, so a decoded table need not
    // encode to identical bytes.
    row[0] = r.used ? 1 : 0;
    PutText(row + kCaptionAt, kCaptionField, r.caption);
    PutText(row + kCommentAt, kCommentField, r.comment);
    uint8_t* time = row + kTimeAt;
    for (uint16_t SlotTime::*field : kTimeFields) {
      base::StoreLe16(time, r.time.*field);
      time += 2;
    }
  }
  return std::string(reinterpret_cast<const char*>(raw), sizeof raw);
}

}  // namespace vesqua::game
