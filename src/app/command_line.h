// The command line: the reader that splits command texts and response files
// into arguments (CmdLineReader), and the options those arguments set
// (ParseCommandLine).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesqua::app {

// The values the options set, with their defaults.
struct StartOptions {
  bool windowed = false;                 // -W
  int32_t debug = 0;                     // -D 1, -D2 2 (the same as 1)
  bool select_driver = false;            // --SELDRIVER: the driver dialog chooses the display
  bool archives = false;                 // -A: the archives even when the data folders exist
  std::optional<int32_t> screen_mode;    // -C<n>
  bool no_mmx = false;                   // -M: the plain raster forms only
  std::optional<std::string> data_root;  // -R<path>, a prefix (CP932)
  bool sound_on = true;                  // -S turns it off
};

// The next token of a command text from `*pos` (moved past it): blanks and
// tabs are skipped; characters are copied up to a blank or tab, a quoted
// stretch without its quotes (blanks included, "" gives nothing), \" as a
// quote, a backslash before anything else kept, a backslash before a blank
// ending the token after itself. Double-byte characters are copied whole.
// False at the end of the text.
bool NextToken(std::string_view text, size_t* pos, std::string* token);
// The same over a response file's bytes, where line ends (CR and LF) also
// separate tokens and end a quoted stretch.
bool ReadResponseToken(std::string_view file, size_t* pos, std::string* token);

class CmdLineReader {
 public:
  enum class Status {
    kArgument,     // *argument holds the next one
    kFinished,     // no more
    kMissingFile,  // an "@name" file could not be opened (MissingFile())
  };

  // `arguments` are the program's arguments, each one token as given;
  // `appended` is a command text read after them (the settings' Options).
  CmdLineReader(std::vector<std::string> arguments, std::string appended);

  // The next argument. A token beginning with "@" names a response file
  // (an engine path) whose tokens come in its place; tokens from a
  // response file are never expanded again.
  Status Next(std::string* argument);
  const std::string& MissingFile() const { return missing_; }

 private:
  // The next token of the arguments or the appended text; false when both
  // are used up.
  bool NextCommandToken(std::string* token);

  std::vector<std::string> arguments_;
  size_t next_argument_ = 0;
  std::string appended_;
  size_t appended_pos_ = 0;
  std::optional<std::string> response_;  // the open response file's bytes
  size_t response_pos_ = 0;
  std::string missing_;
};

// Applies one argument to the options: only arguments beginning with "-"
// count, the letter after it in either case; unknown ones are ignored.
void ApplyOption(std::string_view argument, StartOptions* options);

// Every argument of the reader, in order (later ones win). False when a
// response file is missing: the reader names it.
bool ParseCommandLine(CmdLineReader& reader, StartOptions* options);

}  // namespace vesqua::app
