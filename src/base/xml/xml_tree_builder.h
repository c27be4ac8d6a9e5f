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
  // dropped; comments and processing instructions become markup nodes, or,
  // outside every element, markup before or after the root (the XML
  // declaration excepted); an end tag closes the innermost open element
  // whatever its name, and is ignored when nothing is open.
  static const XmlCallbacks& Callbacks();

  // The tree built so far (null when no element was started); owned by the
  // builder until taken.
  XmlNode* Root() const { return root_.get(); }
  // Hands over the tree; the builder is empty afterwards.
  std::unique_ptr<XmlNode> TakeRoot();
  // Markup outside every element, before and after the root, in file order.
  std::vector<std::string> TakeProlog() { return std::move(prolog_); }
  std::vector<std::string> TakeEpilog() { return std::move(epilog_); }

 private:
  static bool OnNothing(XmlReader&, void*) { return true; }
  static bool OnOther(XmlReader&, void* user, const std::string& raw);
  static bool OnText(XmlReader&, void* user, const std::string& text);
  static bool OnStartElement(XmlReader&, void* user, const std::string& name,
                             const XmlAttributes& attributes);
  static bool OnEndElement(XmlReader&, void* user, const std::string& name);

  std::unique_ptr<XmlNode> root_;
  std::vector<XmlNode*> open_;  // innermost last
  std::vector<std::string> prolog_;
  std::vector<std::string> epilog_;
};

}  // namespace vesqua::base
