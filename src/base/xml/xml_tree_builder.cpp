// XmlTreeBuilder: the tree-building callbacks.
#include "base/xml/xml_tree_builder.h"

#include "platform/text_codec.h"

namespace vesqua::base {
namespace {

bool IsDeclaration(const std::string& raw) {
  return raw.compare(0, 5, "<?xml") == 0 && raw.size() > 5 &&
         (raw[5] == ' ' || raw[5] == '\t' || raw[5] == '\n' || raw[5] == '?');
}

}  // namespace

const XmlCallbacks& XmlTreeBuilder::Callbacks() {
  static constexpr XmlCallbacks kCallbacks = {OnNothing, OnText, OnStartElement, OnEndElement,
                                              OnOther};
  return kCallbacks;
}

std::unique_ptr<XmlNode> XmlTreeBuilder::TakeRoot() {
  open_.clear();
  return std::move(root_);
}

bool XmlTreeBuilder::OnText(XmlReader&, void* user, const std::string& text) {
  auto* self = static_cast<XmlTreeBuilder*>(user);
  if (self->open_.empty()) return true;
  auto node = std::make_unique<XmlNode>(XmlNode::kText, std::string());
  node->text = text;
  self->open_.back()->children.push_back(std::move(node));
  return true;
}

bool XmlTreeBuilder::OnOther(XmlReader&, void* user, const std::string& raw) {
  auto* self = static_cast<XmlTreeBuilder*>(user);
  // Line ends as LF only: writing turns each into CR LF again. A CR that
  // the reader took as a double-byte character's trail byte stays.
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (platform::IsCp932LeadByte(static_cast<unsigned char>(raw[i])) && i + 1 < raw.size()) {
      text += raw[i++];
      text += raw[i];
    } else if (raw[i] != '\r') {
      text += raw[i];
    }
  }
  if (!self->open_.empty()) {
    auto node = std::make_unique<XmlNode>(XmlNode::kMarkup, std::string());
    node->text = std::move(text);
    self->open_.back()->children.push_back(std::move(node));
  } else if (self->root_) {
    self->epilog_.push_back(std::move(text));
  } else if (!IsDeclaration(text)) {  // the declaration is written anew
    self->prolog_.push_back(std::move(text));
  }
  return true;
}

bool XmlTreeBuilder::OnStartElement(XmlReader&, void* user, const std::string& name,
                                    const XmlAttributes& attributes) {
  auto* self = static_cast<XmlTreeBuilder*>(user);
  auto node = std::make_unique<XmlNode>(XmlNode::kElement, name);
  node->attributes = attributes;
  XmlNode* raw = node.get();
  if (self->open_.empty()) {
    self->root_ = std::move(node);  // frees a root an earlier element made
    // What came after that root now lies before this one.
    self->prolog_.insert(self->prolog_.end(), self->epilog_.begin(), self->epilog_.end());
    self->epilog_.clear();
  } else {
    self->open_.back()->children.push_back(std::move(node));
  }
  self->open_.push_back(raw);
  return true;
}

bool XmlTreeBuilder::OnEndElement(XmlReader&, void* user, const std::string&) {
  auto* self = static_cast<XmlTreeBuilder*>(user);
  if (!self->open_.empty()) self->open_.pop_back();
  return true;
}

}  // namespace vesqua::base
