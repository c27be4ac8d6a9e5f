// Wrapping chat text: a table of texts and widths with the lines and labels
// they give, the line-break codes against Python's cp932 codec, and the
// wrapping's properties over real Japanese text at every width to 100.
#include "game/chat_text_store.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "chat_wrap_properties.h"
#include "scene/line_break.h"
#include "test_support.h"

namespace vesqua::game {
namespace {

using Lines = std::vector<std::string>;

// Wraps CP932 text into a ChatTextStore and judges the lines and labels left there. The table
// cases are compared with exact results and then also go through CheckWrapProperties; the long
// catalogue text has no expected lines, so that check and a bound on the line count stand in for
// them. The line-break test leaves the wrapper out and compares the scene tables and their lookups
// with a Python run. Tests that need python3, msgunfmt or the catalogues skip when these are
// absent.
struct WrapCase {
  const char* name;
  std::string text;
  // Counted in units: a double-byte character takes two, a single byte one, so five kana fill a
  // width of 10.
  int32_t width;
  Lines lines;
  // Each label's name without its colon, and the index of the line that follows it. That index may
  // equal the line count: ":END" alone gives 0 with no lines.
  std::vector<std::pair<std::string, uint32_t>> labels = {};
  uint16_t indent_char = kDefaultIndentChar;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ChatTextWrap, Table) {
  // 39 double-byte characters are 78 units; the full-width colon after them brings the line to 80,
  // the whole width of the case that uses this.
  const std::string a39 = Repeat("あ", 39);
  // clang-format off
  const WrapCase cases[] = {
      {"a full line breaks", "あいうえおか", 10, {"あいうえお", "か"}},
      {"no line starts with a full stop", "あいうえお。", 10, {"あいうえお。"}},
      {"an opening bracket never ends a line", "あいうえ「お", 10, {"あいうえ", "「お"}},
      {"the name's colon indents the paragraph", "名前：あいうえおか\n", 12,
       {"名前：あいう", "      えおか"}},
      {"a label line", "あ\n:CHAPTER1\nい\n", 40, {"あ", "い"}, {{"CHAPTER1", 1}}},
      {"a forced break", "abc~def\n", 40, {"abc", "def"}},
      {"the highlight toggle takes no room", "A@B@CD", 3, {"A@B@C", "D"}},
      {"CR LF is one break", "a\r\nb", 40, {"a", "b"}},
      {"a lone CR", "a\rb", 40, {"a", "b"}},
      {"a lone LF", "a\nb", 40, {"a", "b"}},
      {"empty lines stay", "a\r\n\r\nb\n\rc", 40, {"a", "", "b", "", "c"}},
      {"the forced break keeps the indent", "名前：あいうえお~か\n", 12,
       {"名前：あいう", "      えお", "      か"}},
      {"a line break ends the indent", "名前：あいうえお\nかきくけこさしす", 12,
       {"名前：あいう", "      えお", "かきくけこさ", "しす"}},
      // The indent would be the whole width: dropped, so the text goes on.
      {"the indent as the 40th character", a39 + "：" + Repeat("い", 50) + "\n", 80,
       {a39 + "：", Repeat("い", 40), Repeat("い", 10)}},
      {"COLUMN 0: a character a line", "あい。a", 0, {"あ", "い", "。", "a"}},
      {"no room for the hanging indent", "名：あい", 2, {"名", "：", "あ", "い"}},
      {"a negative width", "ab", -6, {"a", "b"}},
      {"no indent character", "名前：あいうえおか", 12, {"名前：あいう", "えおか"}, {}, 0},
      {"a lead byte last", "a\x82", 40, {"a\x82"}},
      {"a label at the end of the text", ":END\n", 40, {}, {{"END", 0}}},
      {"single-byte closers overhang", "abcdefghi.)", 10, {"abcdefghi.)"}},
      {"a 0x5C trail byte", "表示表示表示", 8, {"表示表示", "表示"}},
  };
  // clang-format on
  for (const WrapCase& c : cases) {
    ChatTextStore store;
    // Must be set before the wrapping reads it; 0 turns the hanging indent off.
    store.indent_char = c.indent_char;
    ChatTextWrapLines(store, c.text.data(), c.text.size(), c.width);
    EXPECT_EQ(store.lines, c.lines) << c.name;
    std::vector<std::pair<std::string, uint32_t>> labels;
    for (const ChatTextLabel& l : store.labels) labels.emplace_back(l.name, l.line);
    EXPECT_EQ(labels, c.labels) << c.name;
    // Holds for the overhanging cases too: five kana and a full stop are 12 units, just the width
    // + 2 allowed at 10.
    EXPECT_EQ(test::CheckWrapProperties(c.text, c.width, store), "") << c.name;
  }
}

TEST(ChatTextWrap, LinesAppendToTheStore) {
  ChatTextStore store;
  const std::string text = "あ\n:L\nい";
  ChatTextWrapLines(store, text.data(), text.size(), 40);
  ChatTextWrapLines(store, text.data(), text.size(), 40);
  EXPECT_EQ(store.lines, (Lines{"あ", "い", "あ", "い"}));
  ASSERT_EQ(store.labels.size(), 2u);
  EXPECT_EQ(store.labels[1].line, 3u);
}

// The characters of the line-break rules as listed, and the codes Python's
// cp932 codec gives them: the tables hold exactly these, in this order.
TEST(ChatTextWrap, LineBreakCodesAgreeWithPython) {
  if (!vesqua::test::HaveProgram("python3")) GTEST_SKIP() << "no python3";
  // Order matters here, since the bytes are later compared with the table as one string.
  const std::string start =
      vesqua::test::U8(u8"、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ");
  const std::string end = vesqua::test::U8(u8"（［｛「『([{｢");
  for (const auto& [listed, table, in_table] :
       {std::tuple{start, scene::CannotStartLineTable(), &scene::CannotStartLine},
        std::tuple{end, scene::CannotEndLineTable(), &scene::CannotEndLine}}) {
    auto r = vesqua::test::RunCommand({"python3", "-c",
                                       "import sys\n"
                                       "for ch in sys.argv[1]: print(ch.encode('cp932').hex())",
                                       listed});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string bytes;
    for (size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1) {
      const std::string hex = r.out.substr(at, nl - at);
      // A double-byte code is read as one number, lead byte high: "8141" becomes 0x8141, while its
      // bytes are appended as 0x81, 0x41.
      const uint32_t code = std::stoul(hex, nullptr, 16);
      EXPECT_TRUE(in_table(code)) << hex;
      for (size_t i = 0; i < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16));
      }
    }
    // The lookups above only show that no listed character is missing; equality also rules out
    // extra entries and another order.
    EXPECT_EQ(bytes, table);
  }
}

// Debian's Japanese message catalogues as CP932 text.
std::string JapaneseText() {
  std::string text;
  for (const char* name : {"bash", "dpkg", "coreutils"}) {
    const std::string mo = std::string("/usr/share/locale/ja/LC_MESSAGES/") + name + ".mo";
    if (!vesqua::test::HostFileExists(mo)) continue;
    auto po = vesqua::test::RunCommand({"msgunfmt", mo});
    if (po.exit_code != 0) continue;
    // With -c, iconv drops characters that CP932 cannot hold instead of stopping at them.
    text += vesqua::test::RunCommand({"iconv", "-c", "-f", "UTF-8", "-t", "CP932"}, po.out).out;
  }
  return text;
}

TEST(ChatTextWrap, PropertiesOverJapaneseText) {
  if (!vesqua::test::HaveProgram("msgunfmt")) GTEST_SKIP() << "no msgunfmt";
  const std::string text = JapaneseText();
  if (text.size() < 10000) GTEST_SKIP() << "no Japanese message catalogues";
  size_t double_byte = 0;
  // Looks at every byte, so trail bytes in the lead-byte range count as well; the sum is a rough
  // measure, not a number of characters.
  for (unsigned char c : text) double_byte += base::IsSjisLeadByte(c);
  ASSERT_GT(double_byte, text.size() / 10);  // really Japanese
  for (int32_t width = 0; width <= 100; ++width) {
    ChatTextStore store;
    ChatTextWrapLines(store, text.data(), text.size(), width);
    ASSERT_EQ(test::CheckWrapProperties(text, width, store), "") << "width " << width;
    // Surplus empty lines would pass the property check, which joins the lines before comparing;
    // this bound limits them.
    ASSERT_LE(store.lines.size(), text.size() + 1);
  }
}

}  // namespace
}  // namespace vesqua::game
