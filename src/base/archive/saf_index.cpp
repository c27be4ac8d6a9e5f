// The hashed lookup of ".saf" directory entries.
#include "base/detail/saf_index.h"

#include <unordered_map>

#include "base/detail/saf_names.h"

namespace vesqua::base {
namespace {

uint64_t RangeKey(uint32_t first, uint32_t count) {
  return uint64_t{first} << 32 | count;
}

// Each range hashes its names apart from the others.
uint32_t RangeSeed(uint32_t range) {
  return 2166136261u ^ (range * 0x9E3779B1u);
}

}  // namespace

void SafIndex::Build(const SafFormat& format, const uint8_t* table, uint32_t count,
                     std::string_view names) {
  Clear();
  format_ = &format;
  table_ = table;
  names_ = names;
  range_of_.assign(size_t{count} + 1, kNoRange);
  if (!format.has_directories) {
    range_of_[0] = AddRange(0, count);
    return;
  }
  // Directories with the same children share their range.
  std::unordered_map<uint64_t, uint32_t> ranges;
  for (uint32_t i = 0; i < count; ++i) {
    const SafRecord r = DecodeSafRecord(format, table + size_t{i} * format.record_size);
    if (i != 0 && !r.directory) continue;
    // Every range was checked to lie inside the table when it opened.
    const auto [it, added] = ranges.emplace(RangeKey(r.sector, r.unpacked), 0);
    if (added) it->second = AddRange(r.sector, r.unpacked);
    range_of_[size_t{i} + 1] = it->second;
  }
}

void SafIndex::Clear() {
  format_ = nullptr;
  table_ = nullptr;
  names_ = {};
  range_of_.clear();
  ranges_.clear();
  folders_.Clear();
  files_.Clear();
}

uint32_t SafIndex::AddRange(uint32_t first, uint32_t count) {
  const auto range = static_cast<uint32_t>(ranges_.size());
  ranges_.push_back({first, count});
  const uint32_t seed = RangeSeed(range);
  const bool apart = format_->has_directories && format_->name_width != 0;
  for (uint32_t record = first; record < first + count; ++record) {
    files_.Add(RecordHash(record, seed, false), record);
    if (apart) folders_.Add(RecordHash(record, seed, true), record);
  }
  return range;
}

uint32_t SafIndex::RecordHash(uint32_t record, uint32_t seed, bool as_folder) const {
  const uint8_t* r = table_ + size_t{record} * format_->record_size;
  if (format_->name_width) return SafFieldHash(r, format_->name_width, as_folder, seed);
  return SafNameHash(SafTableName(names_, DecodeSafRecord(*format_, r).name_offset), seed);
}

uint32_t SafIndex::NameHash(std::string_view name, uint32_t seed) const {
  if (format_->name_width) return SafFixedNameHash(name, format_->name_width, seed);
  return SafNameHash(name, seed);
}

bool SafIndex::Equal(uint32_t record, std::string_view name, bool as_folder) const {
  const uint8_t* r = table_ + size_t{record} * format_->record_size;
  if (format_->name_width) return SafFixedNameEquals(name, r, format_->name_width, as_folder);
  return SafNameEquals(name, SafTableName(names_, DecodeSafRecord(*format_, r).name_offset));
}

int SafIndex::Find(int directory, std::string_view name, bool as_folder) const {
  const size_t slot = static_cast<size_t>(directory + 1);
  if (slot >= range_of_.size() || range_of_[slot] == kNoRange) return kNotIndexed;
  const uint32_t range = range_of_[slot];
  // Versions 3 and 6 compare folders and files alike.
  as_folder = as_folder && format_->has_directories && format_->name_width != 0;
  const platform::FlatIndex& index = as_folder ? folders_ : files_;
  // A record of another range under the same hash that lies in this one
  // is a child here as well; the lowest equal child is the first.
  const Range r = ranges_[range];
  uint32_t best = platform::FlatIndex::kNone;
  index.Probe(NameHash(name, RangeSeed(range)), [&](uint32_t record) {
    if (record < best && record - r.first < r.count && Equal(record, name, as_folder)) {
      best = record;
    }
    return true;
  });
  return best == platform::FlatIndex::kNone ? -1 : static_cast<int>(best);
}

}  // namespace vesqua::base
