// What every wrapping must keep, whatever the text and width: no line wider
// than the width + 2 unless it is one character after its indent (a blank
// counts: a lone blank and the indent are told apart by nothing), and the
// lines (with the labels where they stood) giving back the text minus its
// line breaks, "~" breaks and blanks. Shared by the wrap tests and the fuzz
// target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utility.h"
#include "game/chat_text_store.h"

namespace vesqua::game::test {

// The text's characters as the wrapper reads them: a lead byte and the byte
// after it, else one byte.
inline std::vector<std::string_view> WrapCharacters(std::string_view text) {
  std::vector<std::string_view> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n =
        base::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

inline std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// "" when the store's lines and labels from `first_line` and `first_label`
// on are a good wrapping of `input`; else what is wrong.
inline std::string CheckWrapProperties(const std::string& input, int32_t width,
                                       const ChatTextStore& store, size_t first_line = 0,
                                       size_t first_label = 0) {
  for (size_t k = first_line; k < store.lines.size(); ++k) {
    int64_t units = 0;
    size_t shown = 0;  // characters other than the indent's blanks
    for (std::string_view ch : WrapCharacters(store.lines[k])) {
      units += ch.size() == 2 ? 2 : (ch == "@" ? 0 : 1);
      if (ch != " ") ++shown;
    }
    if (units > int64_t{width} + 2 && shown > 1) {
      return "line " + std::to_string(k) + " holds " + std::to_string(units) + " units";
    }
  }
  std::string expected;
  for (std::string_view ch : WrapCharacters(input)) {
    if (ch != "\r" && ch != "\n" && ch != "~") expected += ch;
  }
  std::string got;
  size_t label = first_label;
  for (size_t k = first_line; k <= store.lines.size(); ++k) {
    for (; label < store.labels.size() && store.labels[label].line <= k; ++label) {
      if (store.labels[label].line != k) return "label out of order";
      got += ":" + store.labels[label].name;
    }
    if (k < store.lines.size()) got += store.lines[k];
  }
  if (WithoutBlanks(got) != WithoutBlanks(expected)) return "the lines do not give back the text";
  return "";
}

}  // namespace vesqua::game::test
