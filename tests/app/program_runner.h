// Runs the vesqua program as a player would: a copy of it in a folder of its
// own (its guard and settings go by its path) beside a game folder, with the
// test hooks in the environment.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace vesqua::app::test {

// Script text as the engine reads it: CR LF line ends.
std::string Script(const std::string& lines);
// A short silent ".wav": 16-bit mono at 22050 Hz.
std::string Wave();

class ProgramRunner {
 public:
  // The copy in bin/, the game in game/ with its system sounds.
  ProgramRunner();

  // The main script of the game ("\n" line ends).
  void Start(const std::string& lines);
  // env, the SDL drivers (`video`: SDL_VIDEODRIVER), every box answered
  // (VESQUA_ANSWERS=ok unless `env` names its own; "VESQUA_ANSWERS" alone
  // leaves the answers to the player) and logged, then the program with
  // -R<game>/ and `args`.
  std::vector<std::string> Command(const std::vector<std::string>& args,
                                   const std::vector<std::string>& env,
                                   const std::string& video = "dummy") const;
  ::vesqua::test::CommandResult Run(const std::vector<std::string>& args = {},
                                    const std::vector<std::string>& env = {
                                        "VESQUA_CLOCK=virtual"}) const;
  // Starts the program in the background; answers its process id.
  pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
              const std::string& video = "dummy") const;

  std::string Boxes() const;     // the box log
  std::string Settings() const;  // bin/vesqua.ini
  const ::vesqua::test::TempDir& dir() const { return dir_; }
  const std::string& program() const { return program_; }

 private:
  ::vesqua::test::TempDir dir_;
  std::string program_;
};

}  // namespace vesqua::app::test
