// Writing and reading the slot and history text of the save file.
#include "game/slot_text.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/utility.h"
#include "platform/text_codec.h"
#include "script/symbol.h"

namespace vesqua::game {
namespace {

using script::VarEntry;
using script::VariableMap;

// Turns a slot's variables and flags, and the histories, into lines of text and back. Writing
// walks the variable map and appends a record for each variable it keeps, an array or map taking a
// count line and then its elements, with the flag bitmap last. Reading makes one pass: SlotReader
// picks a handler by a line's first character, and the array handlers pull their elements from the
// same LineReader, so they share its position. Text that ends early keeps what was read but
// answers false.
constexpr int64_t kMaxCount = 0xFFFF;

// The lines of a chunk: each ends at LF, a CR before it dropped. A last
// line without its LF is not handed out; it marks the text as cut.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // at_ is the start of the next line. From "A\r\nB" the first call hands out "A" and moves at_ to
  // 3; the second finds no LF, sets cut_ and answers false. A text ending in LF runs out with cut_
  // still false.
  bool Next(std::string_view* line) {
    if (at_ >= text_.size()) return false;
    const size_t lf = text_.find('\n', at_);
    if (lf == std::string_view::npos) {
      cut_ = true;
      at_ = text_.size();
      return false;
    }
    size_t end = lf;
    // The test against at_ keeps the look back inside this line; an empty first line would
    // otherwise read before the text.
    if (end > at_ && text_[end - 1] == '\r') --end;
    *line = text_.substr(at_, end - at_);
    at_ = lf + 1;
    return true;
  }
  bool Cut() const { return cut_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  bool cut_ = false;
};

// An optional sign, then digits up to the first other character; kept
// within +-2^40 so a long run of digits never overflows.
int64_t Decimal(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Capping after each digit keeps the next value * 10 + 9 far inside 64 bits. The loop still
    // runs over the remaining digits.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 40);
  }
  return negative ? -value : value;
}

// Saturates instead of wrapping: "99999999999" gives 2147483647. Text without digits gives 0.
int32_t DecimalValue(std::string_view text) {
  return static_cast<int32_t>(std::clamp<int64_t>(Decimal(text), INT32_MIN, INT32_MAX));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// A record line split at its first '=': the kind character, the name
// (upper-cased) and what follows. Null without '='.
struct RecordLine {
  char kind;
  std::string name;
  std::string_view value;
};

// "%ABC=5" gives kind '%', name "ABC" and value "5". The value is a view into the line, so the
// text being read must outlive the record; the name is a copy.
std::optional<RecordLine> SplitRecord(std::string_view line) {
  const size_t equals = line.find('=');
  if (line.empty() || equals == std::string_view::npos) return std::nullopt;
  return RecordLine{line[0], script::UpperName(line.substr(1, equals - 1)),
                    line.substr(equals + 1)};
}

// An array's count line: after '[' (or the whole value for '#').
std::optional<int> Count(std::string_view text) {
  // An empty text counts as 0, which is accepted; "70000" and "-1" are refused.
  const int64_t n = Decimal(text);
  if (n < 0 || n > kMaxCount) return std::nullopt;
  return static_cast<int>(n);
}

// The record of that kind and name goes (a repeated name replaces it).
void RemoveRecord(VariableMap* map, uint16_t kind, const std::string& name) {
  if (VarEntry* old = map->Find(kind, name)) script::RemoveVariable(map, old);
}

class SlotReader {
 public:
  SlotReader(std::string_view text, VariableMap* map, script::ScriptFlags* flags)
      : lines_(text), map_(map), flags_(flags) {}

  bool Read() {
    std::string_view line;
    while (lines_.Next(&line)) {
      const std::optional<RecordLine> record = SplitRecord(line);
      if (!record) continue;
      switch (record->kind) {
        case '%': Integer(*record); break;
        case '$': String(*record); break;
        case '#': Assoc(*record); break;
        case '&': Flags(record->value); break;
        default: break;
      }
    }
    // Both tests are needed: an array can run out of lines right after a complete one, which sets
    // complete_ to false but leaves Cut() false.
    return !lines_.Cut() && complete_;
  }

 private:
  void Integer(const RecordLine& r) {
    if (r.value.empty() || r.value[0] != '[') {
      map_->SetInt(r.name, DecimalValue(r.value));
      return;
    }
    // With a refused count the loop does not run, and the element lines go back through Read(),
    // which skips plain numbers since they hold no '='.
    VarEntry* array = NewArray(script::kVarIntArray, r);
    std::string_view line;
    for (int i = 0; array && i < array->count; ++i) {
      // Elements not reached stay as CreateArray made them, and the array remains in the map.
      if (!ElementLine(&line)) return;
      array->SetIntElement(i, DecimalValue(line));
    }
  }

  void String(const RecordLine& r) {
    if (r.value.empty() || r.value[0] != '[') {
      map_->SetString(r.name, HexBytes(r.value).c_str());
      return;
    }
    VarEntry* array = NewArray(script::kVarStringArray, r);
    std::string_view line;
    for (int i = 0; array && i < array->count; ++i) {
      if (!ElementLine(&line)) return;
      // "*" is an element without text; it stays as the array made it.
      if (line != "*") array->SetStringElement(i, HexBytes(line).c_str());
    }
  }

  // Entries go into a record of its own, which replaces an earlier one of
  // the name once it holds an entry.
  void Assoc(const RecordLine& r) {
    const std::optional<int> count = Count(r.value);
    if (!count) return;
    auto array = std::make_unique<VarEntry>(script::kVarAssoc, r.name);
    std::string_view line;
    for (int i = 0; i < *count; ++i) {
      // Leaves the loop but not the method, so the entries read before the text ended are still
      // inserted below.
      if (!ElementLine(&line)) break;
      const std::optional<RecordLine> entry = SplitRecord(line);
      // A line without '=' still uses up one of the counted entries.
      if (!entry) continue;
      if (entry->kind == '%') array->value.map->SetInt(entry->name, DecimalValue(entry->value));
      if (entry->kind == '$') {
        array->value.map->SetString(entry->name, HexBytes(entry->value).c_str());
      }
    }
    // Returns before the removal, so an earlier record of the name survives a map that yielded no
    // entry; the unused record is freed here.
    if (array->value.map->Count() == 0) return;
    RemoveRecord(map_, script::kVarAssoc, r.name);
    map_->Insert(array.release());
  }

  void Flags(std::string_view digits) {
    // Two digits make one byte, so cutting the digits first bounds the copy to kBytes. Fewer
    // digits leave the remaining flag bytes as they were.
    const std::string bytes = HexBytes(digits.substr(0, 2 * script::ScriptFlags::kBytes));
    std::copy(bytes.begin(), bytes.end(), flags_->bits);
  }

  // A new array of the count after '[', replacing one of the name; null
  // (the line skipped) for a count outside 0..65535.
  VarEntry* NewArray(uint16_t kind, const RecordLine& r) {
    // Callers have already checked that the value starts with '[', so dropping one character is
    // valid.
    const std::optional<int> count = Count(r.value.substr(1));
    if (!count) return nullptr;
    // Removes by kind as well as name: a plain integer of the same name is a different kind and
    // stays.
    RemoveRecord(map_, kind, r.name);
    return map_->CreateArray(kind, r.name, *count);
  }

  bool ElementLine(std::string_view* line) {
    if (lines_.Next(line)) return true;
    complete_ = false;
    return false;
  }

  LineReader lines_;
  VariableMap* map_;
  script::ScriptFlags* flags_;
  bool complete_ = true;
};

// A '=' would move the split between name and value, and a CR or LF could break the record's line
// apart.
bool Writable(const std::string& name) {
  if (name.find_first_of("=\r\n") == std::string::npos) return true;
  base::DebugPrintf("savedata.dat: the variable '%s' is not written\n", name.c_str());
  return false;
}

// Entries are gathered first because the count line precedes them and must match the lines really
// written: of three entries, one with '=' in its name, the count is 2. Kinds other than integer
// and string are left out uncounted.
void WriteAssoc(const VarEntry& r, std::string* out) {
  std::string entries;
  int count = 0;
  for (const auto& [hash, entry] : *r.value.map) {
    if (!Writable(entry->name)) continue;
    if (entry->kind == script::kVarInt) {
      entries += "%" + entry->name + "=" + std::to_string(entry->value.integer) + "\r\n";
    } else if (entry->kind == script::kVarString) {
      entries += "$" + entry->name + "=" + HexText(entry->Text()) + "\r\n";
    } else {
      continue;
    }
    ++count;
  }
  *out += "#" + r.name + "=" + std::to_string(count) + "\r\n" + entries;
}

void WriteRecord(const VarEntry& r, std::string* out) {
  switch (r.kind) {
    case script::kVarInt:
      *out += "%" + r.name + "=" + std::to_string(r.value.integer) + "\r\n";
      break;
    case script::kVarString: *out += "$" + r.name + "=" + HexText(r.Text()) + "\r\n"; break;
    case script::kVarIntArray:
      *out += "%" + r.name + "=[" + std::to_string(r.count) + "\r\n";
      for (int i = 0; i < r.count; ++i) *out += std::to_string(r.value.ints[i]) + "\r\n";
      break;
    case script::kVarStringArray:
      *out += "$" + r.name + "=[" + std::to_string(r.count) + "\r\n";
      // An element without text is written as "*" and an empty text as an empty line, so reading
      // can tell them apart.
      for (int i = 0; i < r.count; ++i) {
        *out += (r.value.texts[i] ? HexText(r.value.texts[i]) : "*") + "\r\n";
      }
      break;
    case script::kVarAssoc: WriteAssoc(r, out); break;
    default: break;
  }
}

}  // namespace

std::string HexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // Without the unsigned cast a byte from 0x80 up could be negative and index outside kDigits.
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string HexBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 2);
  // The bound i + 1 asks for a full pair: "414" gives the single byte 0x41.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    out += static_cast<char>(HexDigit(text[i]) << 4 | HexDigit(text[i + 1]));
  }
  return out;
}

std::string WriteSlotText(const VariableMap& variables, const script::ScriptFlags& flags) {
  std::string out;
  for (const auto& [hash, record] : variables) {
    const std::string& name = record->name;
    // Tested before Writable, so a name left out for its '_' gives no debug line.
    if (name.size() >= 2 && name[1] == '_') continue;
    if (Writable(name)) WriteRecord(*record, &out);
  }
  const std::string_view bits(reinterpret_cast<const char*>(flags.bits), sizeof flags.bits);
  return out + "&FLAGS=" + HexText(bits) + "\r\n";
}

bool ReadSlotText(std::string_view text, VariableMap* variables, script::ScriptFlags* flags) {
  return SlotReader(text, variables, flags).Read();
}

namespace {

// Ties a key to its list through a member pointer; writer and reader both go through this table,
// so a key added here works in both.
struct HistoryKey {
  const char* key;
  std::vector<std::string> HistoryLists::*list;
};

// In the file's order.
constexpr HistoryKey kHistoryKeys[] = {{"PICHIST", &HistoryLists::pictures},
                                       {"BGMHIST", &HistoryLists::bgm},
                                       {"SCRHIST", &HistoryLists::scripts},
                                       {"TEXTHIST", &HistoryLists::texts}};

}  // namespace

std::string WriteHistoryText(const HistoryLists& lists) {
  std::string out;
  for (const HistoryKey& k : kHistoryKeys) {
    out += std::string(k.key) + "=";
    // The entry "AB" becomes "41423F"; an empty entry is just "3F" and reads back as an empty
    // entry.
    for (const std::string& entry : lists.*k.list) out += HexText(entry) + "3F";
    out += "\r\n";
  }
  return out;
}

bool ReadHistoryText(std::string_view text, HistoryLists* lists) {
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(&line)) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    for (const HistoryKey& k : kHistoryKeys) {
      if (!platform::Cp932EqualNoCase(key, k.key)) continue;
      const std::string bytes = HexBytes(line.substr(equals + 1));
      size_t start = 0;
      // Searches the decoded bytes, not the digits. A CP932 trail byte is never 0x3F, so a
      // double-byte character is not split. "41423F43" decodes to "AB?C" and appends only "AB".
      for (size_t end; (end = bytes.find('?', start)) != std::string::npos; start = end + 1) {
        (lists->*k.list).push_back(bytes.substr(start, end - start));
      }
    }
  }
  return !lines.Cut();
}

}  // namespace vesqua::game
