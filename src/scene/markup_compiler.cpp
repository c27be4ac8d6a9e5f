// The message markup compiler: speed, pause, colour, style and voice codes,
// line breaks and script variables become text operations.
#include <cstdio>

#include "base/utility.h"
#include "platform/text_codec.h"
#include "scene/text_ops.h"
#include "script/script_command.h"
#include "script/script_error.h"
#include "script/text_script.h"

namespace vesqua::scene {
namespace {

constexpr int kMaxOps = kTextOpCapacity - 1;  // room for the end operation
constexpr int kMaxDepth = 16;
// Expansions in one text: references that expand to nothing (a variable
// naming itself twice) must not multiply without bound within the depth.
constexpr int kMaxExpansions = 4096;
constexpr size_t kMaxName = 127;

bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

unsigned char Lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool IsNameChar(unsigned char c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '@';
}

// Decimal digits from *i (none: 0), wrapping on 32 bits.
uint32_t ReadNumber(std::string_view t, size_t* i) {
  uint32_t n = 0;
  for (; *i < t.size() && t[*i] >= '0' && t[*i] <= '9'; ++*i) n = n * 10 + (t[*i] - '0');
  return n;
}

// R ":" G ":" B from *i; false, with *i after the last digits read, when the
// first or second number lacks its ":".
bool ReadColour(std::string_view t, size_t* i, uint32_t* colour) {
  uint32_t rgb[3];
  for (int k = 0; k < 3; ++k) {
    rgb[k] = ReadNumber(t, i) & 0xFF;
    if (k == 2) break;
    if (*i >= t.size() || t[*i] != ':') return false;
    ++*i;
  }
  *colour = rgb[0] | rgb[1] << 8 | rgb[2] << 16;
  return true;
}

intptr_t DelayFor(uint32_t n) {
  switch (n) {
    case 1: return 10;
    case 2: return 30;
    case 3: return 50;
    case 4: return 200;
    case 5: return 500;
    default: return 50;
  }
}

class MarkupCompiler {
 public:
  MarkupCompiler(script::ScriptCommand* record, TextOpArray* ops) : record_(record), ops_(ops) {}

  void Compile(std::string_view text, int depth);
  // Writes the end operation; answers the operation after it.
  TextOp* Finish() {
    (*ops_)[count_] = TextOp{};
    return ops_->Ops() + count_ + 1;
  }

 private:
  void Add(uint32_t tag, intptr_t value);
  void AddChar(uint32_t code) { Add(kTextOpChar, code); }
  // Keeps the name only when the operation fits.
  void AddVoice(std::string_view name) {
    const bool fits = !full_ && count_ < kMaxOps;
    Add(kTextOpVoice, fits ? reinterpret_cast<intptr_t>(ops_->KeepName(name)) : 0);
  }
  // Each takes the index after its introducing byte and answers where
  // reading goes on.
  size_t Slash(std::string_view t, size_t i);
  size_t Colour(std::string_view t, size_t i);
  size_t Voice(std::string_view t, size_t i);
  size_t Variable(std::string_view t, size_t i, bool numeric, int depth);
  std::string ReadName(std::string_view t, size_t* i);
  const script::VarEntry& Find(uint16_t kind, const std::string& name);

  script::ScriptCommand* record_;
  TextOpArray* ops_;
  int count_ = 0;
  int expansions_ = 0;
  bool full_ = false;
  bool told_depth_ = false;
};

void MarkupCompiler::Add(uint32_t tag, intptr_t value) {
  if (full_) return;
  if (count_ >= kMaxOps) {
    full_ = true;
    base::DebugPrintf("message text: more than %d operations, the rest dropped\n", kMaxOps);
    return;
  }
  (*ops_)[count_++] = TextOp{tag, value};
}

void MarkupCompiler::Compile(std::string_view text, int depth) {
  text = text.substr(0, text.find('\0'));
  const size_t n = text.size();
  for (size_t i = 0; i < n && !full_;) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (platform::IsCp932LeadByte(c)) {
      if (i + 1 >= n) break;  // a lead byte without its trail draws nothing
      AddChar(c << 8 | static_cast<unsigned char>(text[i + 1]));
      i += 2;
      continue;
    }
    switch (c) {
      case '|': ++i; break;
      case '\\':
        if (i + 1 < n && Lower(text[i + 1]) == 'n') {
          AddChar(10);
          i += 2;
        } else {
          AddChar('\\');
          ++i;
        }
        break;
      case '/': i = Slash(text, i + 1); break;
      case '$':
      case '%':
        if (i + 1 < n && static_cast<unsigned char>(text[i + 1]) == c) {
          AddChar(c);
          i += 2;
        } else {
          i = Variable(text, i + 1, c == '%', depth);
        }
        break;
      default: AddChar(c); ++i;
    }
  }
}

size_t MarkupCompiler::Slash(std::string_view t, size_t i) {
  const size_t n = t.size();
  const auto c = i < n ? static_cast<unsigned char>(t[i]) : 0;
  if (c == '/') {
    AddChar('/');
    return i + 1;
  }
  if (!IsLetter(c)) {
    AddChar('/');
    return i;
  }
  size_t j = i + 1;
  switch (Lower(c)) {
    case 'n': AddChar(10); return j;
    case 's': Add(kTextOpDelay, DelayFor(ReadNumber(t, &j))); return j;
    case 'p': Add(kTextOpPause, ReadNumber(t, &j)); return j;
    case 'c': return Colour(t, j);
    case 'b':
    case 'w':
      if (j < n && (t[j] == '+' || t[j] == '-')) {
        Add(Lower(c) == 'b' ? kTextOpBold : kTextOpWaits, t[j] == '+');
        return j + 1;
      }
      AddChar('/');  // the letter is dropped
      return j;
    case 'k':
    case 'h':
      if (j >= n) return n;  // no further byte: the text ends here
      Add(Lower(c) == 'k' ? kTextOpShadow : kTextOpOutline, t[j] == '+');
      return j + 1;
    case 'v': return Voice(t, j);
    default: AddChar('/'); return i;
  }
}

size_t MarkupCompiler::Colour(std::string_view t, size_t i) {
  uint32_t colour = 0;
  if (i < t.size() && t[i] == '$') {
    ++i;
    const std::string name = ReadName(t, &i);
    std::string_view rgb = Find(script::kVarString, name).Text();
    size_t k = 0;
    if (ReadColour(rgb, &k, &colour)) {
      Add(kTextOpColor, colour);
    } else {
      AddChar('/');
    }
    return i;
  }
  if (ReadColour(t, &i, &colour)) {
    Add(kTextOpColor, colour);
  } else {
    AddChar('/');
  }
  return i;
}

size_t MarkupCompiler::Voice(std::string_view t, size_t i) {
  if (i >= t.size() || t[i] != '"') {
    AddVoice("");
    return i;
  }
  const size_t start = i + 1;
  size_t end = t.find('"', start);
  if (end == std::string_view::npos) end = t.size();
  std::string_view name = t.substr(start, end - start);
  // A longer name is cut (never inside a character); the rest up to the
  // quote is passed over with it.
  name = name.substr(0, platform::Cp932CutLength(name, kMaxName));
  AddVoice(name);
  return end < t.size() ? end + 1 : end;
}

size_t MarkupCompiler::Variable(std::string_view t, size_t i, bool numeric, int depth) {
  const std::string name = ReadName(t, &i);
  const script::VarEntry& v = Find(numeric ? script::kVarInt : script::kVarString, name);
  if (depth >= kMaxDepth || expansions_ >= kMaxExpansions) {
    if (!told_depth_) {
      base::DebugPrintf("message text: variables nested too deep or too often, %s dropped\n",
                        name.c_str());
      told_depth_ = true;
    }
    return i;
  }
  ++expansions_;
  if (numeric) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", v.value.integer);
    Compile(digits, depth + 1);
  } else {
    Compile(v.Text(), depth + 1);
  }
  return i;
}

std::string MarkupCompiler::ReadName(std::string_view t, size_t* i) {
  std::string name;
  for (; *i < t.size() && name.size() < kMaxName && IsNameChar(t[*i]); ++*i) {
    const auto c = static_cast<unsigned char>(t[*i]);
    name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return name;
}

const script::VarEntry& MarkupCompiler::Find(uint16_t kind, const std::string& name) {
  script::VarEntry* v = LookupScriptVariable(record_ ? record_->Script() : nullptr, kind, name);
  if (!v) {
    throw script::ScriptError2(record_ ? record_->line : 0,
                               script::ScriptMessageText(script::kMsgNoVariable), name.c_str());
  }
  return *v;
}

}  // namespace

TextOp* CompileMessageText(script::ScriptCommand* record, TextOpArray* ops, std::string_view text) {
  ops->Clear();
  MarkupCompiler compiler(record, ops);
  try {
    compiler.Compile(text, 0);
  } catch (...) {
    ops->Clear();  // the names compiled so far go with the abandoned text
    throw;
  }
  return compiler.Finish();
}

}  // namespace vesqua::scene
