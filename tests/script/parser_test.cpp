// The parser: the records it builds for a table of scripts, precedence,
// folding, block lowering and every syntax-error path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/debug_out.h"
#include "script/command_table.h"
#include "script/text_script.h"
#include "script_test_util.h"

namespace vesqua::script {
namespace {

using test::Compile;
using test::MemoryScript;
using V = std::vector<std::string>;

// The records are the dump of the compiled command list, ending with the record 18 that closes a
// script. A text that fails to compile gives a single entry beginning with "error:" instead.
struct ParseCase {
  const char* what;
  const char* text;
  V records;
};

// The test library finds this overload by argument-dependent lookup, so it has to stay in the
// namespace of ParseCase.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.what;
}

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

// The generated labels follow from the lowering. An IF takes two numbers, the end of the chain and
// the place to go when its condition is false: with ELIF and ELSE, _L_0000 is the common end, and
// _L_0001 and _L_0002 lead to the next arm. A WHILE takes its top and its exit. A SWITCH takes its
// end, the start of its first arm and one further label per arm. Before each arm stands a jump to
// the end, so an arm that has run does not fall into the next.
TEST_P(ParseTable, Records) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(Compile(c.text), c.records) << c.what;
}

// Records: "line code[.sub] params"; labels naming a record stand before it.
const ParseCase kCases[] = {
    {"an empty text", "", {"1 18"}},
    {"assignments with their statement's line, labels at the end",
     "%A := 1\n\n$B := \"x\" . \"y\" : %C[2] += %A\n:last",
     {"1 3 %A 1", "3 3 $B \"xy\"", "3 4 %C[2] %A", "LAST:", "4 3 $@_LASTLABEL_ \"LAST\"", "4 18"}},
    {"every assignment form",
     "%A -= 1\n%A *= 2\n%A /= 3\n%A %= 4\n%A[] := %B[]\n&M{} := &N{}\n$(\"n\") := "
     "&M{%K}\n%(\"n\")[1] := &(\"m\"){$K}\n$S[] := $(\"t\")[]\n",
     {"1 5 %A 1", "2 6 %A 2", "3 7 %A 3", "4 8 %A 4", "5 3 %A[] %B[]", "6 3 &\"M\"{} &\"N\"{}",
      "7 3 $(\"n\") &\"M\"{%K}", "8 3 %(\"n\")[1] &\"m\"{$K}", "9 3 $S[] $(-)[\"t\"]", "10 18"}},
    {"language statements",
     "EXIT 3\nFLAG ON=1 OFF=[2, 3]\nUNDEF %A $B %C[1]\nARRAY %A[10]\nARRAY $S[%N]\n"
     "ARRAY clear %A\nHYPERJUMP \"http://x\"\nRETURN\nRETURN %A\nJUMP start\nJUMP LABEL=\"x\"\n"
     "TEXTMENU X=1\nPICMENU\nKILL NAME=\"t\"\n",
     {"1 9 CODE=3", "2 14 ON=1 OFF=[2, 3]", "3 2 %A $B %C[1]", "4 52 %A 10", "5 52 $S %N",
      "6 52.1 %A", "7 51 URL=\"http://x\"", "8 18", "9 18 VALUE=%A", "10 11 LABEL=\"START\"",
      "11 11 LABEL=\"x\"", "12 36 X=1", "13 37", "14 48 NAME=\"t\"", "15 18"}},
    {"FORK and CALL with and without labels and arguments",
     "FORK th X=1\nFORK Y=2\nCALL sub X=1 (A=2 B=\"s\")\nCALL FILE=\"f\" ()\nCALL s2\n",
     {"1 47 X=1 LABEL=\"TH\"", "2 47 Y=2 LABEL=\"*\"", "3 17 X=1 LABEL=\"SUB\" | A=2 B=\"s\"",
      "4 17 FILE=\"f\" LABEL=\"*\"", "5 17 LABEL=\"S2\"", "6 18"}},
    {"command statements and their sub-commands",
     "BG load FILE=\"a\" POS=[1, 2]\nWINDOW DEFAULT\nWINDOW default\nSE Load\n"
     "CONFIG check_voice_enable\nSYSTEM FLASHKEY\nFILECOPY UPDATE\nHISTORY TEXT\n"
     "FADE WHITEIN\nCHATTEXT OPEN\nSPRITE STOPANIM\nPIC SAVE\nCHARA DELETE\n"
     "SOUND PAUSE\nVOICE PLAY\nBGM CHANGE\n",
     {"1 27 FILE=\"a\" POS=[1, 2]", "2 32.6", "3 32.6", "4 43.3", "5 54.1", "6 19.15", "7 46.1",
      "8 45.3", "9 44.3", "10 53.2", "11 30.7", "12 29.5", "13 28.1", "14 40.4", "15 41", "16 42.3",
      "17 18"}},
    {"commands used as statements and as values",
     "WAIT 100 CANCEL=0\nWAITKEY\nCURSOR NUMBER=1\nMOUSE POS=[1, 2]\nPRINT\nREFRESH\n"
     "MESSWAIT\nFUNCTION f\nFUNCTION g (A=1)\n%A := [WAITKEY]\n%B := [CALL sub] + 1\n",
     {"1 12 SECOND=100 CANCEL=0", "2 13", "3 49 NUMBER=1", "4 50 POS=[1, 2]", "5 33", "6 31",
      "7 23", "8 24 _FNAME=\"F\"", "9 24 _FNAME=\"G\" | A=1", "10 3 %A [cmd 13]",
      "11 3 %B +([cmd 17] 1)", "12 18"}},
    {"messages",
     "#line one\n  #line two\n%A := 1\n##plain\n#a\n##b",
     {"1 25 \"line one\nline two\"", "3 3 %A 1", "4 26 \"plain\"", "5 25 \"a\n#b\"", "6 18"}},
    {"IF, ELIF and ELSE",
     "IF %A { %X := 1\n} ELIF %B {\n%Y := 1\n} ELSE {\n%Z := 1\n}\n",
     {"1 1 JUDGE=%A LABEL=\"_L_0001\"", "1 3 %X 1", "2 11 LABEL=\"_L_0000\"",
      "_L_0001:", "2 1 JUDGE=%B LABEL=\"_L_0002\"", "3 3 %Y 1", "4 11 LABEL=\"_L_0000\"",
      "_L_0002:", "5 3 %Z 1", "_L_0000:", "_L_0003:", "7 18"}},
    {"a brace on the next line",
     "IF 1\n   {\n}\n",
     {"1 1 JUDGE=1 LABEL=\"_L_0001\"", "_L_0000:", "_L_0001:", "4 18"}},
    {"WHILE with BREAK in an IF and in a SWITCH",
     "WHILE %I < 3 {\nIF %I {\nBREAK\n}\nSWITCH %I {\nCASE 1:\nBREAK\n}\n}\n",
     {"_L_0000:", "1 0 JUDGE=<(%I 3) LABEL=\"_L_0001\"", "2 1 JUDGE=%I LABEL=\"_L_0003\"",
      "3 11 LABEL=\"_L_0001\"", "_L_0002:", "_L_0003:", "5 20 JUDGE=%I", "6 11 LABEL=\"_L_0004\"",
      "_L_0005:", "6 21 JUDGE=1 LABEL=\"_L_0006\" ->20", "7 11 LABEL=\"_L_0004\"",
      "_L_0004:", "_L_0006:", "9 11 LABEL=\"_L_0000\"", "_L_0001:", "10 18"}},
    {"SWITCH with CASE and DEFAULT arms",
     "SWITCH %A {\nCASE 1:\n%B := 1\nCASE 2: DEFAULT:\n%B := 3\n}\n",
     {"1 20 JUDGE=%A", "2 11 LABEL=\"_L_0000\"", "_L_0001:", "2 21 JUDGE=1 LABEL=\"_L_0002\" ->20",
      "3 3 %B 1", "4 11 LABEL=\"_L_0000\"", "_L_0002:", "4 21 JUDGE=2 LABEL=\"_L_0003\" ->20",
      "4 11 LABEL=\"_L_0000\"", "_L_0003:", "5 3 %B 3", "_L_0000:", "_L_0004:", "7 18"}},
    {"INIT and MAKEMENU blocks",
     "INIT {\n%A := 1\n}\nMAKEMENU X=1 {\n}\nIF 1 {\n}\n",
     {"1 15", "2 3 %A 1", "3 16", "4 35 X=1", "5 34", "6 1 JUDGE=1 LABEL=\"_L_0005\"",
      "_L_0004:", "_L_0005:", "8 18"}},
    {"a statement over joined lines has its first line",
     "%A := 1 + \\\n  %B\nCALL \\\n sub\n",
     {"1 3 %A +(1 %B)", "3 17 LABEL=\"SUB\"", "5 18"}},
    {"a label after a colon, and a colon as separator",
     "%A := 1 :here : %B := 2\n",
     {"1 3 %A 1", "HERE:", "1 3 $@_LASTLABEL_ \"HERE\"", "1 3 %B 2", "2 18"}},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ParseTable, ::testing::ValuesIn(kCases));

// Dumps of a single assignment's value.
std::string Value(const std::string& expr) {
  // Wrapping the expression in an assignment to %R makes it a complete script, and the dump of the
  // assigned value shows the tree after folding.
  V records = Compile("%R := " + expr + "\n");
  // Success gives exactly two records, the assignment and the closing one. Otherwise the first
  // record is returned, so that an error text shows up in the failed comparison.
  if (records.size() != 2) return records.empty() ? "?" : records[0];
  // Cuts the seven characters "1 3 %R " off the front, so "1 3 %R 14" becomes "14".
  return records[0].substr(std::string("1 3 %R ").size());
}

TEST(Parser, PrecedenceAndAssociativity) {
  // AND does not bind tighter than OR here, unlike && and || in C: the OR written first becomes
  // the inner node. Changing the grammar to C's order would change what existing scripts mean.
  EXPECT_EQ(Value("%A OR %B AND %C"), "AND(OR(%A %B) %C)");
  EXPECT_EQ(Value("-%A * %B"), "*(neg(%A) %B)");
  EXPECT_EQ(Value("!%A == %B"), "==(!(%A) %B)");
  EXPECT_EQ(Value("%A + %B * %C - %D"), "-(+(%A *(%B %C)) %D)");
  // Grouping from the left matters for subtraction: with 9, 4 and 3 this tree gives 2, while
  // grouping from the right would give 8.
  EXPECT_EQ(Value("%A - %B - %C"), "-(-(%A %B) %C)");
  EXPECT_EQ(Value("%A < %B == %C"), "==(<(%A %B) %C)");
  EXPECT_EQ(Value("$A . $B EQ $C"), "EQ(.($A $B) $C)");
  EXPECT_EQ(Value("%A MOD %B / %C"), "/(MOD(%A %B) %C)");
}

TEST(Parser, ConstantFolding) {
  EXPECT_EQ(Value("2 + 3 * 4"), "14");
  // Folding goes up the whole tree: 1 + 2 gives 3, both comparisons give 1, and the AND of the two
  // leaves a single constant.
  EXPECT_EQ(Value("1 + 2 == 3 AND 4 < 5"), "1");
  EXPECT_EQ(Value("-5"), "-5");
  EXPECT_EQ(Value("!0"), "1");
  EXPECT_EQ(Value("!7"), "0");
  // Division truncates toward zero and the remainder takes the dividend's sign, so that -3 * 2 +
  // -1 gives -7 again.
  EXPECT_EQ(Value("-7 / 2"), "-3");
  EXPECT_EQ(Value("-7 MOD 2"), "-1");
  // Folded sums wrap to 32 bits. Signed overflow is undefined in C++, so the result cannot be left
  // to a plain int addition.
  EXPECT_EQ(Value("0x7FFFFFFF + 1"), "-2147483648");
  // The quotient 2147483648 does not fit in 32 bits, and a plain int division is undefined for
  // this pair and stops the program on some processors. The folded value wraps back to the
  // dividend, and the remainder below is 0.
  EXPECT_EQ(Value("0x80000000 / -1"), "-2147483648");
  EXPECT_EQ(Value("0x80000000 MOD -1"), "0");
  // The product is 2 to the power 32, whose low 32 bits are all zero.
  EXPECT_EQ(Value("0x10000 * 0x10000"), "0");
  EXPECT_EQ(Value("3 >= 3 OR 0"), "1");
  EXPECT_EQ(Value("\"abc\" EQ \"ABC\""), "1");
  EXPECT_EQ(Value("\"abc\" NE \"ABC\""), "0");
  EXPECT_EQ(Value("\"ab\" . \"cd\""), "\"abcd\"");
  // EQ folds when both operands are string constants. With integers the node stays in the tree.
  EXPECT_EQ(Value("1 EQ 1"), "EQ(1 1)");
  // A zero divisor is an error at compile time only when the dividend is constant too, as the
  // error table shows for 10 / 0. With a variable the division stays in the tree.
  EXPECT_EQ(Value("%A / 0"), "/(%A 0)");
  // Trail bytes are not letters: "\x83\x41" and "\x83\x61" are two different
  // katakana.
  EXPECT_EQ(Value("\"\x83\x41\" EQ \"\x83\x61\""), "0");
  // After the two-byte character the comparison is back on a single byte, so x and X match without
  // regard to case.
  EXPECT_EQ(Value("\"\x83\x41x\" EQ \"\x83\x41X\""), "1");
}

TEST(Parser, FunctionTerms) {
  // The second argument may be left out, and the parser then puts a constant 0 in its place, so
  // the node has two operands either way.
  EXPECT_EQ(Value("ITOA(%A)"), "op21(%A 0)");
  EXPECT_EQ(Value("ITOAZ(%A, 3) . SPLIT($S, 1)"), ".(op22(%A 3) op24($S 1))");
  EXPECT_EQ(Value("SUBSTR($S, 1, 2)"), "op34($S 1 2)");
  EXPECT_EQ(Value("ATOI($S) + FLAG(3) + RANDOM(9)"), "+(+(op23($S) op19(3)) op20(9))");
  // DEFINED takes a whole array or map, written with empty brackets or braces, as well as a single
  // element.
  EXPECT_EQ(Value("DEFINED(%A[]) + DEFINED(&M{}) + DEFINED(%B[1])"),
            "+(+(op28(%A[]) op28(&\"M\"{})) op28(%B[1]))");
  // A function without arguments still has an operator node; the dash stands for its empty
  // operand.
  EXPECT_EQ(Value("GETTIME() . INPUTSTR(\"x\")"), ".(op36(-) op30(\"x\"))");
  EXPECT_EQ(Value("PAST(%A, MTIME()) + MOUSEX() + SCREENHEIGHT()"),
            "+(+(op38(%A op37(-)) op41(-)) op40(-))");
}

TEST(Parser, TreesOwnTheirParts) {
  MemoryScript script;
  // The CALL in brackets is used as a value, so its command hangs in the expression tree of the
  // first assignment.
  script.Compile("%A := %B[%C] + [CALL x (Y=1)]\n%D := ITOA(%E)\n", "t.txt");
  ScriptCommand* first = script.FirstCommand();
  // An assignment keeps its target as the first parameter and the assigned value as the second.
  ExprNode* sum = first->params->next->value;
  // ASSERT stops the test here, because the checks below follow the left and right pointers of
  // this node.
  ASSERT_EQ(sum->type, kNodeOperator);
  EXPECT_EQ(sum->left->parent, sum);
  // The index %C hangs below the variable %B as its left child, and its parent is that variable,
  // not the sum.
  EXPECT_EQ(sum->left->left->parent, sum->left);
  EXPECT_TRUE(sum->left->HasIndex());
  EXPECT_TRUE(sum->left->IsIntValued());
  ScriptCommand* call = sum->right->value.command;
  EXPECT_EQ(call->code, kCmdCall);
  EXPECT_EQ(call->Owner(), nullptr);  // a value, not in the list
  // Although it has no owner in the list, the command still knows the script it was compiled for.
  EXPECT_EQ(call->Script(), &script);
  EXPECT_STREQ(call->arguments->Name(), "Y");
  // Two assignments and the closing record. The CALL used as a value is not counted.
  EXPECT_EQ(script.Count(), 3);
}

struct ErrorCase {
  const char* text;
  const char* error;
};

// The script's text in test listings, its line ends and other bytes shown
// as dots.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  // Both bounds are needed for bytes of 0x80 and above: where char is signed they are negative and
  // fail the first test, where it is unsigned they fail the second.
  for (const char* p = c.text; *p; ++p) *os << (*p >= ' ' && *p < 127 ? *p : '.');
}

class ErrorTable : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTable, MessageAndLine) {
  // Comparing with a vector of one entry also checks that a failed compile lists no records beside
  // its error.
  EXPECT_EQ(Compile(GetParam().text), V{GetParam().error}) << GetParam().text;
}

const ErrorCase kErrors[] = {
    {"%A := 1 +", "error: test.txt(1): syntax error, unexpected $end"},
    {"%A := (1\n", "error: test.txt(2): syntax error, unexpected NL"},
    {"ARRAY %A[1\n", "error: test.txt(2): syntax error, unexpected NL"},
    {"ARRAY $S", "error: test.txt(1): syntax error, unexpected $end, expecting '['"},
    {"FUNCTION f (A=1",
     "error: test.txt(1): syntax error, unexpected $end, expecting "
     "PARAMNAME or ')'"},
    {"%A := &m{%k", "error: test.txt(1): syntax error, unexpected $end, expecting '}'"},
    {"x", "error: test.txt(1): syntax error, unexpected IDENTIFIER, expecting $end"},
    {"\n\nNAME =1\n", "error: test.txt(3): syntax error, unexpected IDENTIFIER, expecting $end"},
    {"%A := 1 ?\n", "error: test.txt(1): syntax error, unexpected $undefined, expecting $end"},
    {"%A := 'AB'\n", "error: test.txt(1): syntax error, unexpected LEXERROR"},
    {"ARRAY %A[1 = 2]\n", "error: test.txt(1): syntax error, unexpected '='"},
    {"IF 1\n\n{\n}\n", "error: test.txt(2): syntax error, unexpected NL"},
    {"IF 1 {\n}\nELSE {\n}\n", "error: test.txt(3): syntax error, unexpected ELSE, expecting $end"},
    {"UNDEF %A : %B := 1\n", "error: test.txt(1): syntax error, unexpected ':'"},
    {"UNDEF %A", "error: test.txt(1): syntax error, unexpected $end"},
    {":a\n:b\n:A\n", "error: test.txt(3): 0002: ラベル (A) がすでに定義されています"},
    {"}\n", "error: test.txt(2): 0006: 対応する IF コマンドがありません"},
    {"WHILE 1 {\n} ELSE {\n", "error: test.txt(2): 0006: 対応する IF コマンドがありません"},
    {"INIT {\n} ELIF 1 {\n", "error: test.txt(2): 0006: 対応する IF コマンドがありません"},
    {"BREAK\n", "error: test.txt(1): 0007: 対応する WHILE / SWITCH コマンドがありません"},
    {"IF 1 {\nBREAK\n", "error: test.txt(2): 0007: 対応する WHILE / SWITCH コマンドがありません"},
    {"SWITCH 1 {\nIF 1 {\nCASE 1:\n",
     "error: test.txt(3): 0007: 対応する WHILE / SWITCH コマンドがありません"},
    {"DEFAULT:\n", "error: test.txt(1): 0007: 対応する WHILE / SWITCH コマンドがありません"},
    {"BG nope\n", "error: test.txt(2): 0014: パラメータの指定に間違いがあります (NOPE)"},
    {"ARRAY x %A\n", "error: test.txt(2): 0014: パラメータの指定に間違いがあります (X)"},
    {"%A := 10 / 0\n", "error: test.txt(1): 0015: ゼロで割り算をしました"},
    {"%A := 10 MOD (2 - 2)\n", "error: test.txt(1): 0015: ゼロで割り算をしました"},
    {"%A := \"abc\n", "error: test.txt(2): 0001: 文字列の書き方に間違いがあります"},
    {"%A := 1\n  表", "error: test.txt(2): 0013: 文字列以外で全角文字が使われています"},
    {"INCLUDE \"none.txt\"\n",
     "error: test.txt(1): INCLUDE: 指定したファイル名が見つかりません。(none.txt)"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ErrorTable, ::testing::ValuesIn(kErrors));

TEST(Parser, SyntaxErrorTraceLineAndCompileErrorTrace) {
  // One capture spans both compiles, so the expected text holds their two traces in order.
  platform::ScopedDebugCapture capture;
  Compile("%A := 1 +");
  Compile("}\n");
  // The two kinds of error are traced differently: a syntax error has -1 for its line and no
  // prefix, although its error entry has the real line, while a compile error has the line and the
  // words "Compile Error:".
  EXPECT_EQ(capture.Text(),
            "test.txt(-1): syntax error, unexpected $end\n"
            "test.txt(2): Compile Error: 0006: 対応する IF コマンドがありません\n");
}

TEST(Parser, ErrorsInsideIncludesNameTheIncludedFile) {
  MemoryScript script;
  script.files["sub.txt"] = "%A := 1\n%B := 1 +\n";
  EXPECT_EQ(Compile("%X := 1\nINCLUDE \"sub.txt\"\n", &script),
            V{"error: sub.txt(3): syntax error, unexpected NL"});
  // A second script starts with its own files and its own last error, so nothing from the first
  // compile can satisfy the checks below.
  MemoryScript again;
  again.files["sub.txt"] = "\n}\n";
  EXPECT_EQ(Compile("INCLUDE \"sub.txt\"\n", &again),
            V{"error: sub.txt(3): 0006: 対応する IF コマンドがありません"});
  EXPECT_EQ(again.LastError().line, 3);
}

TEST(Parser, IncludedRecordsJoinTheList) {
  MemoryScript script;
  script.files["sub.txt"] = ":sub\nRETURN 1";
  // The included records stand where the INCLUDE was but keep the lines of their own file, so line
  // numbers in the list can go back: 1, then 1 and 2 from sub.txt, then 3. The CALL may come
  // before the label it names.
  EXPECT_EQ(Compile("CALL sub\nINCLUDE \"sub.txt\"\nEXIT 0\n", &script),
            (V{"1 17 LABEL=\"SUB\"", "SUB:", "1 3 $@_LASTLABEL_ \"SUB\"", "2 18 VALUE=1",
               "3 9 CODE=0", "4 18"}));
}

TEST(Parser, StackGrowsTo10000Entries) {
  // An open parenthesis stays on the parser stack until it is closed, so 9000 of them need at
  // least that many entries. The constant inside is still reduced to a plain 1.
  std::string deep = "%A := " + std::string(9000, '(') + "1" + std::string(9000, ')') + "\n";
  EXPECT_EQ(Compile(deep), (V{"1 3 %A 1", "2 18"}));
  // Here the parentheses alone would fill 10000 entries, and the start of the assignment is
  // already on the stack below them.
  std::string too_deep = "%A := " + std::string(10000, '(') + "1" + std::string(10000, ')');
  EXPECT_EQ(Compile(too_deep), V{"error: test.txt(1): parser stack overflow"});
}

TEST(Parser, OpenBlockStackIsBounded) {
  std::string ok, deep;
  for (int i = 0; i < 32; ++i) ok += "IF 1 {\n";
  for (int i = 0; i < 32; ++i) ok += "}\n";
  EXPECT_EQ(Compile(ok).back(), "65 18");
  for (int i = 0; i < 33; ++i) deep += "IF 1 {\n";
  EXPECT_EQ(Compile(deep), V{"error: test.txt(33): ブロックの入れ子が深すぎます"});
  std::string loops;
  // WHILE blocks are accepted 64 deep and fail at the 65th, while IF blocks fail at the 33rd, so
  // the two kinds have to be tested apart.
  for (int i = 0; i < 65; ++i) loops += "WHILE 1 {\n";
  EXPECT_EQ(Compile(loops), V{"error: test.txt(65): ブロックの入れ子が深すぎます"});
}

TEST(Parser, SwitchArmsStayInsideTheirLabels) {
  std::string arms = "SWITCH %A {\n";
  // With one label for the end, one for the start of the first arm and one for each of the 63
  // arms, the SWITCH takes 65 numbers, 0 to 64.
  for (int i = 0; i < 63; ++i) arms += "CASE " + std::to_string(i) + ":\n";
  std::string ok = arms + "}\nIF 1 {\n}\n";
  V records = Compile(ok);
  ASSERT_GT(records.size(), 3u);
  // The SWITCH took labels 0..64; the IF after it starts at 65.
  EXPECT_NE(std::find(records.begin(), records.end(), "_L_0064:"), records.end());
  // The IF takes 65 for its end and 66 for the way past its block, and both are defined at its
  // closing brace.
  EXPECT_NE(std::find(records.begin(), records.end(), "_L_0066:"), records.end());
  EXPECT_EQ(Compile(arms + "DEFAULT:\n"),
            V{"error: test.txt(65): SWITCH の CASE / DEFAULT が多すぎます"});
}

TEST(Parser, GeneratedLabelNumbersAreBounded) {
  std::string many;
  // Each IF takes two label numbers, so 32768 of them use up 0 to 65535 exactly. This text must
  // still compile.
  for (int i = 0; i < 32768; ++i) many += "IF 1 {\n}\n";
  V records = Compile(many);
  EXPECT_EQ(records.back(), "1 18");  // record lines are kept in 16 bits
  // The first label of this WHILE would be number 65536. The error gives the full line, since it
  // does not come from a record's 16-bit field.
  EXPECT_EQ(Compile(many + "WHILE 1 {\n"),
            V{"error: test.txt(65537): ラベル番号が足りません。ブロックが多すぎます"});
}

}  // namespace
}  // namespace vesqua::script
