// The text of the save file's chunks: a slot's variables and flags, and the
// four histories, as lines ending in CR LF with texts in hexadecimal.
#pragma once

#include <string>
#include <string_view>

#include "game/options_histories.h"
#include "script/script_flags.h"
#include "script/variables.h"

namespace vesqua::game {

// Every byte as two upper-case hexadecimal digits.
std::string HexText(std::string_view bytes);
// Pairs of characters as bytes: '0'..'9' and 'A'..'F' give their value,
// any other character 0; a last lone character is dropped.
std::string HexBytes(std::string_view text);

// The slot text of `variables` in their order, then "&FLAGS=" with the
// flag bitmap. Variables whose name has '_' as its second character are
// left out, and so are names and keys holding '=', CR or LF (which could
// not be read back; each is a debug line).
std::string WriteSlotText(const script::VariableMap& variables, const script::ScriptFlags& flags);

// Reads slot text into the map and the flags, which the caller emptied.
// Names are upper-cased. A repeated name replaces the earlier record of its
// kind; a line that is no record, a record without '=' and a count outside
// 0..65535 are skipped, reading going on at the next line; at most 256 flag
// bytes are taken. Answers false when the text was cut short (a last line
// without its line end, fewer element lines than the count): what was read
// before stays.
bool ReadSlotText(std::string_view text, script::VariableMap* variables,
                  script::ScriptFlags* flags);

// The four lines "PICHIST=", "BGMHIST=", "SCRHIST=", "TEXTHIST=", each
// entry as hexadecimal text followed by "3F" (the '?' that ends it).
std::string WriteHistoryText(const HistoryLists& lists);
// Appends the entries of each line to the list its key names (letter case
// ignored; other keys are skipped); bytes after a line's last '?' are
// dropped. Answers false when the last line was cut short (it is skipped).
bool ReadHistoryText(std::string_view text, HistoryLists* lists);

}  // namespace vesqua::game
