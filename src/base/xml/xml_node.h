// A node of the XML tree: an element with its attributes and children, a
// piece of text, or a comment or processing instruction kept as written.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/xml/xml_reader.h"

namespace vesqua::base {

struct XmlNode {
  static constexpr int kElement = 0;
  static constexpr int kText = 1;
  static constexpr int kMarkup = 2;  // `text` holds it raw, from '<' to '>'

  XmlNode(int node_kind, std::string node_name) : kind(node_kind), name(std::move(node_name)) {}
  // Destroys the children (iteratively, so deep trees cannot exhaust the
  // stack).
  ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  // The first child whose name equals `name` exactly (CP932 bytes, so
  // double-byte characters compare whole); null when none.
  XmlNode* FindChild(std::string_view child_name) const;
  // The first attribute with that name; null when none.
  XmlAttribute* FindAttribute(std::string_view attribute_name);
  const XmlAttribute* FindAttribute(std::string_view attribute_name) const;

  int kind;
  std::string name;  // empty for text and markup
  XmlAttributes attributes;
  std::vector<std::unique_ptr<XmlNode>> children;  // owned, in file order
  std::string text;                                // a text's content, markup's raw form
};

}  // namespace vesqua::base
