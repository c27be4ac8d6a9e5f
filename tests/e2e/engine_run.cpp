// The end-to-end runner.
#include "engine_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "input_list.h"
#include "saf_writer.h"

namespace vesqua::e2e {

namespace fs = std::filesystem;
using ::vesqua::test::CommandResult;
using ::vesqua::test::ReadHostFile;

std::array<int, 3> Frame::At(int x, int y) const {
  // Any position outside the frame, and so any position in a default Frame, gives {-1, -1, -1}. No
  // real pixel has that value, so a comparison with a colour fails instead of reading past `rgb`.
  if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
  const size_t i = (size_t(y) * width + x) * 3;
  // char may be signed: without the cast a byte of 0xFF would come out as -1 rather than 255.
  return {uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])};
}

EngineRun::EngineRun() {
  fs::create_directories(dir_.Path("bin"));
  program_ = fs::canonical(dir_.path()).string() + "/bin/vesqua";
  fs::copy_file(VESQUA_PROGRAM, program_);
  // PackArchives iterates over each of these folders and would throw on a missing one, so a game
  // needs them even when it puts nothing in them.
  for (const char* f : {"system", "data", "sound"})
    dir_.MakeFolder(std::string("game/script/") + f);
}

void EngineRun::UseDemo() {
  const fs::path demo = fs::path(VESQUA_SOURCE_ROOT) / "demo";
  // This merges into the folders the constructor made. Files a test wrote before under the demo's
  // names are replaced, so a test's own changes must come after UseDemo.
  fs::copy(demo / "script", dir_.Path("game/script"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy_file(demo / "vesqua.ini", dir_.Path("bin/vesqua.ini"),
                fs::copy_options::overwrite_existing);
}

void EngineRun::WriteGameFile(const std::string& path, const std::string& bytes) const {
  dir_.Write("game/" + path, bytes);
}

void EngineRun::Start(const std::string& lines) const {
  std::string text;
  // Each LF gains a CR, even one that already has it, so `lines` must use plain "\n".
  for (char c : lines) {
    if (c == '\n') text += '\r';
    text += c;
  }
  WriteGameFile("script/data/_start.txt", text);
}

void EngineRun::PackArchives() const {
  // The archive for the data folder is script.saf; the other two are named after their folders.
  const std::pair<const char*, const char*> stores[] = {
      {"system", "system.saf"}, {"data", "script.saf"}, {"sound", "sound.saf"}};
  for (const auto& [folder, archive] : stores) {
    const fs::path root = dir_.Path(std::string("game/script/") + folder);
    ::vesqua::test::SafWriter writer(6);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      // Names are relative to the store's own folder: game/script/data/a/b.txt goes into
      // script.saf as a/b.txt.
      const std::string name = fs::relative(entry.path(), root).string();
      // Texts inflate on the way, the rest is stored: both kinds get read.
      const std::string ext = entry.path().extension().string();
      writer.AddFile(name, ReadHostFile(entry.path().string()), ext == ".txt" || ext == ".def");
    }
    // A failed assertion leaves only this function, with the folders still in place; the caller
    // carries on.
    ASSERT_TRUE(writer.WriteTo(dir_.Path(std::string("game/") + archive)));
  }
  fs::remove_all(dir_.Path("game/script"));
}

void EngineRun::Settings(const std::string& xml) const {
  dir_.Write("bin/vesqua.ini", xml);
}

void EngineRun::Input(const std::string& list) {
  std::vector<app::MousePathRecord> records;
  std::string error;
  // A list that fails to parse leaves `input_` as it was, and the test has to stop by itself if it
  // must not go on to Run.
  ASSERT_TRUE(ParseInputList(list, &records, &error)) << error;
  // The path stays set, so each later Run of this object replays the same input until Input is
  // called again.
  input_ = dir_.Write("input.dat", app::EncodeMousePathFile(records));
}

CommandResult EngineRun::Run(const RunOptions& options) {
  // Old frames and the old dump go first, so results of an earlier run can't be taken for this
  // one's.
  fs::remove_all(dir_.Path("frames"));
  fs::create_directories(dir_.Path("frames"));
  fs::remove(dir_.Path("value.txt"));
  std::string at;
  for (int f : options.capture_at) at += (at.empty() ? "" : ",") + std::to_string(f);
  // env takes the NAME=VALUE words up to the first word without '=' and runs that as the command,
  // so every variable has to come before `program_`.
  std::vector<std::string> argv = {"env",
                                   "SDL_VIDEODRIVER=dummy",
                                   "SDL_AUDIODRIVER=dummy",
                                   "VESQUA_CLOCK=virtual",
                                   "VESQUA_FRAMES=" + std::to_string(options.frames),
                                   "VESQUA_CAPTURE=" + dir_.Path("frames"),
                                   "VESQUA_CAPTURE_AT=" + at,
                                   "VESQUA_DUMP=" + dir_.Path("value.txt"),
                                   "VESQUA_ANSWERS=" + options.answers,
                                   "VESQUA_BOX_LOG=" + dir_.Path("boxes.txt")};
  if (!input_.empty()) argv.push_back("VESQUA_INPUT=" + input_);
  // Of two settings with one name env keeps the later, so a test can override the defaults above.
  argv.insert(argv.end(), options.env.begin(), options.env.end());
  argv.push_back(program_);
  argv.push_back("-W");
  argv.push_back("-R" + dir_.Path("game/"));
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  CommandResult result = ::vesqua::test::RunCommand(argv);

  dump_.clear();
  std::istringstream lines(ReadHostFile(dir_.Path("value.txt")));
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first '=' splits the line, so a value may contain more of them.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    // `$@S="ab"` is stored as ab under $@S. The size check keeps the length from wrapping below
    // zero.
    if (line[0] == '$' && value.size() >= 2) value = value.substr(1, value.size() - 2);
    dump_[line.substr(0, eq)] = value;
  }
  return result;
}

std::string EngineRun::Boxes() const {
  return ReadHostFile(dir_.Path("boxes.txt"));
}

Frame EngineRun::Captured(int frame) const {
  char name[32];
  std::snprintf(name, sizeof name, "frames/%06d.png", frame);
  return ReadPng(dir_.Path(name));
}

Frame EngineRun::Last() const {
  return ReadPng(dir_.Path("frames/last.png"));
}

std::string EngineRun::ProgramFile(const std::string& name) const {
  return ReadHostFile(dir_.Path("bin/" + name));
}

// ImageMagick reads the PNG, so the captures are checked by another decoder
// than the engine's own.
Frame EngineRun::ReadPng(const std::string& host_path) const {
  Frame frame;
  // Absent captures give an empty Frame, which callers detect with Valid().
  if (!::vesqua::test::HostFileExists(host_path)) return frame;
  const CommandResult r =
      ::vesqua::test::RunCommand({"convert", host_path, "-depth", "8", "ppm:-"});
  std::istringstream in(r.out);
  std::string magic;
  int max = 0;
  in >> magic >> frame.width >> frame.height >> max;
  in.get();
  const size_t size = size_t(frame.width) * frame.height * 3;
  if (magic != "P6" || max != 255 || r.out.size() < size) return Frame{};
  // The pixels are the last width * height * 3 bytes, so the length of the header before them
  // doesn't matter.
  frame.rgb = r.out.substr(r.out.size() - size);
  return frame;
}

std::string SettingsXml(const std::map<std::string, int>& values) {
  std::string xml = "<?xml version=\"1.0\"?>\n<INI>\n  <Vesqua>\n";
  // Keys come out in sorted order; an empty map still gives a complete document.
  for (const auto& [key, value] : values) {
    xml += "    <" + key + " value=\"" + std::to_string(value) + "\"/>\n";
  }
  return xml + "  </Vesqua>\n</INI>\n";
}

}  // namespace vesqua::e2e
