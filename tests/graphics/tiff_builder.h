// Test helper: small uncompressed little-endian TIFF files built tag by tag,
// for the cases the image tools do not write.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vesqua::graphics::test {

struct TiffShape {
  uint32_t width = 1;
  uint32_t height = 1;
  uint16_t bits = 8;
  uint16_t samples = 1;
  uint16_t photometric = 1;  // min-is-black
  uint32_t rows_per_strip = 1;
  std::vector<uint16_t> color_map;  // 3 x 256 values: red, green, blue
  std::string pixels;               // rows top first, packed
};

// Header, one directory, then the arrays and the strips (rows_per_strip
// rows each; 0 or more than the height means one strip).
inline std::string TiffFile(const TiffShape& s) {
  const uint32_t row = (s.width * s.bits * s.samples + 7) / 8;
  const uint32_t per =
      s.rows_per_strip == 0 || s.rows_per_strip > s.height ? s.height : s.rows_per_strip;
  const uint32_t strips = (s.height + per - 1) / per;
  struct Entry {
    uint16_t type;  // 3 SHORT, 4 LONG
    std::vector<uint32_t> values;
  };
  std::map<uint16_t, Entry> tags;
  tags[256] = {4, {s.width}};
  tags[257] = {4, {s.height}};
  tags[258] = {3, std::vector<uint32_t>(s.samples, s.bits)};
  tags[259] = {3, {1}};
  tags[262] = {3, {s.photometric}};
  tags[277] = {3, {s.samples}};
  tags[278] = {4, {s.rows_per_strip}};
  std::vector<uint32_t> counts;
  for (uint32_t i = 0; i < strips; ++i) counts.push_back(std::min(per, s.height - i * per) * row);
  tags[279] = {4, counts};
  tags[273] = {4, std::vector<uint32_t>(strips, 0)};  // filled below
  if (!s.color_map.empty()) tags[320] = {3, {s.color_map.begin(), s.color_map.end()}};

  auto size_of = [](const Entry& e) { return e.values.size() * (e.type == 3 ? 2 : 4); };
  const uint32_t ifd_size = 2 + 12 * static_cast<uint32_t>(tags.size()) + 4;
  uint32_t extra = 8 + ifd_size;
  std::map<uint16_t, uint32_t> offsets;
  for (auto& [tag, e] : tags) {
    if (size_of(e) > 4) {
      offsets[tag] = extra;
      extra += static_cast<uint32_t>(size_of(e));
    }
  }
  for (uint32_t i = 0, at = extra; i < strips; ++i) {
    tags[273].values[i] = at;
    at += counts[i];
  }
  std::string out = "II";
  auto put16 = [&out](uint32_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  auto put_values = [&](const Entry& e) {
    for (uint32_t v : e.values) e.type == 3 ? put16(v) : put32(v);
  };
  put16(42);
  put32(8);
  put16(static_cast<uint32_t>(tags.size()));
  for (auto& [tag, e] : tags) {
    put16(tag);
    put16(e.type);
    put32(static_cast<uint32_t>(e.values.size()));
    if (size_of(e) > 4) {
      put32(offsets[tag]);
    } else {
      const size_t start = out.size();
      put_values(e);
      out.resize(start + 4, '\0');
    }
  }
  put32(0);
  for (auto& [tag, e] : tags) {
    if (size_of(e) > 4) put_values(e);
  }
  return out + s.pixels;
}

}  // namespace vesqua::graphics::test
