// Builders of tiny ".cur" and ".ani" files for the cursor tests and the
// cursor fuzz target's seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesqua::test {

inline void Put16(std::string* s, uint32_t v) {
  s->push_back(static_cast<char>(v));
  s->push_back(static_cast<char>(v >> 8));
}
inline void Put32(std::string* s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A DIB of w x h: 32-bit pixels of colour (B, G, R, A) `pixel(x, y)` or a
// 1-bit picture (white where pixel(x, y) has a non-zero blue, black
// elsewhere), followed by the AND mask `mask(x, y)`.
template <typename Pixel, typename Mask>
std::string Dib(int w, int h, int bits, Pixel pixel, Mask mask) {
  std::string d;
  Put32(&d, 40);
  Put32(&d, w);
  Put32(&d, 2 * h);
  Put16(&d, 1);
  Put16(&d, bits);
  for (int i = 0; i < 6; ++i) Put32(&d, 0);
  if (bits == 1) {
    Put32(&d, 0x000000);  // black
    Put32(&d, 0xFFFFFF);  // white
  }
  const int colour_row = ((w * bits + 31) / 32) * 4, mask_row = ((w + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {  // bottom-up
    std::string row(colour_row, '\0');
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixel(x, y);
      if (bits == 32) {
        for (int k = 0; k < 4; ++k) row[x * 4 + k] = static_cast<char>(p >> (8 * k));
      } else if (p & 0xFF) {
        row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      }
    }
    d += row;
  }
  for (int y = h - 1; y >= 0; --y) {
    std::string row(mask_row, '\0');
    for (int x = 0; x < w; ++x) {
      if (mask(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    d += row;
  }
  return d;
}

// An icon directory of one entry holding `image`.
inline std::string CurFile(const std::string& image, int w, int h, int hot_x, int hot_y,
                           int type = 2) {
  std::string f;
  Put16(&f, 0);
  Put16(&f, type);
  Put16(&f, 1);
  f.push_back(static_cast<char>(w));
  f.push_back(static_cast<char>(h));
  f.push_back(0);
  f.push_back(0);
  Put16(&f, hot_x);
  Put16(&f, hot_y);
  Put32(&f, static_cast<uint32_t>(image.size()));
  Put32(&f, 22);
  return f + image;
}

inline std::string Chunk(const std::string& tag, const std::string& body) {
  std::string c = tag;
  Put32(&c, static_cast<uint32_t>(body.size()));
  c += body;
  if (body.size() % 2) c.push_back('\0');
  return c;
}

struct Ani {
  std::vector<std::string> frames;  // ".cur" files
  std::vector<uint32_t> rates;      // empty: no rate chunk
  std::vector<uint32_t> sequence;   // empty: no seq chunk
  uint32_t steps = 0;               // 0: the number of frames
  uint32_t default_rate = 10;

  std::string Bytes() const {
    std::string anih;
    Put32(&anih, 36);
    Put32(&anih, static_cast<uint32_t>(frames.size()));
    Put32(&anih, steps ? steps : static_cast<uint32_t>(frames.size()));
    for (int i = 0; i < 4; ++i) Put32(&anih, 0);
    Put32(&anih, default_rate);
    Put32(&anih, 1 | (sequence.empty() ? 0 : 2));
    std::string body = "ACON" + Chunk("anih", anih);
    auto list = [](const std::vector<uint32_t>& v) {
      std::string s;
      for (uint32_t x : v) Put32(&s, x);
      return s;
    };
    if (!rates.empty()) body += Chunk("rate", list(rates));
    if (!sequence.empty()) body += Chunk("seq ", list(sequence));
    std::string fram = "fram";
    for (const std::string& f : frames) fram += Chunk("icon", f);
    body += Chunk("LIST", fram);
    return Chunk("RIFF", body);
  }
};

}  // namespace vesqua::test
