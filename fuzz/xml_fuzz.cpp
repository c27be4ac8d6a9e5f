// Fuzz target: XML texts of any bytes through the reader and tree builder;
// whatever parses must write out as text that parses again, and one round
// trip must reach a fixed point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/xml/xml_document.h"
#include "base/xml/xml_reader.h"

using namespace vesqua::base;

namespace {

bool Reparse(const std::string& text, XmlDocument& doc) {
  XmlTextReader source(text);
  return doc.Parse(source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> copy(new char[size ? size : 1]);
  std::memcpy(copy.get(), data, size);
  std::string_view text(copy.get(), size);

  // The untrimmed reader, with no callbacks, must end either way.
  {
    XmlTextReader source(text);
    XmlReader reader(source);
    XmlCallbacks none = {};
    int code = XmlParse(reader, none, nullptr, 0);
    if (code != kXmlWellFormed && code != kXmlSyntaxError) std::abort();
  }

  XmlDocument doc;
  XmlTextReader source(text);
  if (!doc.Parse(source) || !doc.Root()) return 0;
  doc.GetInt("Vesqua", "FullScreen", 0);
  doc.GetString("Vesqua", "Options", nullptr);
  std::string first = doc.SaveText();
  if (first.size() > (4u << 20)) return 0;  // deep trees indent quadratically
  XmlDocument second;
  if (!Reparse(first, second)) std::abort();
  XmlDocument third;
  if (!Reparse(second.SaveText(), third)) std::abort();
  if (third.SaveText() != second.SaveText()) std::abort();
  second.SetInt("Vesqua", "MainVolume", -1);
  if (second.GetInt("Vesqua", "MainVolume", 0) != -1) std::abort();
  return 0;
}
