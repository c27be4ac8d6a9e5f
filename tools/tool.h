// The harness's plumbing: the command table, argument and error handling.
#pragma once

#include <exception>
#include <span>
#include <string>
#include <vector>

#include "base/archive/store.h"
#include "base/ref.h"

namespace vesqua::graphics {
class Surface;
}

namespace vesqua::tool {

struct Command {
  const char* group;    // first word, such as "store"
  const char* name;     // second word, such as "cat"
  const char* usage;    // arguments, such as "STORE NAME"
  const char* summary;  // one line for --help
  int min_args;
  int max_args;
  // Runs with the arguments after the two words (as given, UTF-8); answers
  // the exit code. May throw ExceptionHandle.
  int (*run)(const std::vector<std::string>& args);
};

// Dispatches argv over the commands. An ExceptionHandle that reaches it is
// printed as the error box text on stderr and gives exit code 1; bad usage
// gives exit code 2.
int ToolMain(int argc, char** argv, std::span<const Command> commands);

// An argument as an engine path or name (CP932).
std::string EngineText(const std::string& utf8);

// Writes CP932 text to stderr as UTF-8, followed by a line feed.
void PrintError(const std::string& cp932);

// Opens a STORE argument: a folder becomes a folder store, a file an archive
// (OpenArchive). Null, with a message on stderr, when it cannot be opened.
base::Ref<base::Archive> OpenStoreArgument(const std::string& arg);

// Writes a surface as an 8-bit RGBA PNG (alpha = 255 - T) at the engine
// path `path`, replacing a file there only when every byte was written.
bool SavePng(graphics::Surface& surface, const std::string& path);

// Runs `body` and then `reset`, also when `body` throws (the error passes
// on afterwards). A context's reset may switch to the script threads still
// waiting, which is never done from a destructor or a catch handler.
template <class Body, class Reset>
int RunThenReset(Body&& body, Reset&& reset) {
  int result = 1;
  std::exception_ptr error;
  try {
    result = body();
  } catch (...) {
    error = std::current_exception();
  }
  reset();
  if (error) std::rethrow_exception(error);
  return result;
}

}  // namespace vesqua::tool
