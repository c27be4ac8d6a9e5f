// The script lexer: token streams with their lines for a table of texts.
#include "script/detail/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_test_util.h"

namespace vesqua::script {
namespace {

using test::Tokens;
using V = std::vector<std::string>;

// The text is a std::string rather than a C string because some rows hold NUL bytes and pass an
// explicit length, as in std::string("a\0b", 3), which a const char* would cut at the first NUL.
struct LexCase {
  const char* what;
  std::string text;
  // One entry per token: the line it was read on, the token's name or quoted character, then its
  // value if it has one. A lexer error is the last entry of its row and carries its line at the
  // end.
  V tokens;
};

// Names the case in test listings.
void PrintTo(const LexCase& c, std::ostream* os) {
  *os << c.what;
}

class LexTable : public ::testing::TestWithParam<LexCase> {};

// Comparing whole vectors checks the order, the lines and the end of the stream together, so a
// surplus token fails the case just as a missing one does.
TEST_P(LexTable, TokenStream) {
  const LexCase& c = GetParam();
  EXPECT_EQ(Tokens(c.text), c.tokens) << c.what;
}

const LexCase kCases[] = {
    {"words, keywords and parameter names",
     "NAME=1 name =1 FADE=2 ~wait wait\n",
     {"1 PARAMNAME NAME", "1 '='", "1 NUMBER 1", "1 IDENTIFIER NAME", "1 '='", "1 NUMBER 1",
      "1 PARAMNAME FADE", "1 '='", "1 NUMBER 2", "1 IDENTIFIER WAIT", "1 WAIT", "1 NL"}},
    {"keyword tokens by another name",
     "and Or eq NE mod _x @y ~12ab",
     {"1 LAND", "1 LOR", "1 STR_EQ", "1 STR_NE", "1 OP_MOD", "1 IDENTIFIER _X", "1 IDENTIFIER @Y",
      "1 IDENTIFIER 12AB"}},
    {"variables",
     "%abc %ABC $@name $x_1 %5 $ %= $(",
     {"1 NUMVARIABLE ABC", "1 NUMVARIABLE ABC", "1 STRVARIABLE @NAME", "1 STRVARIABLE X_1", "1 '%'",
      "1 NUMBER 5", "1 '$'", "1 MOD_EQU", "1 '$'", "1 '('"}},
    {"operators and punctuation",
     ":= += -= *= /= == != <= >= = : ! < > + - * / . & ( ) [ ] { } , ?",
     {"1 EQU", "1 ADD_EQU", "1 SUB_EQU", "1 MUL_EQU", "1 DIV_EQU", "1 LEQU", "1 NOT",
      "1 LLE", "1 LGE",     "1 '='",     "1 ':'",     "1 '!'",     "1 '<'",  "1 '>'",
      "1 '+'", "1 '-'",     "1 '*'",     "1 '/'",     "1 '.'",     "1 '&'",  "1 '('",
      "1 ')'", "1 '['",     "1 ']'",     "1 '{'",     "1 '}'",     "1 ','",  "1 $undefined"}},
    {"numbers and character constants",
     "0x1F 0XfF 012 2147483648 0xFFFFFFFF 0x 12ab 'A' '\x82\xa0' 'AB'",
     {"1 NUMBER 31", "1 NUMBER 255", "1 NUMBER 12", "1 NUMBER 2147483647", "1 NUMBER -1",
      "1 LEXERROR Error: 数値が正しく読み込めません", "1 NUMBER 12", "1 IDENTIFIER AB",
      "1 NUMBER 65", "1 NUMBER 33440", "1 LEXERROR Error: 文字コードが正しく読み込めません",
      "1 LEXERROR Error: 文字コードが正しく読み込めません"}},
    {"a NUL inside a character constant",
     std::string("'\0'", 3),
     {"1 LEXERROR Error: 文字コードが正しく読み込めません"}},
    {"string literals and escapes",
     "\"a;b\\n\\q\\\\n\\\"\" \"表\" \"ソn\" \"能\\n\"",
     {"1 STRINGS1 a;b\n\\q\\\n\"", "1 STRINGS1 表", "1 STRINGS1 ソn", "1 STRINGS1 能\n"}},
    {"a string literal not closed on its line",
     "x\n\"abc\ny",
     {"1 IDENTIFIER X", "1 NL", "error: 0001: 文字列の書き方に間違いがあります (line 3)"}},
    {"a string literal running into the end",
     "\"abc",
     {"error: 0001: 文字列の書き方に間違いがあります (line 1)"}},
    {"a double-byte character outside strings",
     "a 表",
     {"1 IDENTIFIER A", "error: 0013: 文字列以外で全角文字が使われています (line 1)"}},
    {"line comments, CR LF and lone CR",
     "a ; rest \"\r\nb;\rc\n",
     {"1 IDENTIFIER A", "1 NL", "2 IDENTIFIER B", "2 NL", "3 IDENTIFIER C", "3 NL"}},
    {"block comments",
     "a /* x \"*/\" /* nest */ ; */\n */ b /*/ */ c /* /*/ */ d / e /= f",
     {"1 IDENTIFIER A", "2 IDENTIFIER B", "2 IDENTIFIER C", "2 IDENTIFIER D", "2 '/'",
      "2 IDENTIFIER E", "2 DIV_EQU", "2 IDENTIFIER F"}},
    {"an unterminated block comment ends the input", "a /* b\nc", {"1 IDENTIFIER A"}},
    {"joined lines and a brace on the next line",
     "a \\\n b \\ c\nif x\n  {\nd\n\n{\n",
     {"1 IDENTIFIER A", "2 IDENTIFIER B", "2 IDENTIFIER C", "2 NL", "3 IF", "3 IDENTIFIER X",
      "4 '{'", "4 NL", "5 IDENTIFIER D", "5 NL", "7 '{'", "7 NL"}},
    {"message lines",
     "#Hello ; comment\n  #  world\nx\n##Two;c\ny\n#end",
     {"1 MESSAGE Hello \n  world", "3 IDENTIFIER X", "3 NL", "4 MESSAGE2 Two", "5 IDENTIFIER Y",
      "5 NL", "6 MESSAGE end"}},
    {"a message line at the very end", "##last", {"1 MESSAGE2 last"}},
    {"a NUL inside the text ends it", std::string("a\0b", 3), {"1 IDENTIFIER A"}},
    {"a 128-byte header is skipped",
     std::string(128, '\0') + "x\ny",
     {"1 IDENTIFIER X", "1 NL", "2 IDENTIFIER Y"}},
    {"a short text beginning with NUL is empty", std::string("\0abc", 4), {}},
};

INSTANTIATE_TEST_SUITE_P(Texts, LexTable, ::testing::ValuesIn(kCases));

TEST(Lexer, EveryKeywordHasItsToken) {
  // This list is both the input and the source of the expected tokens, which works because each of
  // these keywords has a token named exactly like its spelling. Keywords whose token has another
  // name, such as AND with LAND, are covered in the table above.
  const std::string words =
      "EXIT FLAG UNDEF WAIT WAITKEY JUMP CALL RETURN RANDOM IF ELSE ELIF WHILE BREAK SWITCH "
      "CASE DEFAULT WINDOW PRINT REFRESH BG CHARA PIC SPRITE INIT ATOI ITOA ITOAZ HANTOZEN "
      "SPLIT SYSTEM DEFINED MESSWAIT FUNCTION TEXTMENU PICMENU MAKEMENU GETARGNUM GETARGSTR "
      "INPUTNUM INPUTSTR CHATTEXT CONFIG GETORDER SOUND VOICE BGM SE FADE HISTORY INKEY FORK "
      "KILL CURSOR MOUSE HYPERJUMP FILECHECK FILECOPY SCREENWIDTH SCREENHEIGHT ARRAY SUBSTR "
      "GETTIME MTIME PAST MOUSEX MOUSEY";
  V expected;
  std::string lower;
  size_t start = 0;
  while (start < words.size()) {
    size_t end = words.find(' ', start);
    // The last word has no blank after it. Taking the text's end instead gives substr its right
    // length, and start then becomes size + 1, which ends the loop.
    if (end == std::string::npos) end = words.size();
    expected.push_back("1 " + words.substr(start, end - start));
    start = end + 1;
  }
  // Only A to Z are moved, by the ASCII distance of 32 ('A' 65 becomes 'a' 97), so the blanks
  // between the words survive.
  for (char c : words) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  // The expected list is derived from the words, so losing a word would shorten both sides alike
  // and still compare equal. The fixed count catches that.
  EXPECT_EQ(expected.size(), 67u);  // with AND, OR, EQ, NE, MOD and INCLUDE: 73
  EXPECT_EQ(Tokens(words), expected);
  EXPECT_EQ(Tokens(lower), expected);
}

TEST(Lexer, IncludeSwitchesFilesAndBack) {
  test::MemoryScript script;
  // There is no line end after %c, so the stream shows that the end of an included file closes its
  // last line with an NL of its own.
  script.files["sub.txt"] = "b\n%c";
  script.files["hdr.txt"] = std::string(128, '\0') + "h";
  EXPECT_EQ(
      Tokens("a\nINCLUDE \"sub.txt\" x\nINCLUDE \"hdr.txt\"\nz", &script),
      (V{"1 IDENTIFIER A", "1 NL", "2 NL", "1 IDENTIFIER B", "1 NL", "2 NUMVARIABLE C", "2 NL",
         "2 IDENTIFIER X", "2 NL", "3 NL", "1 IDENTIFIER H", "1 NL", "3 NL", "4 IDENTIFIER Z"}));
  // The names are asked for in reading order, once each, and the outermost text is not among them.
  EXPECT_EQ(script.asked, (V{"sub.txt", "hdr.txt"}));
}

TEST(Lexer, IncludeErrors) {
  test::MemoryScript script;
  script.files["self.txt"] = "INCLUDE \"TEST.TXT\"";
  script.files["a.txt"] = "INCLUDE \"b.txt\"";
  script.files["b.txt"] = "\n\nINCLUDE \"A.TXT\"";
  EXPECT_EQ(Tokens("x\nINCLUDE \"none.txt\"", &script),
            (V{"1 IDENTIFIER X", "1 NL",
               "error: INCLUDE: 指定したファイル名が見つかりません。(none.txt) (line 2)"}));
  EXPECT_EQ(Tokens("INCLUDE x", &script),
            (V{"error: INCLUDE: ファイル名の指定が正しくありません (line 1)"}));
  // The outermost file itself, and a file already open further out.
  EXPECT_EQ(Tokens("INCLUDE \"Test.txt\"", &script),
            (V{"error: INCLUDE: ファイルが再帰的にインクルードされています。(Test.txt) (line 1)"}));
  EXPECT_EQ(Tokens("INCLUDE \"self.txt\"", &script),
            (V{"1 NL",
               "error: INCLUDE: ファイルが再帰的にインクルードされています。(TEST.TXT) (line 1)"}));
  EXPECT_EQ(Tokens("INCLUDE \"a.txt\"", &script),
            (V{"1 NL", "1 NL", "1 NL", "2 NL",
               "error: INCLUDE: ファイルが再帰的にインクルードされています。(A.TXT) (line 3)"}));
}

TEST(Lexer, IncludeDepthIsBounded) {
  test::MemoryScript script;
  for (int i = 0; i < 40; ++i) {
    // Each file includes the next one, and f39 names f40, which does not exist. The depth limit
    // has to stop the chain before that missing file could.
    script.files["f" + std::to_string(i)] = "INCLUDE \"f" + std::to_string(i + 1) + "\"";
  }
  V tokens = Tokens("INCLUDE \"f0\"", &script);
  // Opening f0 to f31 gives one NL each, 32 in all, and the refused f32 adds the error as entry
  // 33. ASSERT is needed because back() on an empty vector is undefined.
  ASSERT_EQ(tokens.size(), 33u);
  EXPECT_EQ(tokens.back(), "error: INCLUDE: インクルードの入れ子が深すぎます。(f32) (line 1)");
}

TEST(Lexer, UnterminatedCommentInIncludeEndsEverything) {
  test::MemoryScript script;
  script.files["c.txt"] = "a /* open";
  // The b after the INCLUDE is missing, and so is the NL that normally closes an included file:
  // the open comment ends the outer text too.
  EXPECT_EQ(Tokens("INCLUDE \"c.txt\"\nb", &script), (V{"1 NL", "1 IDENTIFIER A"}));
}

TEST(Lexer, LongTokensGrowTheBuffer) {
  std::string name(5000, 'A');
  // The second token is longer than the first, so room for 3000 bytes alone will not hold it.
  // Comparing the full contents shows that bytes read before a growth are kept.
  std::string text = "\"" + std::string(3000, 'x') + "\" " + name;
  V tokens = Tokens(text);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0], "1 STRINGS1 " + std::string(3000, 'x'));
  EXPECT_EQ(tokens[1], "1 IDENTIFIER " + name);
}

}  // namespace
}  // namespace vesqua::script
