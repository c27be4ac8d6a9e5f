// One end-to-end run of the vesqua program: a copy of the program in a
// folder of its own (its guard and settings go by its path), a game folder
// beside it (the demo or one a test writes), the test hooks in the
// environment, and what the run left behind: exit code, variable dump, box
// log, captured frames and the files the game wrote.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace vesqua::e2e {

// A captured frame: RGB, top row first.
struct Frame {
  int width = 0;
  int height = 0;
  std::string rgb;
  bool Valid() const { return width > 0; }
  std::array<int, 3> At(int x, int y) const;
};

// How one run goes.
struct RunOptions {
  std::vector<std::string> args;  // after -W -R<game>/
  int frames = 600;               // VESQUA_FRAMES
  std::vector<int> capture_at;    // VESQUA_CAPTURE_AT
  std::string answers = "ok";     // VESQUA_ANSWERS
  std::vector<std::string> env;   // more NAME=VALUE
};

class EngineRun {
 public:
  // bin/vesqua, an empty game/ with the three store folders.
  EngineRun();

  // The demo's stores and its settings file.
  void UseDemo();
  // A file of the game folder, `path` below game/ ("script/data/a.txt").
  void WriteGameFile(const std::string& path, const std::string& bytes) const;
  // The main script (lines joined by "\n", written with CR LF).
  void Start(const std::string& lines) const;
  // Packs game/script/{system,data,sound} into game/{system,script,sound}.saf
  // and removes the folders, so only the archives can be read (run with -A).
  void PackArchives() const;
  // The settings file beside the program (the XML text).
  void Settings(const std::string& xml) const;
  // Input replayed from a readable list (input_list.h); fails the test on a
  // line it does not understand.
  void Input(const std::string& list);

  ::vesqua::test::CommandResult Run(const RunOptions& options);

  // The dump of the last run: "%@NAME" or "$@NAME" to its value (strings
  // without their quotes, CP932).
  const std::map<std::string, std::string>& Dump() const { return dump_; }
  std::string Boxes() const;  // the box log, UTF-8 lines
  Frame Captured(int frame) const;
  Frame Last() const;
  // A file next to the program (the game's working folder): "savedata.dat".
  std::string ProgramFile(const std::string& name) const;
  const ::vesqua::test::TempDir& dir() const { return dir_; }

 private:
  Frame ReadPng(const std::string& host_path) const;

  ::vesqua::test::TempDir dir_;
  std::string program_;
  std::string input_;  // host path of the replay file, or empty
  std::map<std::string, std::string> dump_;
};

// The settings file text with these keys set (the others default).
std::string SettingsXml(const std::map<std::string, int>& values);

}  // namespace vesqua::e2e
