// XmlDocument: loading through the tree builder, the lookups, SetInt and the
// safe write-back.
#include "base/xml/xml_document.h"

#include <climits>
#include <vector>

#include "base/xml/xml_reader.h"
#include "base/xml/xml_tree_builder.h"
#include "platform/host_file.h"
#include "platform/text_codec.h"

namespace vesqua::base {
namespace {

// Escapes the five markup characters; double-byte characters are copied
// whole, so a trail byte is never taken for one of them.
std::string Escaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t n = platform::Cp932CharLength(text, i);
    char c = text[i];
    if (n == 2) {
      out.append(text, i, 2);
    } else if (c == '"') {
      out += "&quot;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '\'') {
      out += "&apos;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
    i += n;
  }
  return out;
}

// A text node's line, or an element's opening tag ("/>" when it has no
// children), at `indent` blanks.
void WriteOpening(std::string& out, const XmlNode& node, size_t indent) {
  out.append(indent, ' ');
  if (node.kind != XmlNode::kElement) {
    out += node.kind == XmlNode::kText ? Escaped(node.text) : node.text;
    out += '\n';
    return;
  }
  out += '<';
  out += node.name;
  for (const XmlAttribute& a : node.attributes) {
    out += ' ';
    out += a.name;
    out += "=\"";
    out += Escaped(a.value);
    out += '"';
  }
  out += node.children.empty() ? "/>\n" : ">\n";
}

bool WritesChildren(const XmlNode& node) {
  return node.kind == XmlNode::kElement && !node.children.empty();
}

// The value's leading decimal number, as the C library reads one, but held
// to the int32 range instead of overflowing.
int32_t LeadingNumber(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

bool XmlDocument::Load(const char* file_name) {
  platform::File file = platform::File::Open(file_name ? file_name : "", platform::FileMode::kRead);
  if (!file.IsOpen()) return false;
  XmlFileReader source(file);
  return Parse(source);
}

bool XmlDocument::Parse(XmlCharSource& source) {
  XmlReader reader(source);
  XmlTreeBuilder builder;
  if (XmlParse(reader, XmlTreeBuilder::Callbacks(), &builder, kXmlTrimText) != kXmlWellFormed) {
    return false;  // the partial tree goes with the builder
  }
  prolog_ = builder.TakeProlog();
  epilog_ = builder.TakeEpilog();
  root_ = builder.TakeRoot();
  return true;
}

std::string XmlDocument::SaveText() const {
  if (!root_) return std::string();
  std::string out = "<?xml version=\"1.0\"?>\n";
  for (const std::string& markup : prolog_) out += markup + '\n';
  WriteOpening(out, *root_, 0);
  // Open elements are kept on a list, not the call stack, with the index of
  // the next child to write.
  struct Open {
    const XmlNode* node;
    size_t next;
  };
  std::vector<Open> open;
  if (WritesChildren(*root_)) open.push_back({root_.get(), 0});
  while (!open.empty()) {
    Open& top = open.back();
    size_t indent = 2 * open.size();
    if (top.next < top.node->children.size()) {
      const XmlNode& child = *top.node->children[top.next++];
      WriteOpening(out, child, indent);
      if (WritesChildren(child)) open.push_back({&child, 0});
      continue;
    }
    out.append(indent - 2, ' ');
    out += "</" + top.node->name + ">\n";
    open.pop_back();
  }
  for (const std::string& markup : epilog_) out += markup + '\n';
  // Text mode: every line end becomes CR LF. Byte pairs are stepped over, as
  // the reader takes a lead byte and whatever follows as one character.
  std::string text;
  text.reserve(out.size() + out.size() / 16);
  for (size_t i = 0; i < out.size();) {
    size_t n = platform::Cp932CharLength(out, i);
    if (n == 1 && out[i] == '\n') text += '\r';
    text.append(out, i, n);
    i += n;
  }
  return text;
}

bool XmlDocument::Save(const char* file_name) const {
  if (!root_) return false;
  std::string text = SaveText();
  platform::AtomicFileWriter writer;
  if (!writer.Open(file_name ? file_name : "")) return false;
  if (!writer.Write(text.data(), text.size())) return false;  // the writer drops its temp file
  return writer.Commit();
}

const XmlAttribute* XmlDocument::FindValue(const char* section, const char* key) const {
  if (!root_) return nullptr;
  const XmlNode* s = root_->FindChild(section ? section : "");
  const XmlNode* k = s ? s->FindChild(key ? key : "") : nullptr;
  return k ? k->FindAttribute("value") : nullptr;
}

int32_t XmlDocument::GetInt(const char* section, const char* key, int32_t default_value) const {
  const XmlAttribute* value = FindValue(section, key);
  return value ? LeadingNumber(value->value.c_str()) : default_value;
}

const char* XmlDocument::GetString(const char* section, const char* key,
                                   const char* default_value) const {
  const XmlAttribute* value = FindValue(section, key);
  return value ? value->value.c_str() : default_value;
}

bool XmlDocument::SetInt(const char* section, const char* key, int32_t value) {
  if (!root_) root_ = std::make_unique<XmlNode>(XmlNode::kElement, "INI");
  auto child = [](XmlNode* parent, const char* name) {
    XmlNode* found = parent->FindChild(name ? name : "");
    if (found) return found;
    parent->children.push_back(std::make_unique<XmlNode>(XmlNode::kElement, name ? name : ""));
    return parent->children.back().get();
  };
  XmlNode* k = child(child(root_.get(), section), key);
  XmlAttribute* attribute = k->FindAttribute("value");
  if (!attribute) {
    k->attributes.push_back({"value", std::string()});
    attribute = &k->attributes.back();
  }
  attribute->value = std::to_string(value);
  return true;
}

}  // namespace vesqua::base
