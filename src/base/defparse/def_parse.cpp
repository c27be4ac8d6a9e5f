// DefParse: the character reader and the section, block and value grammar of
// definition files.
#include "base/defparse/def_parse.h"

#include <cstdint>

#include "base/exception_handle.h"
#include "platform/text_codec.h"

namespace vesqua::base {
namespace {

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
bool IsAsciiLetter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsQuote(int c) {
  return c == '"' || c == '\'';
}

}  // namespace

int DefParse::Parse(const char* text) {
  return Parse(std::string_view(text ? text : ""));
}

int DefParse::Parse(std::string_view text) {
  text_ = text;
  pos_ = 0;
  pushed_ = 0;
  for (;;) {
    SkipBlanks();
    int c = GetChar();
    if (c == 0 || c == '%') break;
    if (c == '[') ParseSection();
  }
  text_ = std::string_view();
  return 1;
}

DEFELEM* DefParse::GetSection(const char* name) const {
  std::string_view wanted = name ? name : "";
  for (DEFELEM* s = sections_.FirstChild(); s; s = sections_.NextChild(s)) {
    if (DEFELEM::SameName(s->text_, wanted)) return s;
  }
  VESQUA_THROW("DefParse::GetSection - Illegal Section %s -", name ? name : "");
}

void DefParse::Clear() {
  sections_.FreeChildren();
}

int DefParse::GetChar() {
  if (pushed_) {
    int c = pushed_;
    pushed_ = 0;
    return c;
  }
  if (pos_ >= text_.size() || text_[pos_] == '\0') return 0;
  int c = static_cast<unsigned char>(text_[pos_++]);
  // A double-byte character is one character, so its trail byte (which may
  // look like ']', '}' or '[') is never taken for punctuation.
  if (platform::IsCp932LeadByte(c) && pos_ < text_.size() && text_[pos_] != '\0') {
    c = c << 8 | static_cast<unsigned char>(text_[pos_++]);
  }
  return c;
}

void DefParse::SkipBlanks() {
  for (;;) {
    int c = GetChar();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',') continue;
    if (c == ';') {
      while (c != '\n' && c != 0) c = GetChar();
      continue;
    }
    UngetChar(c);
    return;
  }
}

void DefParse::AppendChar(std::string& text, int c) {
  if (c >= 0x100) text += static_cast<char>(c >> 8);
  text += static_cast<char>(c);
}

void DefParse::ParseSection() {
  SkipBlanks();
  auto* section = new DEFELEM(DEFELEM::kSection, std::string());
  for (int c = GetChar(); c != 0; c = GetChar()) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',') break;
    AppendChar(section->text_, c);
  }
  sections_.Append(section);
  // Open blocks are kept on a list rather than the call stack, so nesting
  // depth is bounded only by the text.
  std::vector<DEFELEM*> open{section};
  while (!open.empty()) {
    SkipBlanks();
    int c = GetChar();
    if (c == 0) return;  // the end of the text closes whatever is open
    DEFELEM* top = open.back();
    if (c == (top == section ? ']' : '}')) {
      open.pop_back();
      continue;
    }
    ParseElement(c, top, open);
  }
}

void DefParse::ParseElement(int c, DEFELEM* parent, std::vector<DEFELEM*>& open) {
  std::string name;
  if (IsAsciiLetter(c)) {
    name = ReadName(c);
    SkipBlanks();
    c = GetChar();
    if (c == '=') {
      SkipBlanks();
      c = GetChar();
    }
  }
  if (IsQuote(c)) {
    auto* e = new DEFELEM(DEFELEM::kString, std::move(name));
    e->text_ = ReadString(c);
    parent->Append(e);
  } else if (IsDigit(c) || c == '-') {
    auto* e = new DEFELEM(DEFELEM::kInteger, std::move(name));
    e->value_ = ReadInteger(c);
    parent->Append(e);
  } else if (c == '{') {
    auto* e = new DEFELEM(DEFELEM::kBlock, std::move(name));
    parent->Append(e);
    open.push_back(e);
  }
  // Anything else drops the element; its character has been consumed.
}

std::string DefParse::ReadName(int first) {
  std::string name;
  int c = first;
  while (IsAsciiLetter(c) || IsDigit(c) || c == '-' || c == '_') {
    name += static_cast<char>(c);
    c = GetChar();
  }
  UngetChar(c);
  return name;
}

std::string DefParse::ReadString(int quote) {
  std::string text;
  for (;;) {
    for (int c = GetChar(); c != quote; c = GetChar()) {
      if (c == 0) return text;
      AppendChar(text, c);
    }
    // A '+' and another piece in the same quotes continue the string.
    SkipBlanks();
    int c = GetChar();
    if (c != '+') {
      UngetChar(c);
      return text;
    }
    SkipBlanks();
    c = GetChar();
    if (c != quote) {
      UngetChar(c);  // the '+' is dropped
      return text;
    }
  }
}

int32_t DefParse::ReadInteger(int first) {
  bool negative = first == '-';
  int c = negative ? GetChar() : first;
  // Accumulated on uint32_t: more digits than fit wrap modulo 2^32, as the
  // 32-bit accumulation always did, and never overflow a signed value.
  uint32_t value = 0;
  while (IsDigit(c)) {
    value = value * 10u + static_cast<uint32_t>(c - '0');
    c = GetChar();
  }
  UngetChar(c);
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace vesqua::base
