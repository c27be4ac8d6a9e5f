// Splitting command texts and response files, and the options.
#include "app/command_line.h"

#include <climits>

#include "platform/host_file.h"
#include "platform/text_codec.h"

namespace vesqua::app {
namespace {

// Turns command arguments and the text of response files into start options. ParseCommandLine
// pulls arguments one by one from CmdLineReader::Next and hands each to ApplyOption at once, so a
// later -c, -d or -r replaces an earlier one, and options read before a missing file stay applied.
// Next drains an open response file first, then the argument vector, then the appended text.
// ReadToken splits the file and the appended text, while items of the vector are taken whole.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// The token rules shared by command texts and response files.
bool ReadToken(std::string_view text, size_t* pos, std::string* token, bool lines) {
  auto separates = [lines](char c) { return IsBlank(c) || (lines && IsLineEnd(c)); };
  size_t i = *pos;
  while (i < text.size() && separates(text[i])) ++i;
  token->clear();
  if (i >= text.size()) {
    *pos = i;
    return false;
  }
  // Quotes only switch blank handling and are dropped, even in mid-token: -r"My Data" gives -rMy
  // Data. A bare "" gives an empty token with a true result, so the end of the text shows only in
  // the return value.
  bool quoted = false;
  while (i < text.size()) {
    const char c = text[i];
    if (lines && IsLineEnd(c)) break;  // also ends a quoted stretch
    if (!quoted && IsBlank(c)) break;
    if (c == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    // An escaped quote is stored as a character and leaves the quoted state alone.
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      *token += '"';
      i += 2;
      continue;
    }
    // Keeps the backslash and ends the token at the blank, even inside quotes.
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == ' ') {
      *token += '\\';
      ++i;
      break;
    }
    // Copies whole CP932 characters, as a trail byte can equal the backslash and would otherwise
    // be taken for an escape.
    const size_t n = platform::Cp932CharLength(text, i);
    token->append(text, i, n);
    i += n;
  }
  *pos = i;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// A leading decimal number as atoi reads one, held to the int32 range.
int32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (IsBlank(text[i]) || IsLineEnd(text[i]))) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at 2147483648 after each digit keeps long numbers from overflowing int64. That value
    // is one above INT32_MAX so that -2147483648 stays exact; without a minus sign it becomes
    // 2147483647 below. Text with no digits gives 0.
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

}  // namespace

bool NextToken(std::string_view text, size_t* pos, std::string* token) {
  return ReadToken(text, pos, token, false);
}

bool ReadResponseToken(std::string_view file, size_t* pos, std::string* token) {
  return ReadToken(file, pos, token, true);
}

CmdLineReader::CmdLineReader(std::vector<std::string> arguments, std::string appended)
    : arguments_(std::move(arguments)), appended_(std::move(appended)) {}

bool CmdLineReader::NextCommandToken(std::string* token) {
  if (next_argument_ < arguments_.size()) {
    *token = arguments_[next_argument_++];
    return true;
  }
  return NextToken(appended_, &appended_pos_, token);
}

CmdLineReader::Status CmdLineReader::Next(std::string* argument) {
  for (;;) {
    if (response_) {
      // Tokens from a response file go out unexamined, so an @name inside one is not opened and
      // files do not nest.
      if (ReadResponseToken(*response_, &response_pos_, argument)) return Status::kArgument;
      response_.reset();
    }
    if (!NextCommandToken(argument)) return Status::kFinished;
    if (argument->empty() || (*argument)[0] != '@') return Status::kArgument;
    const std::string name = argument->substr(1);
    platform::File file = platform::File::Open(name, platform::FileMode::kRead);
    std::string bytes(file.IsOpen() ? file.Size() : 0, '\0');
    // A short read counts as a missing file too, so no partly read text is split.
    if (!file.IsOpen() || file.ReadAt(bytes.data(), bytes.size(), 0) != bytes.size()) {
      missing_ = name;
      return Status::kMissingFile;
    }
    response_ = std::move(bytes);
    response_pos_ = 0;
  }
}

void ApplyOption(std::string_view argument, StartOptions* o) {
  if (argument.size() < 2 || argument[0] != '-') return;
  if (EqualsNoCase(argument, "--SELDRIVER")) {
    o->select_driver = true;
    return;
  }
  const std::string_view rest = argument.substr(2);
  switch (argument[1]) {
    case 'A':
    case 'a': o->archives = true; break;
    case 'C':
    case 'c': o->screen_mode = LeadingNumber(rest); break;
    case 'D':
    // Only the first character after the letter counts: -d2 and -d25 give 2, while -d and -d1 give
    // 1.
    case 'd': o->debug = !rest.empty() && rest[0] == '2' ? 2 : 1; break;
    case 'M':
    case 'm': o->no_mmx = true; break;
    case 'R':
    case 'r': o->data_root = std::string(rest); break;
    case 'S':
    case 's': o->sound_on = false; break;
    case 'W':
    case 'w': o->windowed = true; break;
    default: break;  // E, I and O are accepted and change nothing; the rest is ignored
  }
}

bool ParseCommandLine(CmdLineReader& reader, StartOptions* options) {
  std::string argument;
  for (;;) {
    switch (reader.Next(&argument)) {
      case CmdLineReader::Status::kArgument: ApplyOption(argument, options); break;
      case CmdLineReader::Status::kFinished: return true;
      case CmdLineReader::Status::kMissingFile: return false;
    }
  }
}

}  // namespace vesqua::app
