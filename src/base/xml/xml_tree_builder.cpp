// XmlTreeBuilder: the tree-building callbacks.
#include "base/xml/xml_tree_builder.h"

namespace vesqua::base {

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

bool XmlTreeBuilder::OnStartElement(XmlReader&, void* user, const std::string& name,
                                    const XmlAttributes& attributes) {
  auto* self = static_cast<XmlTreeBuilder*>(user);
  auto node = std::make_unique<XmlNode>(XmlNode::kElement, name);
  node->attributes = attributes;
  XmlNode* raw = node.get();
  if (self->open_.empty()) {
    self->root_ = std::move(node);  // frees a root an earlier element made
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
