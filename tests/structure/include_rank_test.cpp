// The layer order of the source tree: every include points down the order
// platform <- base <- {script, graphics} <- scene; base <- sound;
// all <- game <- app <- tools, never up or sideways, and never into another
// folder's detail/ (nor from a folder's public header into its own).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace vesqua::test {
namespace {

namespace fs = std::filesystem;

// The folders each layer may include besides itself. Layers that do not
// exist yet are here too, so that their first files are checked.
const std::map<std::string, std::set<std::string>>& Layers() {
  static const auto* layers = new std::map<std::string, std::set<std::string>>{
      {"platform", {}},
      {"base", {"platform"}},
      {"script", {"base", "platform"}},
      {"graphics", {"base", "platform"}},
      {"scene", {"script", "graphics", "base", "platform"}},
      {"sound", {"base", "platform"}},
      {"game", {"scene", "script", "graphics", "sound", "base", "platform"}},
      {"app", {"game", "scene", "script", "graphics", "sound", "base", "platform"}},
      {"tools", {"app", "game", "scene", "script", "graphics", "sound", "base", "platform"}},
  };
  return *layers;
}

std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> parts;
  for (const fs::path& p : fs::path(path)) parts.push_back(p.string());
  return parts;
}

bool HasDetail(const std::vector<std::string>& parts) {
  for (const std::string& p : parts) {
    if (p == "detail") return true;
  }
  return false;
}

// What is wrong with `file` (relative to the root) including `target` (the
// text between the quotes); "" when nothing is.
std::string IncludeFault(const std::string& file, const std::string& target) {
  const std::vector<std::string> from = Parts(file);
  const std::vector<std::string> to = Parts(target);
  for (const std::string& p : to) {
    if (p == "..") return "points up the tree";
  }
  // The layer the including file belongs to; "" for bench/, fuzz/ and the
  // shared test helpers, which may use every public header.
  std::string layer;
  bool public_header = false;
  if (from.size() >= 3 && from[0] == "src") {
    layer = from[1];
    if (!Layers().count(layer)) return "src/" + layer + " has no place in the layer order";
    public_header = !HasDetail(from) && fs::path(file).extension() == ".h";
  } else if (from.size() >= 2 && from[0] == "tools") {
    layer = "tools";
  } else if (from.size() >= 3 && from[0] == "tests" && Layers().count(from[1])) {
    layer = from[1];  // a suite may use its own folder's private headers
  }
  if (to.size() < 2 || !Layers().count(to[0]) || to[0] == "tools") return "";  // not a layer's
  const std::string& folder = to[0];
  if (HasDetail(to)) {
    if (folder != layer) return "reaches into " + folder + "/detail/";
    if (public_header) return "a public header includes a private one";
    return "";
  }
  if (layer.empty() || folder == layer || Layers().at(layer).count(folder)) return "";
  return "points up or sideways (" + layer + " -> " + folder + ")";
}

TEST(IncludeRank, Rules) {
  struct Case {
    const char* file;
    const char* target;
    const char* fault;  // a part of the fault text, "" for none
  };
  const Case cases[] = {
      {"src/base/archive/store.cpp", "platform/host_file.h", ""},
      {"src/scene/node.cpp", "graphics/surface.h", ""},
      {"src/scene/node.cpp", "script/context.h", ""},
      {"src/game/pic.cpp", "sound/sound_system.h", ""},
      {"src/app/shell.cpp", "game/game.h", ""},
      {"tools/pic_commands.cpp", "app/shell.h", ""},
      {"src/platform/clock.cpp", "base/ref.h", "up or sideways (platform -> base)"},
      {"src/graphics/surface.cpp", "scene/node.h", "up or sideways (graphics -> scene)"},
      {"src/script/eval.cpp", "graphics/surface.h", "up or sideways (script -> graphics)"},
      {"src/sound/voice.cpp", "script/context.h", "up or sideways (sound -> script)"},
      {"src/scene/text.cpp", "sound/sound_system.h", "up or sideways (scene -> sound)"},
      {"src/game/save.cpp", "app/shell.h", "up or sideways (game -> app)"},
      {"tests/graphics/x_test.cpp", "scene/node.h", "up or sideways (graphics -> scene)"},
      {"src/base/archive/store.cpp", "base/detail/archive_folder.h", ""},
      {"tests/graphics/x_test.cpp", "graphics/detail/blit_rows.h", ""},
      {"src/graphics/surface.cpp", "base/detail/archive_folder.h", "base/detail/"},
      {"src/game/pic.cpp", "scene/detail/x.h", "scene/detail/"},
      {"tools/pic_commands.cpp", "graphics/detail/blit_rows.h", "graphics/detail/"},
      {"tests/scene/x_test.cpp", "base/detail/x.h", "base/detail/"},
      {"bench/raster_bench.cpp", "graphics/detail/blit_rows.h", "graphics/detail/"},
      {"fuzz/x_fuzz.cpp", "app/shell.h", ""},
      {"src/base/archive/store.h", "base/detail/archive_folder.h", "public header"},
      {"src/base/detail/a.h", "base/detail/b.h", ""},
      {"src/graphics/surface.cpp", "../base/detail/archive_folder.h", "up the tree"},
      {"src/graphics/raster/blit32.cpp", "../surface.h", "up the tree"},
      {"src/editor/main.cpp", "base/ref.h", "no place in the layer order"},
      {"tests/graphics/x_test.cpp", "decoder_compare.h", ""},
      {"src/script/lexer.cpp", "script/grammar.h", ""},
  };
  for (const Case& c : cases) {
    const std::string fault = IncludeFault(c.file, c.target);
    if (*c.fault == '\0') {
      EXPECT_EQ(fault, "") << c.file << " -> " << c.target;
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos)
          << c.file << " -> " << c.target << ": got '" << fault << "'";
    }
  }
}

TEST(IncludeRank, TheTreeKeepsTheOrder) {
  const fs::path root = VESQUA_SOURCE_ROOT;
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  const std::set<std::string> kinds = {".h", ".cpp", ".y", ".inc"};
  std::vector<std::string> faults;
  size_t files = 0;
  for (const char* top : {"src", "tools", "tests", "bench", "fuzz"}) {
    if (!fs::exists(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !kinds.count(entry.path().extension().string())) continue;
      ++files;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string fault = IncludeFault(file, m[1]);
        if (!fault.empty()) {
          faults.push_back(file + ":" + std::to_string(number) + ": \"" + m[1].str() + "\" " +
                           fault);
        }
      }
    }
  }
  EXPECT_GT(files, 0u) << "no sources under " << root;
  std::string report;
  for (const std::string& f : faults) report += f + "\n";
  EXPECT_TRUE(faults.empty()) << report;
}

}  // namespace
}  // namespace vesqua::test
