// XmlNode: child and attribute lookups and freeing a subtree.
#include "base/xml/xml_node.h"

namespace vesqua::base {

XmlNode::~XmlNode() {
  // Descendants are moved onto a work list, so each node is destroyed with
  // no children of its own and nothing recurses.
  std::vector<std::unique_ptr<XmlNode>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<XmlNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children) pending.push_back(std::move(child));
    node->children.clear();
  }
}

XmlNode* XmlNode::FindChild(std::string_view child_name) const {
  for (const auto& child : children) {
    if (child->name == child_name) return child.get();
  }
  return nullptr;
}

XmlAttribute* XmlNode::FindAttribute(std::string_view attribute_name) {
  for (XmlAttribute& a : attributes) {
    if (a.name == attribute_name) return &a;
  }
  return nullptr;
}

const XmlAttribute* XmlNode::FindAttribute(std::string_view attribute_name) const {
  return const_cast<XmlNode*>(this)->FindAttribute(attribute_name);
}

}  // namespace vesqua::base
