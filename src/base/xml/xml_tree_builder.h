// Builds an XmlNode tree from the XML reader's callbacks.
#pragma once

#include <memory>
#include <vector>

#include "base/xml/xml_node.h"
#include "base/xml/xml_reader.h"

namespace vesqua::base {

class XmlTreeBuilder {
 public:
  // The callback table; the user data must be the builder. Every callback
  // answers true. An element started with nothing open becomes the root
  // (replacing and freeing an earlier root); text outside every element is
  // dropped; an end tag closes the innermost open element whatever its name,
  // and is ignored when nothing is open.
  static const XmlCallbacks& Callbacks();

  // The tree built so far (null when no element was started); owned by the
  // builder until taken.
  XmlNode* Root() const { return root_.get(); }
  // Hands over the tree; the builder is empty afterwards.
  std::unique_ptr<XmlNode> TakeRoot();

 private:
  static bool OnNothing(XmlReader&, void*) { return true; }
  static bool OnOther(XmlReader&, void*, const std::string&) { return true; }
  static bool OnText(XmlReader&, void* user, const std::string& text);
  static bool OnStartElement(XmlReader&, void* user, const std::string& name,
                             const XmlAttributes& attributes);
  static bool OnEndElement(XmlReader&, void* user, const std::string& name);

  std::unique_ptr<XmlNode> root_;
  std::vector<XmlNode*> open_;  // innermost last
};

}  // namespace vesqua::base
