// The game suite's helpers.
#include "game_test_support.h"

#include <algorithm>

#include "base/archive/store.h"
#include "base/context.h"
#include "game/context.h"
#include "scene/scene_context.h"
#include "script/context.h"
#include "script/variable_dump.h"

namespace vesqua::game::test {

// Gives the game tests a fixed world to run scripts in and a repeatable record of the outcome.
// SetUp empties the script, game, scene and base contexts, opens a script folder and installs the
// fixture's recorders; TearDown empties the contexts again before the archive goes. UseFamilies
// comes after SetUp, which resets the game context it writes to. Dumps are sorted so that map
// order cannot change a result.
std::string SortedDump(const std::string& dump) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = dump.find("\r\n", at)) != std::string::npos; at = end + 2) {
    // Each line keeps its line end, so the joined result is a dump again; text after the last line
    // end is left out.
    lines.push_back(dump.substr(at, end - at + 2));
  }
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const std::string& line : lines) sorted += line;
  return sorted;
}

void DumpHost::BeforeGlobalsCleared() {
  // One line: the entries sorted, blank-separated.
  const std::string dump = script::FormatVariableDump(script::Context().globals);
  std::vector<std::string> entries;
  for (size_t at = 0, end; (end = dump.find("\r\n", at)) != std::string::npos; at = end + 2) {
    entries.push_back(dump.substr(at, end - at));
  }
  std::sort(entries.begin(), entries.end());
  globals.clear();
  for (const std::string& entry : entries) globals += (globals.empty() ? "" : " ") + entry;
}

std::vector<std::string>& SpyLog() {
  static std::vector<std::string> log;
  return log;
}

void GameTest::SetUp() {
  script::Context().Reset();
  game::Context().Reset();
  scene::Context().Reset();
  base::Context().Reset();
  SpyLog().clear();
  dir_.MakeFolder("script");
  store_ = base::OpenArchiveFolder(dir_.Path("script").c_str());
  script::Context().script_store = store_;
  script::Context().host = &host_;
  game::Context().options = &options_;
  game::Context().save = &save_;
}

void GameTest::TearDown() {
  script::Context().Reset();
  game::Context().Reset();
  scene::Context().Reset();
  base::Context().Reset();
  // Last, once the contexts that were handed the archive have been reset.
  base::ArchiveRelease(store_);
}

void GameTest::WriteScript(const std::string& name, const std::string& text) const {
  dir_.Write("script/" + name, text);
}

std::unique_ptr<CommandDispatch> SpyDispatch(const std::vector<CommandFamily>& spies) {
  // The spies first: they keep their statements when a family claims them.
  std::vector<CommandFamily> families(spies.begin(), spies.end());
  // Both iterators must come from one container, so GameFamilies() has to return the same one each
  // time.
  families.insert(families.end(), GameFamilies().begin(), GameFamilies().end());
  return std::make_unique<CommandDispatch>(families);
}

void GameTest::UseFamilies(const std::vector<CommandFamily>& extra) {
  dispatch_ = SpyDispatch(extra);
  game::Context().dispatch = dispatch_.get();
}

}  // namespace vesqua::game::test
