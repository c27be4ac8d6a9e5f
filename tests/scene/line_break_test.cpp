// The line-break tables: the listed characters against the host's CP932
// converter, every code of 16 bits, and the walk over double-byte entries.
#include "scene/line_break.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "platform/text_codec.h"

namespace vesqua::scene {
namespace {

struct Listed {
  const char8_t* utf8;
  uint32_t code;
};

// The characters as the rules list them, with the codes they give.
// clang-format off
constexpr Listed kStart[] = {
    {u8"、", 0x8141}, {u8"。", 0x8142}, {u8"，", 0x8143}, {u8"．", 0x8144}, {u8"・", 0x8145},
    {u8"？", 0x8148}, {u8"！", 0x8149}, {u8"゛", 0x814A}, {u8"゜", 0x814B}, {u8"ヽ", 0x8152},
    {u8"ヾ", 0x8153}, {u8"ゝ", 0x8154}, {u8"ゞ", 0x8155}, {u8"々", 0x8158}, {u8"ー", 0x815B},
    {u8"）", 0x816A}, {u8"］", 0x816E}, {u8"｝", 0x8170}, {u8"」", 0x8176}, {u8"』", 0x8178},
    {u8"!", 0x21}, {u8")", 0x29}, {u8",", 0x2C}, {u8".", 0x2E}, {u8":", 0x3A}, {u8";", 0x3B},
    {u8"?", 0x3F}, {u8"]", 0x5D}, {u8"}", 0x7D},
    {u8"｡", 0xA1}, {u8"｣", 0xA3}, {u8"､", 0xA4}, {u8"･", 0xA5}, {u8"ｰ", 0xB0}, {u8"ﾞ", 0xDE},
    {u8"ﾟ", 0xDF},
};
constexpr Listed kEnd[] = {
    {u8"（", 0x8169}, {u8"［", 0x816D}, {u8"｛", 0x816F}, {u8"「", 0x8175}, {u8"『", 0x8177},
    {u8"(", 0x28}, {u8"[", 0x5B}, {u8"{", 0x7B}, {u8"｢", 0xA2},
};
// clang-format on

uint32_t Cp932Code(const char8_t* utf8) {
  const std::string b = platform::Utf8ToCp932(reinterpret_cast<const char*>(utf8));
  uint32_t code = 0;
  for (unsigned char c : b) code = code << 8 | c;
  return b.size() <= 2 ? code : 0xFFFFFFFFu;
}

template <size_t N>
std::set<uint32_t> CheckListed(const Listed (&listed)[N]) {
  std::set<uint32_t> codes;
  for (const Listed& l : listed) {
    EXPECT_EQ(Cp932Code(l.utf8), l.code) << reinterpret_cast<const char*>(l.utf8);
    codes.insert(l.code);
  }
  return codes;
}

TEST(LineBreakTest, ListedCharactersAreTheConvertersCodes) {
  EXPECT_EQ(CheckListed(kStart).size(), 36u);
  EXPECT_EQ(CheckListed(kEnd).size(), 9u);
  EXPECT_EQ(std::strlen(CannotStartLineTable()), 56u);
  EXPECT_EQ(std::strlen(CannotEndLineTable()), 14u);
}

// Also every trail byte on its own (0x42 of "。"), every lead byte alone,
// and "：" (0x8146) between two entries.
TEST(LineBreakTest, ExactlyTheListedCodesAnswerTrue) {
  const std::set<uint32_t> start = CheckListed(kStart);
  const std::set<uint32_t> end = CheckListed(kEnd);
  for (uint32_t code = 0; code < 0x10000; ++code) {
    ASSERT_EQ(CannotStartLine(code), start.count(code) == 1) << std::hex << code;
    ASSERT_EQ(CannotEndLine(code), end.count(code) == 1) << std::hex << code;
  }
}

}  // namespace
}  // namespace vesqua::scene
