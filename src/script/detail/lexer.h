// The script lexer: a byte reader with one byte of push-back over CP932
// script text, its comment and line-joining rules, and the tokens the
// parser reads (token codes: script/grammar.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/detail/grammar.h"

namespace vesqua::script {

class TextScript;

// True for the tokens whose value is a malloc'ed text the receiver frees.
inline bool TokenHasText(int token) {
  switch (token) {
    case TOK_IDENTIFIER:
    case TOK_STRVARIABLE:
    case TOK_NUMVARIABLE:
    case TOK_PARAMNAME:
    case TOK_STRINGS1:
    case TOK_MESSAGE:
    case TOK_MESSAGE2: return true;
    default: return false;
  }
}

// The reader state of an including file while an included one is read.
struct IncludeFrame {
  std::string file_name;
  std::string_view text;
  std::unique_ptr<std::string> owned;  // the text when it was an include too
  size_t position = 0;
  int32_t line = 0;
  int push_back = -1;
};

class Lexer {
 public:
  static constexpr int kNoPushBack = -1;
  // Nesting deeper than this is refused.
  static constexpr size_t kMaxIncludeDepth = 32;
  // Texts beginning with a NUL byte carry a header of this many bytes.
  static constexpr size_t kHeaderSize = 128;

  // `script` answers include requests (OnEvent 0x5001) and raises errors.
  explicit Lexer(TextScript* script) : script_(script) {}

  // Starts reading a text the caller keeps alive: line 1, no push-back, no
  // includes. A text of at least 128 bytes whose first byte is NUL is read
  // from byte 128 on.
  void Start(std::string_view text, const char* file_name);

  // yylex: the next token code (0 at the end of the input) with its value
  // (text tokens: a malloc'ed copy the receiver frees; LEXERROR: the error
  // text, valid until the next token) and its line. Raises ScriptError2
  // for lexical errors.
  int NextToken(YYSTYPE* value, YYLTYPE* location);

  const std::string& FileName() const { return file_name_; }
  int32_t Line() const { return line_; }
  size_t IncludeDepth() const { return includes_.size(); }
  // Drops every include frame and every included text, the one being read
  // included (after a failed compile); the file name stays for reports.
  void ClearIncludes();

  // Reader operations. GetChar answers the next byte with CR LF and lone CR
  // read as LF and ';' comments dropped, 0 at the end of the text (and on
  // at every further read).
  int GetChar();
  // Gives one byte back; a line feed takes its line back.
  void PushBack(int c);
  void SkipBlanks();
  void ReadDigits(std::string* out);
  void ReadIdentifier(std::string* out);
  // Reads a double-quoted literal (the quote is the next byte) into `out`,
  // or skips it when `out` is null. Raises "0001" at a line feed or the end.
  void ReadStringLiteral(std::string* out);
  // Switches to an included file (raises when it is missing, already being
  // read, or nested too deeply); IncludePop switches back, false when no
  // include is open.
  void IncludePush(const std::string& name);
  bool IncludePop();

 private:
  int ReadRaw();  // push-back, then the text; CR folding, line counting
  int Keyword(const std::string& upper) const;
  int LexNumber(int first, YYSTYPE* value);
  int LexCharConstant(YYSTYPE* value);
  int LexVariable(int token, YYSTYPE* value);
  int LexMessage(YYSTYPE* value);
  int LexWord(YYSTYPE* value);
  bool SkipBlockComment();  // false when the text ended inside it
  int LexError(const char* text, YYSTYPE* value);
  [[noreturn]] void Fail(const std::string& message);
  void SetText(std::string_view text);

  TextScript* script_;
  std::string file_name_;
  std::string_view text_;               // the buffer being read
  std::unique_ptr<std::string> owned_;  // it, when it is an included file
  size_t position_ = 0;
  int32_t line_ = 1;
  int push_back_ = kNoPushBack;
  std::vector<IncludeFrame> includes_;
  std::string token_;  // text of the token being read; grows as needed
};

}  // namespace vesqua::script
