// The message markup cases both the scene suite (compiled in process) and
// the tool suite (through "vesqua-tool text ops") check. Texts are CP932.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vesqua::test {

struct MarkupCase {
  const char* text;
  // "NAME=VALUE" string variables separated by ';'; "#NAME=N" a numeric one.
  const char* vars;
  // The operations as "tag value" joined by ", " (characters in hex, a voice
  // as its name), or "!" and the error text.
  const char* want;
  // False where the tool cannot say the same: numeric variables, bytes that
  // are no CP932 text.
  bool tool = true;
};

// clang-format off
inline const std::vector<MarkupCase>& MarkupCases() {
  static const std::vector<MarkupCase> cases = {
    {"A/s1B", "", "1 0x41, 2 10, 1 0x42, 0 0"},
    {"/s9x", "", "2 50, 1 0x78, 0 0"},
    {"/s", "", "2 50, 0 0"},
    {"/S2/s3/s4/s5/s0", "", "2 30, 2 50, 2 200, 2 500, 2 50, 0 0"},
    {"/p/P12", "", "3 0, 3 12, 0 0"},
    {"/c255:128:0", "", "4 33023, 0 0"},
    {"/c12x", "", "1 0x2f, 1 0x78, 0 0"},
    {"/c1:2x", "", "1 0x2f, 1 0x78, 0 0"},
    {"/c300:0:0", "", "4 44, 0 0"},
    {"/C1:2:", "", "4 513, 0 0"},
    {"/k+/h-", "", "8 1, 9 0, 0 0"},
    {"/kx", "", "8 0, 0 0"},
    {"/K+/H+y", "", "8 1, 9 1, 1 0x79, 0 0"},
    {"/b+/b-/W+/w-", "", "5 1, 5 0, 6 1, 6 0, 0 0"},
    {"/bx", "", "1 0x2f, 1 0x78, 0 0"},
    {"/w!", "", "1 0x2f, 1 0x21, 0 0"},
    {"a|b", "", "1 0x61, 1 0x62, 0 0"},
    {"a\\nb", "", "1 0x61, 1 0xa, 1 0x62, 0 0"},
    {"a/Nb", "", "1 0x61, 1 0xa, 1 0x62, 0 0"},
    {"\\x", "", "1 0x5c, 1 0x78, 0 0"},
    {"//", "", "1 0x2f, 0 0"},
    {"/x/1", "", "1 0x2f, 1 0x78, 1 0x2f, 1 0x31, 0 0"},
    {"100%%", "", "1 0x31, 1 0x30, 1 0x30, 1 0x25, 0 0"},
    {"$$", "", "1 0x24, 0 0"},
    {"あ表n", "", "1 0x82a0, 1 0x955c, 1 0x6e, 0 0"},
    {"/v\"voice01\"x", "", "7 voice01, 1 0x78, 0 0"},
    {"/vx", "", "7 , 1 0x78, 0 0"},
    {"/v\"open", "", "7 open, 0 0"},
    {"Hi$name", "NAME=/c0:0:255Bob", "1 0x48, 1 0x69, 4 16711680, 1 0x42, 1 0x6f, 1 0x62, 0 0"},
    {"$a_1@x!", "A_1@X=v", "1 0x76, 1 0x21, 0 0"},
    {"$@g", "@G=/k+", "8 1, 0 0"},
    {"$A", "A=$B;B=b$$", "1 0x62, 1 0x24, 0 0"},
    {"$A", "A=%B;#B=-42", "1 0x2d, 1 0x34, 1 0x32, 0 0", false},
    {"$A.", "A=$A", "1 0x2e, 0 0"},
    {"/c$col.", "COL=1:2:3", "4 197121, 1 0x2e, 0 0"},
    {"/c$col.", "COL=1-2", "1 0x2f, 1 0x2e, 0 0"},
    {"x$nope", "", "!0004: 変数 (NOPE) が存在しません"},
    {"/c$nope", "", "!0004: 変数 (NOPE) が存在しません"},
    {"$!", "", "!0004: 変数 () が存在しません"},
    {"%A", "A=1", "!0004: 変数 (A) が存在しません"},
    // Texts that end inside a code.
    {"x/k", "", "1 0x78, 0 0"},
    {"/h", "", "0 0"},
    {"/b", "", "1 0x2f, 0 0"},
    {"/w", "", "1 0x2f, 0 0"},
    {"/c1:2", "", "1 0x2f, 0 0"},
    {"/", "", "1 0x2f, 0 0"},
    {"\\", "", "1 0x5c, 0 0"},
    {"$", "", "!0004: 変数 () が存在しません"},
    {"%", "", "!0004: 変数 () が存在しません"},
    {"ab\x82", "", "1 0x61, 1 0x62, 0 0", false},
  };
  return cases;
}
// clang-format on

// The variables of a case: {name, value, numeric}.
struct CaseVariable {
  std::string name;
  std::string value;
  bool numeric = false;
};

inline std::vector<CaseVariable> SplitCaseVariables(const std::string& vars) {
  std::vector<CaseVariable> out;
  size_t start = 0;
  while (start < vars.size()) {
    size_t end = vars.find(';', start);
    if (end == std::string::npos) end = vars.size();
    std::string item = vars.substr(start, end - start);
    CaseVariable v;
    if (!item.empty() && item[0] == '#') {
      v.numeric = true;
      item.erase(0, 1);
    }
    const size_t eq = item.find('=');
    v.name = item.substr(0, eq);
    v.value = item.substr(eq + 1);
    out.push_back(std::move(v));
    start = end + 1;
  }
  return out;
}

}  // namespace vesqua::test
