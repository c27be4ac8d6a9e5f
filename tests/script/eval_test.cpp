// Expression evaluation and assignment: small scripts checked by the
// variables they leave or the error they raise.
#include <gtest/gtest.h>

#include "base/archive/store.h"
#include "base/utility.h"
#include "interp_test_util.h"
#include "platform/debug_out.h"
#include "script/text_script.h"
#include "test_support.h"

namespace vesqua::script {
namespace {

// Runs short scripts through the real compiler and interpreter and compares the dumped variables
// or the error text. The table covers what fits in one run; the tests after it need several runs,
// a second script, a prepared host or a look at the shared context. Locals belong to a script and
// last from one Execute to the next, while globals, flags and the order table live in Context().
// Execute gives an empty string when the run raised no error.
struct EvalCase {
  const char* what;
  // Statements are separated by a colon or a line break. Only line breaks advance the number in
  // "error(N)", so where a row puts its breaks is part of the expected result.
  const char* text;
  // The locals after the run, or the error it raised.
  const char* result;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in its
// reports; without it the struct would be printed as raw bytes.
void PrintTo(const EvalCase& c, std::ostream* os) {
  *os << c.what;
}

// Each row runs as a test of its own with a new fixture object, so the variables of one row do not
// turn up in the dump of the next.
class EvalTable : public test::ScriptTest, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(EvalTable, LeavesValues) {
  const EvalCase& c = GetParam();
  platform::ScopedDebugCapture capture;
  std::string error = Execute(c.text);
  // An error takes the place of the dump, so a failing row says nothing about the variables it
  // leaves. ValuesStayWhenAnAssignmentFails looks at those.
  EXPECT_EQ(error.empty() ? test::DumpMap(script_.Locals()) : error, c.result) << c.what;
}

// In the dumps "-" marks a string element never assigned, and "%E[]" an array of size 0. A
// negative SUBSTR start counts from the end, and a negative length moves the start back: for
// "abcdef", 4 and -2 become start 2 and length 2, "cd". The same step turns 1 and -2 into start
// -1, which is the position the error reports. In the EQ row the two-byte strings differ only in a
// second byte that would be "A" and "a" on its own, so folding case byte by byte would wrongly
// make them equal.
const EvalCase kCases[] = {
    // Arithmetic on variables (nothing folds), 32 bits wrapping.
    {"arithmetic",
     "%A := 7 : %B := 2\n%Q := %A / %B : %R := -%A / %B : %M := -%A MOD %B\n"
     "%S := %A + %B * 3 : %D := %B - %A : %N := -%A\n",
     "%A=7 %B=2 %D=-5 %M=-1 %N=-7 %Q=3 %R=-3 %S=13"},
    {"wrap-around and the most negative quotient",
     "%B := 2 : %W := 2147483647 + %B : %I := -2147483647 - 1 : %X := %I / -1 : %Y := %I MOD -1\n"
     "%P := %I * %B\n",
     "%B=2 %I=-2147483648 %P=0 %W=-2147483647 %X=-2147483648 %Y=0"},
    {"comparisons and logic",
     "%A := 7 : %B := 2 : %Z := 0\n"
     "%C1 := %A > %B : %C2 := %A <= %B : %C3 := %A == 7 : %C4 := %A != 7\n"
     "%C5 := %B >= 2 : %C6 := %B < 2 : %L1 := %A AND %Z : %L2 := %Z OR %B : %L3 := !%A\n"
     "%L4 := !%Z : %L5 := -1 AND %A\n",
     "%A=7 %B=2 %C1=1 %C2=0 %C3=1 %C4=0 %C5=1 %C6=0 %L1=0 %L2=1 %L3=0 %L4=1 %L5=1 %Z=0"},
    {"AND and OR leave the right side alone when the left decides",
     "%Z := 0 : %O := 1\n%A := %Z AND %NOPE : %B := %O OR %NOPE\n", "%A=0 %B=1 %O=1 %Z=0"},
    {"strings: concatenation, EQ and NE ignore ASCII case only",
     "$S := \"abc\" : $T := $S . \"def\" : %E1 := $S EQ \"ABC\" : %E2 := $S NE \"ABC\"\n"
     "$J := \"\x83\x41\" : %E3 := $J EQ \"\x83\x61\" : %E4 := \"x\" . $S EQ \"XABC\"\n",
     "$J=\"\x83\x41\" $S=\"abc\" $T=\"abcdef\" %E1=1 %E2=0 %E3=0 %E4=1"},
    {"ITOA and ITOAZ",
     "%A := 5 : $A := ITOA(%A, 3) : $B := ITOAZ(%A, 3) : $C := ITOA(%A, -3)\n"
     "$D := ITOAZ(-%A, 4) : $E := ITOA(-%A) : $F := ITOAZ(%A, -3)\n",
     "$A=\"  5\" $B=\"005\" $C=\"5  \" $D=\"-005\" $E=\"-5\" $F=\"5  \" %A=5"},
    {"SUBSTR counts bytes from either end",
     "$S := \"abcdef\" : $A := SUBSTR($S, -2, 2) : $B := SUBSTR($S, 4, -2)\n"
     "$C := SUBSTR($S, 0, 0) : $D := SUBSTR($S, 0, 6)\n",
     "$A=\"ef\" $B=\"cd\" $C=\"\" $D=\"abcdef\" $S=\"abcdef\""},
    {"SUBSTR past the end", "$S := \"abc\"\n$A := SUBSTR($S, 2, 5)\n",
     "error(2): 文字位置の指定が文字の大きさを超えています (開始位置=2 長さ=5)"},
    {"SUBSTR before the start, after adjusting", "$A := SUBSTR(\"abc\", 1, -2)\n",
     "error(1): 文字位置の指定が文字の大きさを超えています (開始位置=-1 長さ=2)"},
    {"SPLIT and ATOI",
     "$T := \"a,b,,d\" : $A := SPLIT($T, 2) : $B := SPLIT($T, 3) : $C := SPLIT(\"a,b\", 5)\n"
     "%D := ATOI(\"10,x20\", 1) : %E := ATOI(\"12abc\") : %F := ATOI(\" -42\")\n"
     "%G := ATOI(\"1,2,3\", 2) : %H := ATOI(\"x\") : $I := SPLIT($T, -1)\n",
     "$A=\"\" $B=\"d\" $C=\"\" $I=\"\" $T=\"a,b,,d\" %D=0 %E=12 %F=-42 %G=3 %H=0"},
    {"HANTOZEN",
     "$A := HANTOZEN(\"A1 \") : $B := HANTOZEN(\"\xB1\xDE\") : $C := HANTOZEN(\"\x83\x41~\")\n"
     "$D := HANTOZEN(\"\x81\")\n",
     "$A=\"\x82\x60\x82\x50\x81\x40\" $B=\"\x83\x41\x81\x4A\" $C=\"\x83\x41\x81\x60\" "
     "$D=\"\x81\""},
    {"GETARGNUM and GETARGSTR outside any CALL give the default",
     "%A := GETARGNUM(\"x\", 9) : $B := GETARGSTR(\"x\", \"d\")\n", "$B=\"d\" %A=9"},
    {"DEFINED of every form",
     "%A := 1 : ARRAY %R[2] : &M{%K} := 1\n"
     "%D1 := DEFINED(%A) : %D2 := DEFINED($A) : %D3 := DEFINED(%R[5]) : %D4 := DEFINED($R[])\n"
     "%D5 := DEFINED(&M{%K}) : %D6 := DEFINED(&M{$K}) : %D7 := DEFINED(&M{}) : %D8 := "
     "DEFINED(&N{})\n%D9 := DEFINED(%R[])\n",
     "%A=1 %D1=1 %D2=0 %D3=1 %D4=0 %D5=1 %D6=0 %D7=1 %D8=0 %D9=1 %R[0]=0 %R[1]=0 &M{%K}=1"},
    {"host values: clock, screen, time",
     "%T := MTIME() : %W := SCREENWIDTH() : %H := SCREENHEIGHT() : $G := GETTIME()\n"
     "%P := PAST(-1, 5) : %Q := PAST(10, 5)\n",
     "$G=\"2000,1,1,6,0,0,0\" %H=600 %P=6 %Q=-5 %T=0 %W=800"},
    {"FLAG reads and GETORDER outside its table",
     "FLAG ON=[3, 2047]\n%A := FLAG(3) : %B := FLAG(2047) : %C := FLAG(4) : %D := FLAG(-5)\n"
     "%E := FLAG(2048) : %F := GETORDER(-1) : %G := GETORDER(0)\n",
     "%A=1 %B=1 %C=0 %D=0 %E=0 %F=0 %G=0"},
    {"RANDOM(0) gives 0", "%Z := 0 : %A := RANDOM(%Z)\n", "%A=0 %Z=0"},

    // Strict typing.
    {"an integer target takes no string", "%A := \"x\"\n",
     "error(1): 0008: 計算式に間違いがあります"},
    {"a string target takes no integer", "$A := 1\n", "error(1): 0008: 計算式に間違いがあります"},
    {"concatenation takes no integer", "%B := 1\n$A := \"a\" . %B\n",
     "error(2): 0008: 計算式に間違いがあります"},
    {"arithmetic takes no string", "$S := \"1\"\n%A := $S + 1\n",
     "error(2): 0008: 計算式に間違いがあります"},
    {"a missing integer", "%A := %NOPE\n", "error(1): 変数が存在しません。(%NOPE)"},
    {"a missing string", "\n$A := $NOPE\n", "error(2): 変数が存在しません。($NOPE)"},
    {"division by zero at run time", "%Z := 0\n%A := 1\n%A := %A / %Z\n",
     "error(3): 0015: ゼロで割り算をしました"},
    {"modulo by zero at run time", "%Z := 0\n%A := 1 MOD %Z\n",
     "error(2): 0015: ゼロで割り算をしました"},

    // Arrays.
    {"integer and string arrays",
     "ARRAY %A[3] : %A[0] := 1 : %A[2] := 3 : ARRAY $S[2] : $S[1] := \"x\" : $T := $S[0]\n",
     "$S[0]=- $S[1]=\"x\" $T=\"\" %A[0]=1 %A[1]=0 %A[2]=3"},
    {"resizing keeps the first elements",
     "ARRAY %A[3] : %A[0] := 1 : %A[1] := 2 : %A[2] := 3 : ARRAY %A[2]\n"
     "ARRAY %E[2] : ARRAY %E[0]\n"
     "ARRAY $S[5] : $S[1] := \"a\" : $S[4] := \"b\" : ARRAY $S[2] : ARRAY $S[3]\n",
     "$S[0]=- $S[1]=\"a\" $S[2]=- %A[0]=1 %A[1]=2 %E[]"},
    {"ARRAY CLEAR",
     "ARRAY %A[2] : %A[1] := 5 : ARRAY $S[1] : $S[0] := \"x\"\n"
     "ARRAY CLEAR %A : ARRAY CLEAR $(\"s\")\n",
     "$S[0]=- %A[0]=0 %A[1]=0"},
    {"ARRAY CLEAR of a missing array", "ARRAY CLEAR %A\n",
     "error(1): 配列変数が存在しません。(%A)"},
    {"ARRAY CLEAR of an element", "ARRAY %A[1]\nARRAY CLEAR %A[0]\n",
     "error(2): 変数の指定が間違っています。"},
    {"an index at the size", "ARRAY %A[5]\n%A[5] := 1\n",
     "error(2): 配列変数の大きさを超えています。(5)"},
    {"a negative index", "ARRAY %A[5]\n%A[-1] := 1\n",
     "error(2): 配列変数の大きさを超えています。(-1)"},
    {"reading past a string array", "ARRAY $S[1]\n$A := $S[1]\n",
     "error(2): 配列変数の大きさを超えています。(1)"},
    {"an element of a missing array", "%A := %R[0]\n", "error(1): 配列変数が存在しません。(%R)"},
    {"assigning an element of a missing array", "$R[0] := \"x\"\n",
     "error(1): 指定した配列変数がありません。($R)"},
    {"a size above 65535 is refused", "ARRAY %A[65536]\n",
     "error(1): 配列変数の大きさを超えています。(65536)"},
    {"a negative size is refused", "%N := -1\nARRAY $A[%N]\n",
     "error(2): 配列変数の大きさを超えています。(-1)"},
    {"whole arrays copy by kind",
     "ARRAY %A[2] : %A[1] := 7 : ARRAY %B[5] : ARRAY $B[1] : %B[] := %A[] : %A[] := %A[]\n"
     "%A[0] := 1\n",
     "$B[0]=- %A[0]=1 %A[1]=7 %B[0]=0 %B[1]=7"},
    {"a whole copy of a missing array", "ARRAY %B[1]\n%B[] := %C[]\n",
     "error(2): 指定した配列変数がありません。(%C)"},
    {"computed names",
     "%(\"n\" . \"1\") := 5 : $(\"s\") := \"t\" : ARRAY %ARR[2]\n"
     "%(\"arr\")[1] := 4 : %X := %(\"ARR\")[1] + %N1 : $Y := $(\"S\")\n",
     "$S=\"t\" $Y=\"t\" %ARR[0]=0 %ARR[1]=4 %N1=5 %X=9"},

    // Associative arrays.
    {"associative elements by the key's name",
     "&M{%K} := 3 : &M{$K} := \"s\" : %K := 99 : %A := &M{%K} : $B := &M{$K}\n"
     "&(\"m\"){%J} := 4 : &N{} := &M{} : &M{} := &M{}\n",
     "$B=\"s\" %A=3 %K=99 &M{$K}=\"s\" &M{%J}=4 &M{%K}=3 &N{$K}=\"s\" &N{%J}=4 &N{%K}=3"},
    {"a missing integer element", "&M{$K} := \"s\"\n%A := &M{%K}\n",
     "error(2): 連想配列変数が存在しません。(%K)"},
    {"a missing string element", "&M{%K} := 3\n$A := &M{$K}\n",
     "error(2): 連想配列が存在しません。(M{K})"},
    {"a whole copy of a missing map", "&N{} := &M{}\n",
     "error(1): 連想配列変数が存在しません。(M)"},

    // UNDEF and compound assignments.
    {"UNDEF removes one kind",
     "%A := 1 : $A := \"x\" : ARRAY %R[2] : &M{%K} := 1 : &M{%J} := 2\n"
     "UNDEF %A %R[1] &M{%K} %NOPE\n",
     "$A=\"x\" &M{%J}=2"},
    {"compound assignments",
     "%A := 10 : %A += 5 : %A -= 3 : %A *= 2 : %B := %A : %B /= 5\n"
     "%C := -7 : %C %= 2 : ARRAY %R[2] : %R[1] += 4 : &M{%K} := 1\n"
     "&M{%K} += 1 : %I := -2147483647 - 1 : %I /= -1 : %J := %I\n"
     "%J %= -1\n",
     "%A=24 %B=4 %C=-1 %I=-2147483648 %J=0 %R[0]=0 %R[1]=4 &M{%K}=2"},
    {"a compound division by zero changes nothing", "%A := 5\n%A /= 0\n",
     "error(2): 0015: ゼロで割り算をしました"},
    {"a compound assignment to a string", "$S := \"x\"\n$S += 1\n",
     "error(2): 文字列変数には使用できません。($S)"},
    {"a compound assignment to a string element", "ARRAY $S[1]\n$S[0] += 1\n",
     "error(2): 文字列配列変数には使用できません。($S)"},
    {"a compound assignment to a string map element", "&M{$K} := \"a\"\n&M{$K} += 1\n",
     "error(2): 連想配列の文字列要素には使用できません。(M{K})"},
    {"a compound assignment to a missing integer", "%A += 1\n",
     "error(1): 変数が存在しません。(%A)"},
    {"a compound assignment to a missing map element", "&M{%K} += 1\n",
     "error(1): 連想配列変数が存在しません。(M)"},
};

// The tests are numbered by their place in the table, so a row put in the middle renumbers those
// after it; the what text is the steadier way to find a row.
INSTANTIATE_TEST_SUITE_P(Scripts, EvalTable, ::testing::ValuesIn(kCases));

using EvalTest = test::ScriptTest;

TEST_F(EvalTest, ValuesStayWhenAnAssignmentFails) {
  EXPECT_EQ(Execute("%A := 5 : ARRAY %R[1] : %R[0] := 3\n%A /= 0\n"),
            "error(2): 0015: ゼロで割り算をしました");
  // The locals of the run before are still there, but line numbers start again at 1 for each
  // Execute.
  EXPECT_EQ(Execute("%R[1] := %A\n"), "error(1): 配列変数の大きさを超えています。(1)");
  // Both arrays are missing and the error names the source. The dump below shows that no %B was
  // created on the way.
  EXPECT_EQ(Execute("%B[] := %NONE[]\n"), "error(1): 指定した配列変数がありません。(%NONE)");
  EXPECT_EQ(test::DumpMap(script_.Locals()), "%A=5 %R[0]=3");
}

TEST_F(EvalTest, NestingIsLimitedWithAScriptError) {
  const std::string too_deep = "error(2): 式の入れ子が深すぎます。(1000)";
  struct Case {
    const char* open;   // repeated before the innermost operand
    const char* inner;  // the innermost operand
    const char* close;  // repeated after it
    int n;
    std::string result;  // of %B, or the error
  };
  // A thousand additions of 1 to a first 1 give 1001, and a thousand nested indexes each read
  // %C[0], which is 0. The larger counts must end in a script error and not exhaust the native
  // stack.
  const Case cases[] = {
      {"%A + ", "%A", "", 1000, "1001"},  // 1000 operators: at the limit
      {"%A + ", "%A", "", 10000, too_deep}, {"$S . ", "$S", "", 10000, too_deep},
      {"%C[", "0", "]", 1000, "0"},         {"%C[", "0", "]", 2000, too_deep},
  };
  for (const Case& c : cases) {
    std::string value;
    // With n = 2 the index form becomes %C[%C[0]], and the sum form %A + %A + %A, whose close is
    // empty.
    for (int i = 0; i < c.n; ++i) value += c.open;
    value += c.inner;
    for (int i = 0; i < c.n; ++i) value += c.close;
    // The target has to be of the operands' kind, or a type error could stand in for the nesting
    // error.
    const char* target = c.open[0] == '$' ? "$B" : "%B";
    test::MemoryScript script;
    std::string error = Execute(script, "%A := 1 : $S := \"s\" : ARRAY %C[1]\n" +
                                            std::string(target) + " := " + value + "\n");
    VarEntry* b = script.Locals().Find(kVarInt, "B");
    // Only the integer %B is looked up. A string row that succeeded would give an empty text here
    // and still fail against the expected error.
    EXPECT_EQ(error.empty() && b ? std::to_string(b->value.integer) : error, c.result)
        << c.open << c.n;
  }
}

TEST_F(EvalTest, RememberedResolutionsFollowTheMapsAndLabels) {
  test::TestScript script;
  script.files["sub.txt"] = "%V := 70\n%@FROMSUB := %V\n";
  // The leading RETURN keeps an INCLUDE from running into the label, so %@WHERE changes only when
  // a jump lands on THERE.
  script.files["a.txt"] = "RETURN\n:THERE\n%@WHERE := 1\nRETURN\n";
  script.files["b.txt"] = "RETURN\n:THERE\n%@WHERE := 2\nRETURN\n";
  // A load: the globals are replaced by a snapshot's after %@G was read.
  EXPECT_EQ(
      Execute(script, "%@G := 1\nSYSTEM SNAP\n%@G := 2\n%A := %@G\nSYSTEM RECOVER\n%B := %@G\n"),
      "");
  // A roll-back: globals and locals come back from the point.
  EXPECT_EQ(Execute(script,
                    "%@G := 5 : %L := 5\nSYSTEM SUBSNAP\nIF %SUBSNAPMODE == 0 {\n"
                    "%@G := 6 : %L := 6\n%C := %@G + %L\nSYSTEM SUBRECOVER\n}\n"
                    "%D := %@G * 10 + %L\n"),
            "");
  // A CALL with a new scope: the called file's %V is its own.
  EXPECT_EQ(Execute(script, "%V := 7\n%E := %V\nCALL SRC=\"sub.txt\"\n%F := %V\n"), "");
  // %A is read before the recovery and %B after it, hence 2 and 1. The roll-back restarts after
  // SUBSNAP with %SUBSNAPMODE at 1, so the block is skipped and %D is 5 * 10 + 5. %C, set inside
  // the block, is gone with the restored locals. %E and %F stay 7 although the called file set its
  // own %V to 70.
  EXPECT_EQ(test::DumpMap(script.Locals()), "%A=2 %B=1 %D=55 %E=7 %F=7 %L=5 %SUBSNAPMODE=1 %V=7");
  EXPECT_EQ(Context().globals.Find(kVarInt, "@FROMSUB")->value.integer, 70);
  // An INCLUDE: a jump that kept its target follows the labels of the
  // next compile.
  ScriptCommand* last = script.LastCommand();
  // The label comes from a file included after the JUMP, so it has to be known before the chain
  // runs. Its name is found whatever the case.
  EXPECT_EQ(Execute(script, "JUMP there\nINCLUDE \"a.txt\"\n"), "");
  // New commands are appended to the script's chain, so the one after the old last command is the
  // JUMP just compiled. That is why LastCommand is asked before Execute.
  ScriptCommand* jump = last->NextCommand();
  EXPECT_EQ(Context().globals.Find(kVarInt, "@WHERE")->value.integer, 1);
  EXPECT_EQ(Execute(script, "INCLUDE \"b.txt\"\n"), "");
  // Compiling b.txt ran only its RETURN. Running the old JUMP again must now reach the new THERE
  // and set 2; a target kept from the first run would set 1.
  script.ExecuteChain(jump, nullptr);
  EXPECT_EQ(Context().globals.Find(kVarInt, "@WHERE")->value.integer, 2);
  // A reset: nothing remembered survives it.
  Context().Reset();
  Context().host = &host_;
  // A compound assignment does not create its variable, so this fails unless a remembered entry
  // for %@G outlived the reset.
  EXPECT_EQ(Execute(script, "%@G += 1\n"), "error(1): 変数が存在しません。(%@G)");
}

TEST_F(EvalTest, SumsTakeTheRightOperandFirst) {
  // The same seed is set twice: first to learn the four numbers, then to let the script draw them
  // again in the same order.
  base::SeedRandom(7);
  int r[4];
  for (int& v : r) v = base::Random() % 1000;
  base::SeedRandom(7);
  // A difference draws its right side first; PAST reads left to right.
  ASSERT_EQ(Execute("%D := RANDOM(1000) - RANDOM(1000)\n%P := PAST(RANDOM(1000), RANDOM(1000))\n"),
            "");
  // The right operand takes r[0] and the left r[1], so %D is r[1] - r[0]. PAST gives its second
  // argument less its first, drawn as r[3] and r[2]. Evaluating either in the other order would
  // flip the sign.
  EXPECT_EQ(test::DumpMap(script_.Locals()),
            "%D=" + std::to_string(r[1] - r[0]) + " %P=" + std::to_string(r[3] - r[2]));
}

TEST_F(EvalTest, SystemVariablesReadTheInput) {
  host_.input.mouse_x = 12;
  host_.input.mouse_y = 34;
  host_.input.mouse_z = -1;
  host_.input.held = kInputMouseLeft | kInputMouseMiddle;
  host_.input.pressed = kInputMouseRight;
  host_.input.repeat = kInputMouseLeft;
  // The assignment of 99 must not hide the mouse: the read that follows gives 12, in lower case
  // too. The plain button names read held, _REP reads repeat and _EDGE reads pressed. The right
  // button is pressed but not held here, so %R is 0 while %RE is 1.
  ASSERT_EQ(Execute("%@_MOUSE_X := 99\n%X := %@_mouse_x : %Y := %@_MOUSE_Y : %Z := %@_MOUSE_Z\n"
                    "%L := %@_MOUSE_L : %R := %@_MOUSE_R : %M := %@_MOUSE_M\n"
                    "%LR := %@_MOUSE_L_REP : %RE := %@_MOUSE_R_EDGE : %ME := %@_MOUSE_M_EDGE\n"
                    "%MX := MOUSEX() : %MY := MOUSEY()\n"),
            "");
  EXPECT_EQ(test::DumpMap(script_.Locals()),
            "%L=1 %LR=1 %M=1 %ME=0 %MX=12 %MY=34 %R=0 %RE=1 %X=12 %Y=34 %Z=-1");
}

TEST_F(EvalTest, InputDialogs) {
  platform::ScopedDebugCapture capture;
  // Unavailable dialogs give the initial values at once, with a debug line.
  ASSERT_EQ(Execute("%A := INPUTNUM(50) : $B := INPUTSTR(\"init\")\n"), "");
  EXPECT_EQ(test::DumpMap(script_.Locals()), "$B=\"init\" %A=50");
  EXPECT_EQ(capture.Text(), "INPUTNUM: dialog unavailable\nINPUTSTR: dialog unavailable\n");
  EXPECT_EQ(host_.dialog_titles, (std::vector<std::string>{"数値の入力", "文字列の入力"}));

  // A cancelled dialog gives the initial value as well, so the script sees no difference from an
  // unavailable one.
  host_.num_answer = kDialogCancelled;
  host_.str_answer = kDialogCancelled;
  ASSERT_EQ(Execute("%A := INPUTNUM(7) : $B := INPUTSTR(\"\x83\x41\")\n"), "");
  EXPECT_EQ(test::DumpMap(script_.Locals()), "$B=\"\x83\x41\" %A=7");

  // Typed text keeps at most 127 bytes, cut between characters.
  host_.num_answer = kDialogOk;
  host_.num_value = 123;
  host_.str_answer = kDialogOk;
  // This makes 129 bytes, and byte 127 is the first half of the two-byte character. The cut
  // therefore moves back to 126 bytes and drops the whole character.
  host_.str_value = std::string(126, 'a') + "\x83\x41" + "b";
  ASSERT_EQ(Execute("%A := INPUTNUM(7) : $B := INPUTSTR(\"x\")\n"), "");
  EXPECT_EQ(test::DumpMap(script_.Locals()), "$B=\"" + std::string(126, 'a') + "\" %A=123");
}

TEST_F(EvalTest, InkeyWaitsForTheFirstHeldKeyInTableOrder) {
  // Space and Enter from frame 3: Enter stands first in the table.
  host_.keys = {{0x39, 3, 0}, {0x1C, 3, 0}};
  // The host lists the other key first, so the 13 shows that INKEY follows its own table and not
  // the order in which the host holds its keys.
  ASSERT_EQ(Execute("%A := INKEY(0)\n"), "");
  EXPECT_EQ(test::DumpMap(script_.Locals()), "%A=13");
  EXPECT_EQ(host_.frames, 3);
  // With a mode the key must also be released.
  host_.frames = 0;
  host_.keys = {{0xCB, 2, 6}};
  ASSERT_EQ(Execute("%B := INKEY(1)\n"), "");
  EXPECT_EQ(script_.Locals().Find(kVarInt, "B")->value.integer, 29);
  EXPECT_EQ(host_.frames, 6);
}

TEST_F(EvalTest, FileCheckLooksInTheStoreOrOnDisk) {
  vesqua::test::TempDir dir;
  dir.Write("pic.png", "x");
  dir.Write("data.txt", "x");
  base::Archive* store = base::OpenArchiveFolder(dir.path().c_str());
  Context().script_store = store;
  host_.disk_files = {"on_disk.dat"};
  // Mode 0 takes a name without extension and finds pic.png, but not data.txt. Mode 1 wants the
  // full name. Mode 2 asks the host's disk, so data.txt is missing there although the store has
  // it.
  EXPECT_EQ(Execute("%A := FILECHECK(\"pic\", 0) : %B := FILECHECK(\"data\", 0)\n"
                    "%C := FILECHECK(\"data.txt\", 1) : %D := FILECHECK(\"pic\", 1)\n"
                    "%E := FILECHECK(\"on_disk.dat\", 2) : %F := FILECHECK(\"data.txt\", 2)\n"),
            "");
  EXPECT_EQ(test::DumpMap(script_.Locals()), "%A=1 %B=0 %C=1 %D=0 %E=1 %F=0");
  // The context lets go of the store before it is released, so that it never holds a dangling
  // pointer.
  Context().script_store = nullptr;
  base::ArchiveRelease(store);
}

TEST_F(EvalTest, GetOrderReadsItsTable) {
  Context().order = {5, 3};
  // The table has two entries, so index 2 is the first one outside and reads as 0.
  ASSERT_EQ(Execute("%A := GETORDER(0) : %B := GETORDER(1) : %C := GETORDER(2)\n"), "");
  EXPECT_EQ(test::DumpMap(script_.Locals()), "%A=5 %B=3 %C=0");
}

TEST_F(EvalTest, GlobalsAreSharedAndLocalsAreNot) {
  test::MemoryScript other;
  ASSERT_EQ(Execute("%@G := 1 : %L := 2 : $@S := \"g\"\n"), "");
  // The "@" in a name makes it global, which lets the second script read what the first one set.
  // The plain %L stays with its owner, as the error at the end shows.
  ASSERT_EQ(Execute(other, "%X := %@G + 1 : $Y := $@S\n"), "");
  EXPECT_EQ(test::DumpMap(other.Locals()), "$Y=\"g\" %X=2");
  EXPECT_EQ(test::DumpMap(Context().globals), "$@S=\"g\" %@G=1");
  EXPECT_EQ(Execute(other, "%X := %L\n"), "error(1): 変数が存在しません。(%L)");
}

TEST_F(EvalTest, FlagCommandSetsAndClears) {
  ASSERT_EQ(Execute("FLAG ON=[0, 2047, 2048, -1] ON=5\n"), "");
  const ScriptFlags& flags = Context().flags;
  // Flag n is bit 0x80 >> (n % 8) of byte n / 8: flag 0 gives 0x80 and flag 5 gives 0x04, together
  // 0x84. Flag 2047 is the lowest bit of byte 255. The numbers 2048 and -1 are passed over without
  // an error.
  EXPECT_EQ(flags.bits[0], 0x84);  // flags 0 and 5, most significant bit first
  EXPECT_EQ(flags.bits[255], 0x01);
  // Inside a list -1 is just another number out of range, so only flag 0 is cleared and 0x84
  // becomes 0x04. The unknown parameter X is ignored.
  ASSERT_EQ(Execute("FLAG OFF=[-1] OFF=0 X=3\n"), "");
  EXPECT_EQ(flags.bits[0], 0x04);
  // As a single value -1 clears every flag; both bytes still had a bit set before this.
  ASSERT_EQ(Execute("FLAG OFF=-1\n"), "");
  EXPECT_EQ(flags.bits[0] | flags.bits[255], 0);
}

TEST_F(EvalTest, ParameterGetters) {
  ASSERT_EQ(Execute("%A := 3\nWAITKEY N=%A * 2 L=[1, %A, 5] S=\"s\" M=word\n"), "");
  // The first command is the assignment to %A, so the WAITKEY is the second. Its N is 3 * 2 = 6.
  ScriptCommand* c = script_.FirstCommand()->NextCommand();
  int32_t v = 0;
  EXPECT_TRUE(c->GetParamInt("N", &v));
  EXPECT_EQ(v, 6);
  EXPECT_FALSE(c->GetParamInt("L", &v));  // a list has no single value
  EXPECT_FALSE(c->GetParamInt("n", &v));  // names are asked in upper case
  EXPECT_EQ(c->GetParamIntDefault("X", -4), -4);
  int32_t values[4] = {};
  // The result is the number of values written: room for 2 stops the three-item list at 2, and
  // room for 4 gives 3. A parameter that is not a list gives 0, so N needs GetParamInt.
  EXPECT_EQ(c->GetParamInts("L", values, 2), 2);
  EXPECT_EQ(c->GetParamInts("L", values, 4), 3);
  EXPECT_EQ(values[1], 3);
  EXPECT_EQ(c->GetParamInts("N", values, 4), 0);
  EXPECT_TRUE(c->GetParamIntAt("L", 2, &v));
  EXPECT_EQ(v, 5);
  EXPECT_FALSE(c->GetParamIntAt("L", 3, &v));
  std::string s;
  // A bare word counts as a string and comes back in upper case, while the quoted "s" below keeps
  // its case.
  EXPECT_TRUE(c->GetParamString("M", &s));
  EXPECT_EQ(s, "WORD");
  EXPECT_EQ(c->GetParamStringDup("S", nullptr), std::optional<std::string>("s"));
  EXPECT_EQ(c->GetParamStringDup("T", "d"), std::optional<std::string>("d"));
  // With no default, a missing parameter gives nullopt, which a caller can tell from an empty
  // string.
  EXPECT_EQ(c->GetParamStringDup("T", nullptr), std::nullopt);
}

}  // namespace
}  // namespace vesqua::script
