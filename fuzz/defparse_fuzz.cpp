// Fuzz target: definition-file texts of any bytes, parsed from a buffer of
// exactly their size, then every element walked and looked up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/defparse/def_parse.h"
#include "base/exception_handle.h"

using vesqua::base::DEFELEM;

namespace {

// Visits every element without recursion and exercises the lookups.
void Walk(const DEFELEM& root) {
  std::vector<const DEFELEM*> pending{&root};
  while (!pending.empty()) {
    const DEFELEM* e = pending.back();
    pending.pop_back();
    int count = e->GetCount();
    try {
      e->GetArray(count);  // always out of range
      std::abort();
    } catch (const vesqua::base::ExceptionHandle&) {
    }
    for (const DEFELEM* c = e->FirstChild(); c; c = e->NextChild(c)) {
      if (c->Name() && e->FindName(c->Name()) == nullptr) std::abort();
      pending.push_back(c);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text(new char[size ? size : 1]);
  std::memcpy(text.get(), data, size);
  vesqua::base::DefParse parser;
  parser.Parse(std::string_view(text.get(), size));
  Walk(parser.Sections());
  for (const DEFELEM* s = parser.Sections().FirstChild(); s; s = parser.Sections().NextChild(s)) {
    if (parser.GetSection(s->Text().c_str()) == nullptr) std::abort();
  }
  return 0;
}
