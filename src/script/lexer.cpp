// The script lexer.
#include "script/detail/lexer.h"

#include <cstdlib>
#include <cstring>

#include "platform/text_codec.h"
#include "script/script_error.h"
#include "script/symbol.h"
#include "script/text_script.h"

namespace vesqua::script {
namespace {

// Turns script text into tokens for the parser. ReadRaw folds line ends and counts lines, GetChar
// drops ';' comments on top of it, and NextToken picks a reader by the first byte. The readers
// look one byte ahead and return it through PushBack. INCLUDE saves the current text as a frame
// and goes on in the new one until NextToken meets its end and pops the frame. yylex is the
// parser's way in and keeps exceptions for later.
struct KeywordRow {
  std::string_view word;
  int token;
};

// Searched in this order.
// clang-format off
constexpr KeywordRow kKeywords[] = {
    {"EXIT", TOK_EXIT}, {"FLAG", TOK_FLAG}, {"UNDEF", TOK_UNDEF}, {"WAIT", TOK_WAIT},
    {"WAITKEY", TOK_WAITKEY}, {"JUMP", TOK_JUMP}, {"CALL", TOK_CALL}, {"RETURN", TOK_RETURN},
    {"AND", TOK_LAND}, {"OR", TOK_LOR}, {"RANDOM", TOK_RANDOM}, {"IF", TOK_IF},
    {"ELSE", TOK_ELSE}, {"ELIF", TOK_ELIF}, {"WHILE", TOK_WHILE}, {"BREAK", TOK_BREAK},
    {"SWITCH", TOK_SWITCH}, {"CASE", TOK_CASE}, {"DEFAULT", TOK_DEFAULT},
    {"WINDOW", TOK_WINDOW}, {"PRINT", TOK_PRINT}, {"REFRESH", TOK_REFRESH}, {"BG", TOK_BG},
    {"CHARA", TOK_CHARA}, {"PIC", TOK_PIC}, {"SPRITE", TOK_SPRITE}, {"INIT", TOK_INIT},
    {"ATOI", TOK_ATOI}, {"ITOA", TOK_ITOA}, {"ITOAZ", TOK_ITOAZ}, {"HANTOZEN", TOK_HANTOZEN},
    {"SPLIT", TOK_SPLIT}, {"EQ", TOK_STR_EQ}, {"NE", TOK_STR_NE}, {"SYSTEM", TOK_SYSTEM},
    {"DEFINED", TOK_DEFINED}, {"MESSWAIT", TOK_MESSWAIT}, {"FUNCTION", TOK_FUNCTION},
    {"INCLUDE", TOK_INCLUDE}, {"MOD", TOK_OP_MOD}, {"TEXTMENU", TOK_TEXTMENU},
    {"PICMENU", TOK_PICMENU}, {"MAKEMENU", TOK_MAKEMENU}, {"GETARGNUM", TOK_GETARGNUM},
    {"GETARGSTR", TOK_GETARGSTR}, {"INPUTNUM", TOK_INPUTNUM}, {"INPUTSTR", TOK_INPUTSTR},
    {"CHATTEXT", TOK_CHATTEXT}, {"CONFIG", TOK_CONFIG}, {"GETORDER", TOK_GETORDER},
    {"SOUND", TOK_SOUND}, {"VOICE", TOK_VOICE}, {"BGM", TOK_BGM}, {"SE", TOK_SE},
    {"FADE", TOK_FADE}, {"HISTORY", TOK_HISTORY}, {"INKEY", TOK_INKEY}, {"FORK", TOK_FORK},
    {"KILL", TOK_KILL}, {"CURSOR", TOK_CURSOR}, {"MOUSE", TOK_MOUSE},
    {"HYPERJUMP", TOK_HYPERJUMP}, {"FILECHECK", TOK_FILECHECK}, {"FILECOPY", TOK_FILECOPY},
    {"SCREENWIDTH", TOK_SCREENWIDTH}, {"SCREENHEIGHT", TOK_SCREENHEIGHT},
    {"ARRAY", TOK_ARRAY}, {"SUBSTR", TOK_SUBSTR}, {"GETTIME", TOK_GETTIME},
    {"MTIME", TOK_MTIME}, {"PAST", TOK_PAST}, {"MOUSEX", TOK_MOUSEX}, {"MOUSEY", TOK_MOUSEY},
};
// clang-format on
static_assert(std::size(kKeywords) == 73);

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsHexDigit(int c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsIdentByte(int c) {
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '@';
}
bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}
// The range takes in 0x5C, the backslash, so a trail byte must be read together with its lead
// byte.
bool IsTrailByte(int c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Unsigned conversion of the digits as a 32-bit C library gives it: values
// past the top saturate.
uint32_t Convert(const std::string& digits, int base, uint32_t max) {
  uint64_t v = 0;
  for (char ch : digits) {
    // Setting bit 0x20 lowers a letter, so 'F' and 'f' both give 15.
    int d = IsDigit(ch) ? ch - '0' : (ch | 0x20) - 'a' + 10;
    v = v * base + d;
    // Testing after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit value cannot overflow.
    if (v > max) return max;
  }
  return static_cast<uint32_t>(v);
}

}  // namespace

void Lexer::SetText(std::string_view text) {
  text_ = text;
  position_ = 0;
  // ReadRaw takes a NUL as the end, so text that opens with one must start past its header.
  if (text.size() >= kHeaderSize && text[0] == '\0') position_ = kHeaderSize;
  line_ = 1;
  push_back_ = kNoPushBack;
}

void Lexer::Start(std::string_view text, const char* file_name) {
  includes_.clear();
  owned_.reset();
  file_name_ = file_name ? file_name : "";
  SetText(text);
}

// The text is emptied before its owner is freed, so no later read reaches the freed string.
// SetText resets the line to 1, so the old number is put back for later errors.
void Lexer::ClearIncludes() {
  includes_.clear();
  if (owned_) {
    int32_t line = line_;
    SetText({});
    owned_.reset();
    line_ = line;
  }
}

void Lexer::Fail(const std::string& message) {
  throw ScriptError2(message, line_);
}

int Lexer::ReadRaw() {
  int c;
  if (push_back_ != kNoPushBack) {
    c = push_back_;
    push_back_ = kNoPushBack;
  } else {
    // The end, or a NUL inside, keeps answering NUL without moving on.
    if (position_ >= text_.size() || text_[position_] == '\0') return 0;
    c = static_cast<unsigned char>(text_[position_++]);
    if (c == '\r') {
      // CR LF and a lone CR both become one '\n'.
      if (position_ < text_.size() && text_[position_] == '\n') ++position_;
      c = '\n';
    }
  }
  if (c == '\n') ++line_;
  return c;
}

// The newline that ends a comment is pushed back and read again, so it still ends the statement.
// String literals use ReadRaw instead and keep their semicolons.
int Lexer::GetChar() {
  for (;;) {
    int c = ReadRaw();
    if (c != ';') return c;
    do {
      c = ReadRaw();
    } while (c != '\n' && c != 0);
    PushBack(c);
  }
}

// Holds a single byte: a second call before a read would replace the first. A newline takes its
// line count back, since ReadRaw will count it again.
void Lexer::PushBack(int c) {
  push_back_ = c & 0xFF;
  if (c == '\n') --line_;
}

void Lexer::SkipBlanks() {
  int c;
  do {
    c = GetChar();
  } while (IsBlank(c));
  PushBack(c);
}

void Lexer::ReadDigits(std::string* out) {
  int c;
  while (IsDigit(c = GetChar())) out->push_back(static_cast<char>(c));
  PushBack(c);
}

void Lexer::ReadIdentifier(std::string* out) {
  int c;
  while (IsIdentByte(c = GetChar())) out->push_back(static_cast<char>(c));
  PushBack(c);
}

// The caller must have pushed the opening quote back. With a null `out` the literal is only
// skipped.
void Lexer::ReadStringLiteral(std::string* out) {
  ReadRaw();  // the opening quote
  auto put = [out](int c) {
    if (out) out->push_back(static_cast<char>(c));
  };
  for (;;) {
    int c = ReadRaw();
    if (c == '\n' || c == 0) Fail(ScriptMessageText(kMsgBadString));
    if (c == '"') return;
    if (platform::IsCp932LeadByte(c)) {
      // The trail byte is text, never the start of an escape.
      put(c);
      int t = ReadRaw();
      if (IsTrailByte(t)) {
        put(t);
      } else {
        // Without a valid trail byte the lead byte stands alone, and this byte is examined afresh,
        // so a quote here still closes the literal.
        PushBack(t);
      }
      continue;
    }
    if (c == '\\') {
      int d = ReadRaw();
      if (d == 'n') {
        put('\n');
      } else if (d == '"') {
        put('"');
      } else {
        // The backslash is kept and the next byte examined afresh: \t stays two characters, and
        // \\n gives a backslash and then a newline.
        put('\\');
        PushBack(d);
      }
      continue;
    }
    put(c);
  }
}

// The depth, recursion and lookup checks all come before any state changes, so a failed include
// leaves the lexer in the including file.
void Lexer::IncludePush(const std::string& name) {
  if (includes_.size() >= kMaxIncludeDepth) {
    Fail("INCLUDE: インクルードの入れ子が深すぎます。(" + name + ")");
  }
  // Only files still open count, so the same file may be included twice in a row.
  bool open = EqualNoCase(file_name_, name);
  for (const IncludeFrame& f : includes_) open = open || EqualNoCase(f.file_name, name);
  if (open) Fail("INCLUDE: ファイルが再帰的にインクルードされています。(" + name + ")");
  intptr_t answer =
      script_->OnEvent(kEventIncludeText, reinterpret_cast<intptr_t>(name.c_str()), 0);
  // The event's answer is the address of a heap string that is owned from here on; 0 means there
  // is no such file.
  std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(answer));
  if (!text) Fail("INCLUDE: 指定したファイル名が見つかりません。(" + name + ")");
  // The owner goes into the frame with its text, so the including file's string lives until
  // IncludePop brings both back.
  includes_.push_back(
      IncludeFrame{file_name_, text_, std::move(owned_), position_, line_, push_back_});
  file_name_ = name;
  owned_ = std::move(text);
  SetText(*owned_);
}

bool Lexer::IncludePop() {
  if (includes_.empty()) return false;
  IncludeFrame& f = includes_.back();
  file_name_ = std::move(f.file_name);
  owned_ = std::move(f.owned);
  text_ = f.text;
  position_ = f.position;
  line_ = f.line;
  push_back_ = f.push_back;
  includes_.pop_back();
  return true;
}

int Lexer::Keyword(const std::string& upper) const {
  for (const KeywordRow& row : kKeywords) {
    if (EqualNoCase(upper, row.word)) return row.token;
  }
  return 0;
}

// Reports through a token instead of throwing. The message points into token_, so it holds only
// until the next token is read.
int Lexer::LexError(const char* text, YYSTYPE* value) {
  token_ = text;
  value->message = token_.c_str();
  return TOK_LEXERROR;
}

// Hex may use all 32 bits, so 0xFFFFFFFF gives -1, while decimal stops at 2147483647. A leading
// zero does not mean octal: 010 is 10.
int Lexer::LexNumber(int first, YYSTYPE* value) {
  token_.clear();
  if (first == '0') {
    int x = GetChar();
    if (x == 'x' || x == 'X') {
      int c;
      while (IsHexDigit(c = GetChar())) token_.push_back(static_cast<char>(c));
      PushBack(c);
      if (token_.empty()) return LexError("Error: 数値が正しく読み込めません", value);
      value->number = static_cast<int32_t>(Convert(token_, 16, 0xFFFFFFFFu));
      return TOK_NUMBER;
    }
    PushBack(x);
  }
  token_.push_back(static_cast<char>(first));
  ReadDigits(&token_);
  value->number = static_cast<int32_t>(Convert(token_, 10, 0x7FFFFFFFu));
  return TOK_NUMBER;
}

int Lexer::LexCharConstant(YYSTYPE* value) {
  const char* kBad = "Error: 文字コードが正しく読み込めません";
  int b = GetChar();
  if (b == 0) return LexError(kBad, value);
  int v = b;
  if (platform::IsCp932LeadByte(b)) {
    int t = GetChar();
    if (t == 0) return LexError(kBad, value);
    // The lead byte goes high: 0x82 followed by 0xA0 gives 130 * 256 + 160 = 33440.
    v = b * 256 + t;
  }
  if (GetChar() != '\'') return LexError(kBad, value);
  value->number = v;
  return TOK_NUMBER;
}

// The sign is already consumed. A leading '@' stays in the name, so %@foo gives "@FOO". When no
// name follows, the sign itself is the token, which lets '%' serve as an operator.
int Lexer::LexVariable(int token, YYSTYPE* value) {
  int c = GetChar();
  token_.clear();
  if (c == '@') {
    ReadIdentifier(&token_);
    token_ = "@" + UpperName(token_);
  } else if (IsLetter(c) || c == '_') {
    PushBack(c);
    ReadIdentifier(&token_);
    token_ = UpperName(token_);
  } else {
    PushBack(c);
    return token == TOK_STRVARIABLE ? '$' : '%';
  }
  value->text = StrDup(token_.c_str());
  return token;
}

// A second '#' makes a one-line TOK_MESSAGE2. Otherwise following lines that start with '#', after
// blanks, join the same token: "#a" above "#b" gives "a\nb". The newline after the last line is
// consumed too and yields no TOK_NL.
int Lexer::LexMessage(YYSTYPE* value) {
  token_.clear();
  int c = GetChar();
  if (c == '#') {
    while ((c = GetChar()) != '\n' && c != 0) token_.push_back(static_cast<char>(c));
    if (c == 0) PushBack(c);
    value->text = StrDup(token_.c_str());
    return TOK_MESSAGE2;
  }
  PushBack(c);
  for (;;) {
    c = GetChar();
    if (c == 0) {
      PushBack(c);
      break;
    }
    if (c != '\n') {
      token_.push_back(static_cast<char>(c));
      continue;
    }
    SkipBlanks();
    int next = GetChar();
    if (next != '#') {
      PushBack(next);
      break;
    }
    token_.push_back('\n');
  }
  value->text = StrDup(token_.c_str());
  return TOK_MESSAGE;
}

int Lexer::LexWord(YYSTYPE* value) {
  token_.clear();
  ReadIdentifier(&token_);
  token_ = UpperName(token_);
  int after = GetChar();
  PushBack(after);
  // Tested before the keywords, so a keyword directly followed by '=' can name a parameter.
  if (after == '=') {
    value->text = StrDup(token_.c_str());
    return TOK_PARAMNAME;
  }
  int keyword = Keyword(token_);
  if (keyword == TOK_INCLUDE) {
    SkipBlanks();
    int q = GetChar();
    if (q != '"') Fail("INCLUDE: ファイル名の指定が正しくありません");
    PushBack(q);
    std::string name;
    ReadStringLiteral(&name);
    IncludePush(name);
    // The next call already reads the included text; the TOK_NL separates it from the statement
    // before.
    return TOK_NL;
  }
  if (keyword) return keyword;
  value->text = StrDup(token_.c_str());
  return TOK_IDENTIFIER;
}

bool Lexer::SkipBlockComment() {
  int depth = 1;
  while (depth > 0) {
    int c = GetChar();
    if (c == 0) return false;
    if (c == '"') {
      // A literal inside is skipped whole, so "*/" in it closes nothing.
      PushBack(c);
      ReadStringLiteral(nullptr);
      continue;
    }
    if (c == '/') {
      int d = GetChar();
      if (d != '*') {
        PushBack(d);
        continue;
      }
      ++depth;
      c = '*';  // the byte after this star is examined as after any star
    }
    if (c == '*') {
      int d = GetChar();
      if (d == '/') {
        --depth;
      } else {
        PushBack(d);
      }
    }
  }
  return true;
}

int Lexer::NextToken(YYSTYPE* value, YYLTYPE* location) {
  value->text = nullptr;
  for (;;) {
    SkipBlanks();
    location->first_line = location->last_line = line_;
    int c = GetChar();
    switch (c) {
      // The end of an included file counts as a line end and reading goes on in the includer; 0
      // ends the outermost text.
      case 0: return IncludePop() ? TOK_NL : 0;
      case '\n': {
        SkipBlanks();
        int d = GetChar();
        // The newline before a '{' is dropped, so a block may open on the line below its
        // statement. The location is taken again because the line has moved on.
        if (d == '{') {
          location->first_line = location->last_line = line_;
          return '{';
        }
        PushBack(d);
        return TOK_NL;
      }
      case '\\': {
        SkipBlanks();
        int d = GetChar();
        // A backslash at the end of a line swallows the newline and joins the two lines; before
        // anything else it is ignored.
        if (d != '\n') PushBack(d);
        continue;
      }
      case '/': {
        int d = GetChar();
        if (d == '=') return TOK_DIV_EQU;
        if (d != '*') {
          PushBack(d);
          return '/';
        }
        if (!SkipBlockComment()) return 0;
        continue;
      }
      case '"':
        PushBack(c);
        token_.clear();
        ReadStringLiteral(&token_);
        value->text = StrDup(token_.c_str());
        return TOK_STRINGS1;
      case '\'': return LexCharConstant(value);
      case '$': return LexVariable(TOK_STRVARIABLE, value);
      case '%': {
        int d = GetChar();
        if (d == '=') return TOK_MOD_EQU;
        PushBack(d);
        return LexVariable(TOK_NUMVARIABLE, value);
      }
      case '=':
      case ':':
      case '!':
      case '<':
      case '>':
      case '+':
      case '-':
      case '*': {
        int d = GetChar();
        if (d == '=') {
          switch (c) {
            case '=': return TOK_LEQU;
            case ':': return TOK_EQU;
            case '!': return TOK_NOT;
            case '<': return TOK_LLE;
            case '>': return TOK_LGE;
            case '+': return TOK_ADD_EQU;
            case '-': return TOK_SUB_EQU;
            default: return TOK_MUL_EQU;
          }
        }
        PushBack(d);
        return c;
      }
      // The tilde bypasses the keyword and '=' tests of LexWord, so ~WAIT is the plain identifier
      // WAIT.
      case '~':
        token_.clear();
        ReadIdentifier(&token_);
        value->text = StrDup(UpperName(token_).c_str());
        return TOK_IDENTIFIER;
      case '#': return LexMessage(value);
      default: break;
    }
    // Double-byte text is accepted only inside literals, character constants, messages and
    // comments, whose readers consume it before this point.
    if (platform::IsCp932LeadByte(c)) Fail(ScriptMessageText(kMsgDoubleByte));
    if (IsDigit(c)) return LexNumber(c, value);
    if (IsLetter(c) || c == '_' || c == '@') {
      PushBack(c);
      return LexWord(value);
    }
    return c;
  }
}

}  // namespace vesqua::script

// Lexer::Fail and failed includes throw, while LexError answers with a token; only the thrown kind
// is stored here, as an exception_ptr that keeps its type for the later raise.
int yylex(YYSTYPE* value, YYLTYPE* location, vesqua::script::TextScript* script) {
  try {
    return script->GetLexer().NextToken(value, location);
  } catch (...) {
    // The parser ends on the undefined token; the error is raised after it.
    script->SetParseError(std::current_exception());
    value->text = nullptr;
    return TOK_YYUNDEF;
  }
}
