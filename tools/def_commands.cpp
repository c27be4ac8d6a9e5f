// "def" commands: show what the definition-file parser makes of a file.
#include <cstdio>
#include <string>
#include <vector>

#include "base/defparse/def_parse.h"
#include "base/utility.h"
#include "platform/text_codec.h"
#include "tool.h"

namespace vesqua::tool {
namespace {

// A string value in double quotes, with '"', '\' and control characters
// escaped so that every element stays on one line (double-byte characters
// are copied whole: their trail bytes are never escaped).
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    size_t n = platform::Cp932CharLength(text, i);
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (n == 2) {
      out.append(text, i, 2);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
    i += n;
  }
  return out + "\"";
}

// One line for an element: kind, name when it has one, value.
std::string ElementLine(const base::DEFELEM& e) {
  switch (e.Flags()) {
    case base::DEFELEM::kSection: return "section " + e.Text();
    case base::DEFELEM::kInteger:
      return std::string("int ") + (e.Name() ? std::string(e.Name()) + " " : "") +
             std::to_string(e.Value());
    case base::DEFELEM::kString:
      return std::string("string ") + (e.Name() ? std::string(e.Name()) + " " : "") +
             Quoted(e.Text());
    default: return std::string("block") + (e.Name() ? std::string(" ") + e.Name() : "");
  }
}

// Walks the tree depth first without recursion, two blanks per level.
bool PrintTree(const base::DEFELEM& sections) {
  struct Open {
    const base::DEFELEM* parent;
    const base::DEFELEM* child;
  };
  std::vector<Open> open{{&sections, sections.FirstChild()}};
  while (!open.empty()) {
    Open& top = open.back();
    if (!top.child) {
      open.pop_back();
      continue;
    }
    const base::DEFELEM* e = top.child;
    top.child = top.parent->NextChild(e);
    std::string line(2 * (open.size() - 1), ' ');
    line += platform::Cp932ToUtf8(ElementLine(*e));
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) return false;
    if (e->FirstChild()) open.push_back({e, e->FirstChild()});
  }
  return std::fflush(stdout) == 0;
}

int Dump(const std::vector<std::string>& args) {
  std::string name = EngineText(args[0]);
  const base::Block data = base::LoadWholeFile(name.c_str());
  if (!data) {
    PrintError("vesqua-tool: cannot read '" + name + "'");
    return 1;
  }
  base::DefParse parser;
  parser.Parse(data.view());
  return PrintTree(parser.Sections()) ? 0 : 1;
}

const Command kDefCommands[] = {
    {"def", "dump", "FILE",
     "prints the element tree of a definition file: one element a line, two blanks per "
     "depth, kind (section, block, int, string), name, value",
     1, 1, Dump},
};

}  // namespace

std::span<const Command> DefCommands() {
  return kDefCommands;
}

}  // namespace vesqua::tool
