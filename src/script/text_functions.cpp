// Comma fields, decimal reading, ITOA formatting and HANTOZEN.
#include "script/text_functions.h"

#include <algorithm>
#include <cstdio>

#include "platform/text_codec.h"

namespace vesqua::script {
namespace {

// Full-width forms of the bytes 0x20..0x7E, as code page 932 writes them.
constexpr uint16_t kFullAscii[0x7F - 0x20] = {
    0x8140, 0x8149, 0xFA57, 0x8194, 0x8190, 0x8193, 0x8195, 0xFA56, 0x8169, 0x816A, 0x8196, 0x817B,
    0x8143, 0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262,
    0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D,
    0x815F, 0x816E, 0x814F, 0x8151, 0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293,
    0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,
};

// Full-width forms of the half-width katakana 0xA1..0xDF (the voiced marks
// become the spacing marks; nothing is combined).
constexpr uint16_t kFullKana[0xE0 - 0xA1] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
    0x8383, 0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
    0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360,
    0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374,
    0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,
};

// The high byte goes out first because code page 932 puts the lead byte before the trail byte:
// 0x8140 is appended as 0x81, 0x40.
void AppendPair(std::string* out, uint16_t code) {
  out->push_back(static_cast<char>(code >> 8));
  out->push_back(static_cast<char>(code & 0xFF));
}

}  // namespace

// Skips n commas, then takes the text up to the next comma or the end. Empty fields count: in
// "a,,b" field 1 is empty and field 2 is "b". An empty text still has field 0, which is empty.
bool GetCommaField(std::string_view text, int32_t n, std::string* out) {
  if (n < 0) return false;
  size_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
  }
  // Without a further comma, find answers npos and min turns it into the text's size. After a
  // trailing comma start equals the size, which substr accepts, so "a," has an empty field 1.
  size_t end = std::min(text.find(',', start), text.size());
  out->assign(text.substr(start, end - start));
  return true;
}

int32_t GetCommaFieldInt(std::string_view text, int32_t n) {
  std::string field;
  return GetCommaField(text, n, &field) ? ReadDecimal(field) : 0;
}

int32_t ReadDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  // The sign is consumed here even when no digit follows, so a lone "-" reads as 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The sum is unsigned because signed overflow would be undefined. 4294967297 therefore wraps to
  // 1, and a minus sign is applied at the end as 0u - v.
  uint32_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10u + static_cast<uint32_t>(text[i] - '0');
  }
  return static_cast<int32_t>(negative ? 0u - v : v);
}

std::string FormatItoa(int32_t n, int32_t width, bool zero_pad) {
  // The clamp keeps the output within the buffer: the width reaches at most 4096 characters, and
  // the 16 spare bytes hold the terminator.
  width = std::clamp(width, -kMaxItoaWidth, kMaxItoaWidth);
  char buffer[kMaxItoaWidth + 16];
  // Width 0 takes the plain form. With n = -42, width 5 gives "  -42", or "-0042" when
  // zero-padded; width -5 gives "-42  ", as printf lets left alignment override zero padding.
  int length = width == 0 ? std::snprintf(buffer, sizeof buffer, "%d", n)
               : zero_pad ? std::snprintf(buffer, sizeof buffer, "%0*d", width, n)
                          : std::snprintf(buffer, sizeof buffer, "%*d", width, n);
  return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

std::string HanToZen(std::string_view text) {
  std::string out;
  // One input byte yields at most two output bytes, so this reservation covers the whole result.
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size();) {
    size_t n = platform::Cp932CharLength(text, i);
    unsigned c = static_cast<unsigned char>(text[i]);
    // Double-byte characters are handled first. Their trail byte can lie in the ASCII or katakana
    // range and would otherwise be converted by itself.
    if (n == 2) {
      out.append(text.substr(i, 2));
    } else if (c >= 0x20 && c <= 0x7E) {
      // The table starts at 0x20, so byte 0x41 uses entry 0x21; the katakana table is indexed from
      // 0xA1 in the same way.
      AppendPair(&out, kFullAscii[c - 0x20]);
    } else if (c >= 0xA1 && c <= 0xDF) {
      AppendPair(&out, kFullKana[c - 0xA1]);
    } else {
      out.push_back(text[i]);
    }
    i += n;
  }
  return out;
}

}  // namespace vesqua::script
