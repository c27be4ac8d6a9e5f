// Parameter getters of command records and the readers of CALL arguments.
#include "script/script_command.h"

namespace vesqua::script {
namespace {

// The single value of a parameter; null when absent or written as a list.
ExprNode* SingleValue(ParamEntry* entry) {
  return entry ? entry->value : nullptr;
}

// Items count from 0: for [a, b], index 1 gives b, while index 2 runs off the chain and gives
// null.
ExprNode* ListItem(ParamEntry* entry, int i) {
  if (!entry || i < 0) return nullptr;
  ExprNode* item = entry->list;
  while (item && i-- > 0) item = item->next;
  return item;
}

}  // namespace

// On false, `out` keeps its old value; GetParamIntDefault and GetParamStringDup build on this
// result.
bool ScriptCommand::GetParamInt(std::string_view name, int32_t* out) {
  ExprNode* value = SingleValue(FindParam(name));
  if (!value) return false;
  *out = EvalInt(value);
  return true;
}

bool ScriptCommand::GetParamString(std::string_view name, std::string* out) {
  ExprNode* value = SingleValue(FindParam(name));
  if (!value) return false;
  EvalString(value, out);
  return true;
}

// The fallback also applies to a parameter written as a list, since GetParamInt sees only single
// values.
int32_t ScriptCommand::GetParamIntDefault(std::string_view name, int32_t fallback) {
  int32_t v = fallback;
  return GetParamInt(name, &v) ? v : fallback;
}

// Reads only the list form: NAME=[5] gives 1 and NAME=5 gives 0. At most `n` items are evaluated,
// in the order written, and slots past the returned count are not touched.
int ScriptCommand::GetParamInts(std::string_view name, int32_t* values, int n) {
  ParamEntry* entry = FindParam(name);
  int count = 0;
  for (ExprNode* item = entry ? entry->list : nullptr; item && count < n; item = item->next) {
    values[count++] = EvalInt(item);
  }
  return count;
}

// A single value is not item 0 of a list, so NAME=5 answers false for every index.
bool ScriptCommand::GetParamIntAt(std::string_view name, int i, int32_t* out) {
  ExprNode* item = ListItem(FindParam(name), i);
  if (!item) return false;
  *out = EvalInt(item);
  return true;
}

bool ScriptCommand::GetParamStringAt(std::string_view name, int i, std::string* out) {
  ExprNode* item = ListItem(FindParam(name), i);
  if (!item) return false;
  EvalString(item, out);
  return true;
}

// A value that evaluates to an empty string still counts as given. The fallback serves only an
// absent or list parameter, and a null fallback then gives nullopt.
std::optional<std::string> ScriptCommand::GetParamStringDup(std::string_view name,
                                                            const char* fallback) {
  std::string value;
  if (GetParamString(name, &value)) return value;
  if (fallback) return std::string(fallback);
  return std::nullopt;
}

// The search runs over `list`, not over the asker's own parameters; the asker only evaluates the
// tree that is found.
int32_t GetNamedArgInt(ScriptCommand* asker, ParamEntry* list, std::string_view name,
                       int32_t fallback) {
  ExprNode* value = SingleValue(FindNamedEntry(list, name));
  return value ? asker->EvalInt(value) : fallback;
}

// `out` is written only when a single value is found.
bool GetNamedArgString(ScriptCommand* asker, ParamEntry* list, std::string_view name,
                       std::string* out) {
  ExprNode* value = SingleValue(FindNamedEntry(list, name));
  if (!value) return false;
  asker->EvalString(value, out);
  return true;
}

}  // namespace vesqua::script
