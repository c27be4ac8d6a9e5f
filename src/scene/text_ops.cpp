// The text operation array and the measuring of compiled lines.
#include "scene/text_ops.h"

#include <cstring>

#include "script/context.h"
#include "script/text_script.h"

namespace vesqua::scene {

// Stores compiled message markup as a flat array of tagged operations and walks it to measure or
// cut lines, stopping at the end operation. The const walkers do the work and the mutable
// overloads wrap them. Variable lookup chooses between globals and interpreter locals by the
// name's first character.
TextOpArray::TextOpArray() : ops_(new TextOp[kTextOpCapacity]) {}

TextOpArray::~TextOpArray() = default;

void TextOpArray::Clear() {
  names_.clear();
  ops_[0] = TextOp{};
}

const char* TextOpArray::KeepName(std::string_view name) {
  auto copy = std::make_unique<char[]>(name.size() + 1);
  std::memcpy(copy.get(), name.data(), name.size());
  copy[name.size()] = '\0';
  // Growing the vector moves only the owning pointers, not the character buffers, so addresses
  // handed out earlier stay valid.
  names_.push_back(std::move(copy));
  return names_.back().get();
}

const TextOp* TextOpsWidth(const TextOp* op, int32_t* width) {
  for (; op->tag != kTextOpEnd; ++op) {
    if (op->tag != kTextOpChar) continue;
    if (op->value == 10) return op + 1;
    *width += op->value < 256 ? 1 : 2;
  }
  return op;
}

TextOp* TextOpsWidth(TextOp* op, int32_t* width) {
  return const_cast<TextOp*>(TextOpsWidth(static_cast<const TextOp*>(op), width));
}

const TextOp* TextOpsCutAt(const TextOp* op, int32_t width) {
  int64_t used = 0;
  for (; op->tag != kTextOpEnd; ++op) {
    if (op->tag != kTextOpChar) continue;
    used += op->value < 256 ? 1 : 2;
    // With width 3, a one-unit, a two-unit and a one-unit character bring `used` to 1, 3 and 4, so
    // the third is returned.
    if (used > width) return op;
  }
  return op;
}

TextOp* TextOpsCutAt(TextOp* op, int32_t width) {
  return const_cast<TextOp*>(TextOpsCutAt(static_cast<const TextOp*>(op), width));
}

script::VarEntry* LookupScriptVariable(script::TextScript* script, uint16_t kind,
                                       std::string_view name) {
  if (!name.empty() && name[0] == '@') return script::Context().globals.Find(kind, name);
  return script ? script->Locals().Find(kind, name) : nullptr;
}

}  // namespace vesqua::scene
