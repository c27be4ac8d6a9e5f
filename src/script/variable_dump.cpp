// The "value.txt" variable dump.
#include "script/variable_dump.h"

#include "platform/host_file.h"
#include "script/context.h"

namespace vesqua::script {
namespace {

// The file is written as text: every line feed becomes CR LF.
void AppendText(std::string* out, std::string_view text) {
  for (char c : text) {
    // A CR already in the text is not recognised, so CR LF comes out as CR CR LF.
    if (c == '\n') out->push_back('\r');
    out->push_back(c);
  }
}

void AppendRecord(std::string* out, const VarEntry& r) {
  switch (r.kind) {
    case kVarInt:
      AppendText(out, "%" + r.name + "=" + std::to_string(r.value.integer) + "\n");
      break;
    case kVarString: AppendText(out, "$" + r.name + "=\"" + r.Text() + "\"\n"); break;
    case kVarIntArray:
      // An array of size 0 writes no line, so the dump does not show that it exists.
      for (int i = 0; i < r.count; ++i) {
        AppendText(out, "%" + r.name + "[" + std::to_string(i) +
                            "]=" + std::to_string(r.value.ints[i]) + "\n");
      }
      break;
    case kVarStringArray:
      for (int i = 0; i < r.count; ++i) {
        AppendText(out,
                   "$" + r.name + "[" + std::to_string(i) + "]=\"" + r.StringElement(i) + "\"\n");
      }
      break;
    default: break;  // associative arrays are not written
  }
}

}  // namespace

std::string FormatVariableDump(const VariableMap& map) {
  std::string out;
  // The map is keyed by hash, so the lines are not sorted by name.
  for (const auto& [hash, record] : map) AppendRecord(&out, *record);
  return out;
}

bool DumpGlobalVariables(const char* path) {
  // The whole text is built before the file is opened, so a failure while formatting does not
  // touch the file.
  std::string text = FormatVariableDump(Context().globals);
  platform::AtomicFileWriter writer;
  if (!writer.Open(path ? path : "")) return false;
  writer.Write(text.data(), text.size());
  // The result of Write is not looked at here; Commit's answer decides whether the dump succeeded.
  return writer.Commit();
}

}  // namespace vesqua::script
