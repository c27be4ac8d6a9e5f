// Fuzzes the message markup compiler: the input is the text, then the
// values of the string variables A, B, @G and the numeric variable N,
// separated by NUL bytes. Every text must end inside the operation array or
// fail with the missing-variable error, whatever the variables refer to.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "scene/text_ops.h"
#include "script/context.h"
#include "script/script_command.h"
#include "script/script_error.h"
#include "script/text_script.h"

using namespace vesqua;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view parts[5];
  for (int i = 0; i < 5 && !input.empty(); ++i) {
    const size_t cut = input.find('\0');
    parts[i] = input.substr(0, cut);
    input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  }
  script::Context().Reset();
  script::TextScript script;
  script::ScriptCommand record(&script, 1);
  const char* names[] = {"A", "B", "@G"};
  for (int i = 0; i < 3; ++i) {
    if (!parts[i + 1].empty())
      record.SetStringVariable(names[i], std::string(parts[i + 1]).c_str());
  }
  if (!parts[4].empty()) record.SetIntVariable("N", static_cast<int32_t>(parts[4].size() * 977));

  scene::TextOpArray ops;
  try {
    const scene::TextOp* end = scene::CompileMessageText(&record, &ops, parts[0]);
    const ptrdiff_t n = end - ops.Ops();
    if (n < 1 || n > scene::kTextOpCapacity || end[-1].tag != scene::kTextOpEnd) std::abort();
    for (const scene::TextOp* op = ops.Ops(); op + 1 < end; ++op) {
      if (op->tag == scene::kTextOpEnd || op->tag > scene::kTextOpOutline) std::abort();
      if (op->tag == scene::kTextOpVoice && std::strlen(op->VoiceName()) > 127) std::abort();
    }
  } catch (const script::ScriptError2& e) {
    if (e.message.compare(0, 5, "0004:") != 0 || ops[0].tag != scene::kTextOpEnd) std::abort();
  }
  script::Context().Reset();
  return 0;
}
