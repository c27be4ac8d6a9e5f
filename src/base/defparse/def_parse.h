// The definition-file parser: turns the text of a ".def" file into sections
// of typed, optionally named elements (DEFELEM) that callers query by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/defparse/def_elem.h"

namespace vesqua::base {

class DefParse {
 public:
  DefParse() = default;
  // Frees every section with its elements.
  ~DefParse() = default;
  DefParse(const DefParse&) = delete;
  DefParse& operator=(const DefParse&) = delete;

  // Parses a whole NUL-terminated text and adds the sections found after
  // those of earlier parses (Clear first to start afresh). Malformed text
  // never fails: stray characters are skipped, unparseable elements dropped,
  // and the end of the text closes every open section and block. Always 1.
  int Parse(const char* text);
  // The same over `text`; reading stops at its end or at a NUL byte.
  int Parse(std::string_view text);

  // The first section, in file order, whose name equals `name` ignoring
  // ASCII case; raises ExceptionHandle "DefParse::GetSection - Illegal
  // Section %s -" when there is none. Owned by the parser.
  DEFELEM* GetSection(const char* name) const;
  // Every section as the children of one holder (kind 0), for walking them
  // in file order.
  const DEFELEM& Sections() const { return sections_; }

  // Frees every section with all its elements.
  void Clear();

 private:
  // Character reading: one CP932 character at a time (a double-byte one as
  // lead x 256 + trail), 0 at the end; one character can be pushed back.
  int GetChar();
  void UngetChar(int c) { pushed_ = c; }
  void SkipBlanks();
  static void AppendChar(std::string& text, int c);

  void ParseSection();
  // Parses one element starting with `c` (already read) into `parent`; a
  // block is also pushed on the open list so its children follow.
  void ParseElement(int c, DEFELEM* parent, std::vector<DEFELEM*>& open);
  std::string ReadName(int first);
  std::string ReadString(int quote);
  int32_t ReadInteger(int first);

  std::string_view text_;
  size_t pos_ = 0;
  int pushed_ = 0;  // 0 = none
  DEFELEM sections_{0, std::string()};
};

}  // namespace vesqua::base
