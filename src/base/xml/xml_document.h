// The settings document: an XML file of root, section and key elements whose
// `value` attributes hold the settings, read with defaults and written back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/xml/xml_char_source.h"
#include "base/xml/xml_node.h"

namespace vesqua::base {

class XmlDocument {
 public:
  XmlDocument() = default;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Reads an XML file (engine path). False when it cannot be opened or does
  // not parse to the end; the document then keeps what it held. On success
  // the file's tree replaces the old one (a file without elements leaves the
  // document empty).
  bool Load(const char* file_name);
  // Load's parse over any source (trimmed text), with the same outcome.
  bool Parse(XmlCharSource& source);

  // Writes the document to a temporary file beside `file_name` and renames
  // it over the file only when every write and the close succeeded. False
  // for an empty document or any failure, which leaves the old file.
  bool Save(const char* file_name) const;
  // The bytes Save writes: the XML declaration, the comments and processing
  // instructions that stood before the root, the tree with two blanks per
  // level (its comments as they were written), those after the root, every
  // line ending in CR LF; empty for an empty document.
  std::string SaveText() const;

  // The leading decimal number of root / section / key's `value` attribute
  // (blanks skipped, optional sign, no digits give 0, saturated to the
  // int32 range); `default_value` when the document is empty or anything on
  // the way is missing. Names are compared exactly.
  int32_t GetInt(const char* section, const char* key, int32_t default_value) const;
  // The same lookup answering the attribute's text, owned by the document
  // and valid until it changes; `default_value` when missing.
  const char* GetString(const char* section, const char* key, const char* default_value) const;
  // Sets root / section / key's `value` to the number in decimal, creating
  // whatever is missing as the last child (a root named "INI" only when the
  // document is empty). Always true.
  bool SetInt(const char* section, const char* key, int32_t value);

  // The tree; null for an empty document.
  const XmlNode* Root() const { return root_.get(); }

 private:
  const XmlAttribute* FindValue(const char* section, const char* key) const;

  std::unique_ptr<XmlNode> root_;
  std::vector<std::string> prolog_;  // markup before the root
  std::vector<std::string> epilog_;  // and after it
};

}  // namespace vesqua::base
