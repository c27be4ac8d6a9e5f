// vesqua-tool script run: control structures and commands checked by the
// dump it writes, the "value.txt" format, includes and error reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "interp_test_util.h"
#include "test_support.h"

namespace vesqua::script {
namespace {

using test::ReferenceHash;
using vesqua::test::CommandResult;
using vesqua::test::RunCommand;
using vesqua::test::TempDir;

// Writes the files (the first one is run) and runs the tool on it.
CommandResult RunScript(const std::map<std::string, std::string>& files,
                        const std::string& main = "main.txt") {
  // The file that runs is the one named by `main`, whatever its place in the map, which sorts by
  // name. A caller whose script is not "main.txt" must pass its key, folder included. `dir` has to
  // outlive the command, since the tool reads its files from there.
  TempDir dir;
  for (const auto& [name, text] : files) dir.Write(name, text);
  return RunCommand({VESQUA_TOOL, "script", "run", dir.Path(main)});
}

// The dump of one global string variable.
std::string OneString(const std::string& name, const std::string& value) {
  // The value goes in as it stands, with nothing escaped. The closing quote and CR LF matter to
  // callers that search for this line: "ab" does not match a dump holding "abc".
  return "$" + name + "=\"" + value + "\"\r\n";
}

struct RunCase {
  const char* what;
  const char* text;
  const char* out;  // the value of $@OUT at the end
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RunCase. It
// makes a failing case show its `what` text instead of the struct's bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.what;
}

class ScriptRunTable : public ::testing::TestWithParam<RunCase> {};

TEST_P(ScriptRunTable, Dump) {
  const RunCase& c = GetParam();
  CommandResult r = RunScript({{"main.txt", std::string("$@OUT := \"\"\n") + c.text}});
  // The cases with EXIT 3 and RETURN 1 pass here too, so a script's own result is not the tool's
  // exit code. Only a script that fails changes it.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Labels leave "$@_LASTLABEL_" beside it.
  EXPECT_NE(r.out.find(OneString("@OUT", c.out)), std::string::npos) << c.what << "\n" << r.out;
}

// Each script leaves its trace in $@OUT (set to "" first).
const RunCase kCases[] = {
    {"IF, ELIF and ELSE",
     "%I := 0\nWHILE %I < 4 {\nIF %I == 0 {\n$@OUT := $@OUT . \"a\"\n} ELIF %I == 1 {\n"
     "$@OUT := $@OUT . \"b\"\n} ELIF %I == 2 {\n$@OUT := $@OUT . \"c\"\n} ELSE {\n"
     "$@OUT := $@OUT . \"d\"\n}\n%I += 1\n}\nIF -1 {\n$@OUT := $@OUT . \"n\"\n}\n",
     "abcdn"},
    {"WHILE with BREAK, nested",
     "%I := 0\nWHILE 1 {\n%I += 1\n%J := 0\nWHILE %J < %I {\n%J += 1\n$@OUT := $@OUT . ITOA(%J)\n"
     "IF %J == 2 {\nBREAK\n}\n}\n$@OUT := $@OUT . \"|\"\nIF %I == 3 {\nBREAK\n}\n}\n",
     "1|12|12|"},
    {"SWITCH tests its value anew at every CASE and never falls through",
     "%N := 0\n%I := 0\nWHILE %I < 3 {\nSWITCH [CALL count] + %I * 10 {\nCASE 1:\n"
     "$@OUT := $@OUT . \"one\"\nCASE 13:\n$@OUT := $@OUT . \"thirteen\"\nBREAK\n"
     "$@OUT := $@OUT . \"never\"\nDEFAULT:\n$@OUT := $@OUT . \"other\"\n}\n%I += 1\n"
     "$@OUT := $@OUT . ITOA(%N) . \";\"\n}\nEXIT 0\n:count\n%N += 1\nRETURN %N\n",
     "one1;thirteen3;other5;"},
    {"CALL with arguments, nested, and as a value",
     "CALL greet (WHO=\"a\" N=2)\n%V := [CALL twice (N=21)]\n$@OUT := $@OUT . ITOA(%V)\nEXIT 0\n"
     ":greet\n$@OUT := $@OUT . GETARGSTR(\"who\", \"?\") . ITOA(GETARGNUM(\"N\", 0))\n"
     "CALL inner\n$@OUT := $@OUT . GETARGSTR(\"WHO\", \"-\")\nRETURN\n"
     ":inner\n$@OUT := $@OUT . GETARGSTR(\"WHO\", \"-\")\nRETURN\n"
     ":twice\nRETURN GETARGNUM(\"N\", 0) * 2\n",
     "a2-a42"},
    {"JUMP and the last label",
     "JUMP there\n$@OUT := \"skipped\"\n:there\n$@OUT := $@OUT . $@_LastLabel_\n"
     "JUMP LABEL=\"end\"\n:middle\n$@OUT := \"no\"\n:end\n",
     "THERE"},
    {"EXIT ends the script at once", "$@OUT := \"x\"\nEXIT 3\n$@OUT := \"y\"\n", "x"},
    {"RETURN outside any CALL ends the script", "$@OUT := \"x\"\nRETURN 1\n$@OUT := \"y\"\n", "x"},
    {"INIT runs first, once",
     "$@OUT := $@I . \"m\"\nINIT {\n$@I := \"i\"\n}\n$@OUT := $@OUT . \"n\"\n", "imn"},
    {"flags, arrays and associative arrays",
     "FLAG ON=[1, 2, 2047] OFF=2\nARRAY $A[3] : $A[1] := \"b\" : ARRAY $A[2]\n"
     "&M{%K} := 4 : &M{$K} := \"k\" : &N{} := &M{} : UNDEF &M{%K}\n"
     "$@OUT := ITOA(FLAG(1)) . ITOA(FLAG(2)) . ITOA(FLAG(2047)) . $A[0] . $A[1] . &N{$K}\n"
     "$@OUT := $@OUT . ITOA(DEFINED(&M{%K})) . ITOA(&N{%K})\n",
     "101bk04"},
    {"WAIT lets time pass",
     "%T := MTIME()\nWAIT 100\nWAIT 1 CANCEL=0\nWAIT 0\n"
     "$@OUT := ITOA(PAST(%T, MTIME()))\n",
     "1136"},
    {"string functions",
     "$@OUT := SUBSTR(\"abcdef\", -3, 2) . SPLIT(\"x,y,z\", 1) . ITOAZ(7, 3) . "
     "HANTOZEN(\"A\") . ITOA(ATOI(\"12,34\", 1))\n",
     "de"
     "y007\x82\x60"
     "34"},
    {"CURSOR and MOUSE do nothing visible headless",
     "%C := [CURSOR NUMBER=4]\nMOUSE POS=[1, 2]\n%D := [CURSOR NUMBER=1]\n"
     "$@OUT := ITOA(%C) . ITOA(%D)\n",
     "04"},
    {"INPUTNUM and INPUTSTR cannot show a dialog", "$@OUT := ITOA(INPUTNUM(5)) . INPUTSTR(\"t\")\n",
     "5t"},
};

// The SWITCH case shows the rule of testing the value anew, as each CASE calls count once more.
// With %I = 0, CASE 1 sees 1 + 0 and matches, giving "one1;". With %I = 1, CASE 1 sees 2 + 10 = 12
// and CASE 13 sees 3 + 10 = 13, giving "thirteen3;". With %I = 2 the values 24 and 25 match
// neither, giving "other5;". The test names carry the index into kCases, so a case inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptRunTable, ::testing::ValuesIn(kCases));

// The output is compared as a whole, so this also checks what must be absent: %LOCAL, which has no
// @ in its name, and the associative array &@MAP. Strings are written with their inner quotes bare
// and a line feed turned into CR LF, and the element $@TXT[0], never assigned, comes out as "".
TEST(ScriptRun, DumpIsValueTxtInMapOrder) {
  CommandResult r =
      RunScript({{"main.txt",
                  "%@ZETA := -5\n$@NAME := \"\x83\x41\x83\x43 \\\"q\\\"\\nline\"\n%LOCAL := 1\n"
                  "ARRAY %@ARR[3] : %@ARR[0] := 1 : %@ARR[1] := 2 : %@ARR[2] := 3\n"
                  "ARRAY $@TXT[2] : $@TXT[1] := \"t\"\n&@MAP{%K} := 1\n%@AC := 1 : %@BA := 2\n"}});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::map<std::string, std::string> lines = {
      {"@ZETA", "%@ZETA=-5\r\n"},
      {"@NAME", "$@NAME=\"\x83\x41\x83\x43 \"q\"\r\nline\"\r\n"},
      {"@ARR", "%@ARR[0]=1\r\n%@ARR[1]=2\r\n%@ARR[2]=3\r\n"},
      {"@TXT", "$@TXT[0]=\"\"\r\n$@TXT[1]=\"t\"\r\n"},
      {"@AC", "%@AC=1\r\n"},
      {"@BA", "%@BA=2\r\n"},
  };
  // Ascending hash; @AC and @BA share one and keep their order.
  std::vector<std::tuple<uint32_t, int, std::string>> order;
  // These are listed in the order the script creates them, because the index breaks ties between
  // equal hashes. The names keep their @ but not the % or $ before it, which takes no part in the
  // hash.
  const char* const kMade[] = {"@ZETA", "@NAME", "@ARR", "@TXT", "@AC", "@BA"};
  for (int i = 0; i < 6; ++i) order.emplace_back(ReferenceHash(kMade[i]), i, kMade[i]);
  // Tuples compare by unsigned hash first and by index next, so the name itself is never reached
  // as a sort key.
  std::sort(order.begin(), order.end());
  std::string expected;
  for (auto& [hash, index, name] : order) expected += lines[name];
  EXPECT_EQ(r.out, expected);
  // This guards the premise of the tie above. In the rotate-and-add hash each step doubles what
  // came before, so the last two letters weigh 2 x 65 + 67 for "AC" and 2 x 66 + 65 for "BA", both
  // 197.
  EXPECT_EQ(ReferenceHash("@AC"), ReferenceHash("@BA"));
}

TEST(ScriptRun, IncludesComeFromTheScriptsFolder) {
  // part.txt exists only under dir/, so the include succeeds only if its name is resolved against
  // the folder of the running script.
  CommandResult r = RunScript({{"dir/main.txt", "$@A := \"m\"\nINCLUDE \"part.txt\"\n"},
                               {"dir/part.txt", "$@A := $@A . \"p\"\n"}},
                              "dir/main.txt");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, OneString("@A", "mp"));
  // %@A is set ahead of the INCLUDE, yet the output must be empty: a script with a missing include
  // gives no dump at all, not a partial one.
  r = RunScript({{"main.txt", "%@A := 1\nINCLUDE \"gone.txt\"\n"}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  std::string message =
      vesqua::test::U8(u8"Message: INCLUDE: 指定したファイル名が見つかりません。(gone.txt)");
  EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
}

TEST(ScriptRun, ARuntimeErrorPrintsItsTraceLineAndTheErrorBox) {
  TempDir dir;
  dir.Write("s/main.txt", "%A := 1\n\n%B := %A / 0\n");
  CommandResult r = RunCommand({VESQUA_TOOL, "script", "run", dir.Path("s/main.txt")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  std::string file = dir.Path("s/main.txt");
  std::string trace =
      file + vesqua::test::U8(u8"(3): Runtime Error: 0015: ゼロで割り算をしました\n");
  EXPECT_NE(r.err.find(trace), std::string::npos) << r.err;
  // The box repeats the full path and the line, but ends its lines with CR LF, where the trace
  // ends with a bare line feed.
  EXPECT_NE(r.err.find("Type: 0\r\nSource: " + file + "\r\nLine: 3\r\n"), std::string::npos)
      << r.err;
}

TEST(ScriptRun, CompileErrorsAndMissingFiles) {
  CommandResult r = RunScript({{"main.txt", "%A := 1\n}\n"}});
  EXPECT_EQ(r.exit_code, 1);
  // The closing brace is reduced once its line has ended.
  std::string trace =
      vesqua::test::U8(u8"(3): Compile Error: 0006: 対応する IF コマンドがありません");
  EXPECT_NE(r.err.find(trace), std::string::npos) << r.err;
  TempDir dir;
  // The folder is new and nothing was written to it, so the script itself is missing, which is
  // reported with the full path as it was given.
  r = RunCommand({VESQUA_TOOL, "script", "run", dir.Path("none.txt")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Script: file not found '" + dir.Path("none.txt") + "'"), std::string::npos)
      << r.err;
}

TEST(ScriptRun, HyperJumpRefusesOtherSchemes) {
  // A refused address is no script error. The assignment after it must still run and the exit code
  // stay 0, with the refusal told on stderr alone.
  CommandResult r = RunScript({{"main.txt", "HYPERJUMP \"file:///etc/passwd\"\n%@A := 1\n"}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "%@A=1\r\n");
  EXPECT_NE(r.err.find("HYPERJUMP: refused 'file:///etc/passwd'"), std::string::npos) << r.err;
}

TEST(ScriptRun, TheDemoScriptRuns) {
  // The demo folder stands beside tests/ (tests/data need not exist).
  std::filesystem::path root = std::filesystem::path(VESQUA_TEST_DATA).parent_path().parent_path();
  CommandResult r = RunCommand(
      {VESQUA_TOOL, "script", "run", (root / "demo/script/data/_language.txt").string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Each line is searched for by itself, so the demo may gain variables or change their order
  // without breaking this test. The escaped strings are CP932 bytes, as the dump writes them.
  for (const char* line :
       {"%@FACT5=120\r\n", "%@FLAGS=101\r\n",
        "$@DESCRIBED=\"\x83\x66\x83\x82\x83\x66\x83\x82\"\r\n", "%@SQUARES[3]=9\r\n",
        "$@ITEM_NAME=\"\x82\xE8\x82\xF1\x82\xB2\"\r\n", "%@VERSION=1\r\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
  // Index 3 was found above, so this fixes it as the last element of the array.
  EXPECT_EQ(r.out.find("SQUARES[4]"), std::string::npos);
}

}  // namespace
}  // namespace vesqua::script
