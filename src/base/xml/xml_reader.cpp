// XmlReader: character reading, the content and tag states, entities and
// the internal subset.
#include "base/xml/xml_reader.h"

#include "platform/text_codec.h"

namespace vesqua::base {
namespace {

constexpr int kGoOn = -1;          // a step finished; the parse continues
constexpr size_t kPredefined = 5;  // lt, gt, amp, quot, apos

bool IsBlank(uint32_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsQuote(uint32_t c) {
  return c == '"' || c == '\'';
}
bool IsNameChar(uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || c >= 0x100;
}

void AppendChar(std::string& text, uint32_t c) {
  if (c >= 0x100) text += static_cast<char>(c >> 8);
  text += static_cast<char>(c);
}

// Trims space, tab and LF at both ends, character by character: a byte pair
// is one character even when its second byte looks like a blank.
std::string Trimmed(const std::string& line) {
  size_t begin = std::string::npos;
  size_t end = 0;
  for (size_t i = 0; i < line.size();) {
    size_t n = platform::Cp932CharLength(line, i);
    if (n == 2 || (line[i] != ' ' && line[i] != '\t' && line[i] != '\n')) {
      if (begin == std::string::npos) begin = i;
      end = i + n;
    }
    i += n;
  }
  return begin == std::string::npos ? std::string() : line.substr(begin, end - begin);
}

}  // namespace

int XmlParse(XmlReader& reader, const XmlCallbacks& callbacks, void* user, int options) {
  return reader.Parse(callbacks, user, options);
}

uint32_t XmlReader::RawChar() {
  if (raw_held_) {
    raw_held_ = false;
    return raw_char_;
  }
  return source_.GetChar();
}

uint32_t XmlReader::GetChar() {
  if (pushed_) {
    uint32_t c = pushed_;
    pushed_ = 0;
    return c;
  }
  uint32_t c = RawChar();
  if (c != '\r') return c;
  uint32_t next = RawChar();
  if (next == '\n') return '\n';
  raw_char_ = next;
  raw_held_ = true;
  return c;
}

void XmlReader::SkipBlanks() {
  uint32_t c = GetChar();
  while (IsBlank(c)) c = GetChar();
  UngetChar(c);
}

std::string XmlReader::ReadName() {
  std::string name;
  uint32_t c = GetChar();
  while (IsNameChar(c)) {
    AppendChar(name, c);
    c = GetChar();
  }
  UngetChar(c);
  return name;
}

bool XmlReader::CallText(const std::string& text) {
  return !callbacks_->text || callbacks_->text(*this, user_, text);
}
bool XmlReader::CallStart(const std::string& name, const XmlAttributes& attributes) {
  started_ = true;
  return !callbacks_->start_element || callbacks_->start_element(*this, user_, name, attributes);
}
bool XmlReader::CallEnd(const std::string& name) {
  return !callbacks_->end_element || callbacks_->end_element(*this, user_, name);
}
bool XmlReader::CallOther(const std::string& raw) {
  return !callbacks_->other || callbacks_->other(*this, user_, raw);
}

int XmlReader::Parse(const XmlCallbacks& callbacks, void* user, int options) {
  callbacks_ = &callbacks;
  user_ = user;
  trim_ = (options & kXmlTrimText) != 0;
  pushed_ = 0;
  raw_held_ = false;
  depth_ = 0;
  started_ = false;
  expanded_ = 0;
  line_.clear();
  pending_.clear();
  entities_ = {{"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};

  if (callbacks.start_document && !callbacks.start_document(*this, user)) return kXmlStopped;
  for (;;) {
    uint32_t c = GetChar();
    int step = kGoOn;
    if (c == 0) {
      return depth_ == 0 ? kXmlWellFormed : kXmlSyntaxError;
    } else if (c == '&') {
      step = ReadReference(line_);
    } else if (c == '\n') {
      EndLine(true);
    } else if (c == '<') {
      EndLine(false);
      // Text before the first element is dropped.
      if (started_ && !pending_.empty() && !CallText(pending_)) return kXmlStopped;
      pending_.clear();
      ++depth_;
      step = ParseTag();
    } else {
      AppendChar(line_, c);
    }
    if (step != kGoOn) return step;
  }
}

void XmlReader::EndLine(bool line_end) {
  if (trim_) {
    std::string line = Trimmed(line_);
    if (!line.empty()) {
      if (!pending_.empty()) pending_ += '\n';
      pending_ += line;
    }
  } else {
    pending_ += line_;
    if (line_end) pending_ += '\n';
  }
  line_.clear();
}

int XmlReader::ParseTag() {
  uint32_t c = GetChar();
  if (c == '?') return ParseRaw("<?");
  if (c == '/') return ParseEndTag();
  if (c != '!') {
    UngetChar(c);
    return ParseStartTag();
  }
  c = GetChar();
  if (c == '-') return ParseRaw("<!-");
  if (c == '[') return ParseCData();
  UngetChar(c);
  if (ReadName() == "DOCTYPE") return ParseDoctype();
  return kXmlSyntaxError;  // no other declaration is supported
}

// A processing instruction or comment: everything up to the first '>'.
int XmlReader::ParseRaw(std::string raw) {
  for (;;) {
    uint32_t c = GetChar();
    if (c == 0) return kXmlSyntaxError;
    AppendChar(raw, c);
    if (c == '>') break;
  }
  if (!CallOther(raw)) return kXmlStopped;
  --depth_;
  return kGoOn;
}

int XmlReader::ParseCData() {
  if (ReadName() != "CDATA" || GetChar() != '[') return kXmlSyntaxError;
  std::string text;
  int brackets = 0;  // ']' read in a row from the input itself
  for (;;) {
    uint32_t c = GetChar();
    if (c == 0) return kXmlSyntaxError;
    if (c == '>' && brackets >= 2) break;
    if (c == '&') {
      int step = ReadReference(text);
      if (step != kGoOn) return step;
      brackets = 0;
      continue;
    }
    brackets = c == ']' ? brackets + 1 : 0;
    AppendChar(text, c);
  }
  text.resize(text.size() - 2);
  if (!CallText(text)) return kXmlStopped;
  --depth_;
  return kGoOn;
}

int XmlReader::ParseDoctype() {
  SkipBlanks();
  if (ReadName().empty()) return kXmlSyntaxError;
  SkipBlanks();
  if (GetChar() != '[') return kXmlSyntaxError;  // only an internal subset is supported
  for (;;) {
    SkipBlanks();
    uint32_t c = GetChar();
    if (c == ']') {
      SkipBlanks();
      if (GetChar() != '>') return kXmlSyntaxError;
      --depth_;
      return kGoOn;
    }
    if (c != '<' || GetChar() != '!') return kXmlSyntaxError;
    c = GetChar();
    if (c == '-') {
      // A comment, skipped up to its '>'.
      do {
        c = GetChar();
        if (c == 0) return kXmlSyntaxError;
      } while (c != '>');
      continue;
    }
    UngetChar(c);
    int step = ParseEntityDeclaration();
    if (step != kGoOn) return step;
  }
}

int XmlReader::ParseEntityDeclaration() {
  if (ReadName() != "ENTITY") return kXmlSyntaxError;
  SkipBlanks();
  std::string name = ReadName();
  if (name.empty()) return kXmlSyntaxError;
  SkipBlanks();
  uint32_t quote = GetChar();
  if (!IsQuote(quote)) return kXmlSyntaxError;
  std::string value;
  int step = ReadValue(quote, value);
  if (step != kGoOn) return step;
  SkipBlanks();
  if (GetChar() != '>') return kXmlSyntaxError;
  for (const auto& entity : entities_) {
    if (entity.first == name) return kGoOn;  // the first definition stays
  }
  entities_.emplace_back(std::move(name), std::move(value));
  return kGoOn;
}

int XmlReader::ParseEndTag() {
  SkipBlanks();
  std::string name = ReadName();
  if (name.empty() || GetChar() != '>') return kXmlSyntaxError;
  if (!CallEnd(name)) return kXmlStopped;
  // A stray end tag leaves nothing open rather than a negative count, which
  // a later start tag would turn into "no element open".
  depth_ = depth_ >= 2 ? depth_ - 2 : 0;
  return kGoOn;
}

int XmlReader::ParseStartTag() {
  SkipBlanks();
  std::string name = ReadName();
  if (name.empty()) return kXmlSyntaxError;
  XmlAttributes attributes;
  for (;;) {
    SkipBlanks();
    uint32_t c = GetChar();
    if (c == '>') return CallStart(name, attributes) ? kGoOn : kXmlStopped;
    if (c == '/') {
      if (GetChar() != '>') return kXmlSyntaxError;
      if (!CallStart(name, attributes) || !CallEnd(name)) return kXmlStopped;
      --depth_;
      return kGoOn;
    }
    if (!IsNameChar(c)) return kXmlSyntaxError;
    UngetChar(c);
    XmlAttribute attribute;
    attribute.name = ReadName();
    SkipBlanks();
    if (GetChar() != '=') return kXmlSyntaxError;
    SkipBlanks();
    uint32_t quote = GetChar();
    if (!IsQuote(quote)) return kXmlSyntaxError;
    int step = ReadValue(quote, attribute.value);
    if (step != kGoOn) return step;
    attributes.push_back(std::move(attribute));
  }
}

// An attribute or entity value up to the closing quote. A line end, tab or
// the end of the input ends it early, so values stay on one line (the rest
// of the tag then fails to parse).
int XmlReader::ReadValue(uint32_t quote, std::string& value) {
  for (;;) {
    uint32_t c = GetChar();
    if (c == quote || c == 0 || c == '\n' || c == '\r' || c == '\t') return kGoOn;
    if (c == '&') {
      int step = ReadReference(value);
      if (step != kGoOn) return step;
    } else {
      AppendChar(value, c);
    }
  }
}

// After '&': the name up to ';', replaced by the entity's value or by "?"
// when no entity has that name.
int XmlReader::ReadReference(std::string& out) {
  std::string name;
  for (uint32_t c = GetChar(); c != ';'; c = GetChar()) {
    if (c == 0) return kXmlSyntaxError;
    AppendChar(name, c);
  }
  for (size_t i = 0; i < entities_.size(); ++i) {
    if (entities_[i].first != name) continue;
    const std::string& value = entities_[i].second;
    if (i >= kPredefined) {
      // Declared entities may nest references to earlier ones, so their
      // expansion is bounded, not their count.
      expanded_ += value.size();
      if (expanded_ > kXmlMaxEntityExpansion) return kXmlSyntaxError;
    }
    out += value;
    return kGoOn;
  }
  out += '?';
  return kGoOn;
}

}  // namespace vesqua::base
