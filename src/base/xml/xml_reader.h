// The engine's own event-driven XML reader: elements with attributes, text,
// comments, processing instructions, CDATA sections and a DOCTYPE internal
// subset of ENTITY declarations, over CP932 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/xml/xml_char_source.h"

namespace vesqua::base {

struct XmlAttribute {
  std::string name;
  std::string value;
};
using XmlAttributes = std::vector<XmlAttribute>;

class XmlReader;

// The parser's callbacks. Each answers true to go on or false to stop the
// parse; a null entry is skipped. Texts are CP932 and valid only during the
// call.
struct XmlCallbacks {
  bool (*start_document)(XmlReader& reader, void* user);
  // Character data: the trimmed lines of a text joined by LF, or a CDATA
  // section's text as it stands.
  bool (*text)(XmlReader& reader, void* user, const std::string& text);
  bool (*start_element)(XmlReader& reader, void* user, const std::string& name,
                        const XmlAttributes& attributes);
  bool (*end_element)(XmlReader& reader, void* user, const std::string& name);
  // A processing instruction or comment, raw from its '<' to its '>'.
  bool (*other)(XmlReader& reader, void* user, const std::string& raw);
};

// XmlParse options.
constexpr int kXmlTrimText = 1;  // trim every text line of blanks and drop empty lines

// XmlParse results.
constexpr int kXmlWellFormed = 0;
constexpr int kXmlStopped = 1;      // a callback answered false
constexpr int kXmlSyntaxError = 2;  // also when entities expand past the limit

// Most bytes that references to entities declared in a document may insert
// during one parse; beyond it the parse answers kXmlSyntaxError.
constexpr size_t kXmlMaxEntityExpansion = 64 * 1024;

// The parser's state over one character source.
class XmlReader {
 public:
  // The source is borrowed and must outlive the reader.
  explicit XmlReader(XmlCharSource& source) : source_(source) {}
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // The entities known so far (name, value), in definition order: the five
  // predefined ones, then those of the internal subset.
  const std::vector<std::pair<std::string, std::string>>& Entities() const { return entities_; }

 private:
  friend int XmlParse(XmlReader& reader, const XmlCallbacks& callbacks, void* user, int options);
  int Parse(const XmlCallbacks& callbacks, void* user, int options);

  uint32_t RawChar();
  uint32_t GetChar();
  void UngetChar(uint32_t c) { pushed_ = c; }
  void SkipBlanks();
  std::string ReadName();

  void EndLine(bool line_end);
  int ParseTag();
  int ParseRaw(std::string raw);
  int ParseCData();
  int ParseDoctype();
  int ParseEntityDeclaration();
  int ParseEndTag();
  int ParseStartTag();
  int ReadValue(uint32_t quote, std::string& value);
  int ReadReference(std::string& out);

  bool CallText(const std::string& text);
  bool CallStart(const std::string& name, const XmlAttributes& attributes);
  bool CallEnd(const std::string& name);
  bool CallOther(const std::string& raw);

  XmlCharSource& source_;
  uint32_t pushed_ = 0;  // 0 = none
  std::vector<std::pair<std::string, std::string>> entities_;

  // One parse's state.
  const XmlCallbacks* callbacks_ = nullptr;
  void* user_ = nullptr;
  bool trim_ = false;
  bool raw_held_ = false;  // a character read past a CR waits in raw_char_
  uint32_t raw_char_ = 0;
  int depth_ = 0;
  bool started_ = false;  // an element has been started
  size_t expanded_ = 0;   // bytes inserted by declared entities
  std::string line_;      // the current line of text
  std::string pending_;   // the text gathered since the last tag
};

// Parses the whole input: kXmlWellFormed when it ends with no element open,
// kXmlStopped when a callback stopped it, kXmlSyntaxError on malformed
// input (no message; the caller decides). Text after the last '>' is
// dropped.
int XmlParse(XmlReader& reader, const XmlCallbacks& callbacks, void* user, int options);

}  // namespace vesqua::base
