// The program's runner.
#include "program_runner.h"

#include <unistd.h>

#include <filesystem>

namespace vesqua::app::test {

namespace fs = std::filesystem;

// Puts a '\r' before every '\n', so "a\n" becomes "a\r\n". Text that already has CR LF would get a
// second CR, so callers pass bare '\n'.
std::string Script(const std::string& lines) {
  std::string out;
  for (char c : lines) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Wave() {
  auto u32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  const std::string samples(200, '\0');
  // Both literals hold zero bytes, so their length is given; without it the string would stop at
  // the first zero. 44100 is the byte rate: 22050 samples of 2 bytes.
  const std::string fmt = u32(16) + std::string("\x01\x00\x01\x00", 4) + u32(22050) + u32(44100) +
                          std::string("\x02\x00\x10\x00", 4);
  // The RIFF size counts what follows it: 4 for "WAVE", 8 + 16 for the fmt chunk, 8 for the data
  // header and 200 of samples, 236 in all.
  return "RIFF" + u32(uint32_t(4 + 8 + 16 + 8 + samples.size())) + "WAVEfmt " + fmt + "data" +
         u32(uint32_t(samples.size())) + samples;
}

ProgramRunner::ProgramRunner() {
  // copy_file makes no folders, so bin has to exist before the copy.
  fs::create_directories(dir_.Path("bin"));
  program_ = fs::canonical(dir_.path()).string() + "/bin/vesqua";
  fs::copy_file(VESQUA_PROGRAM, program_);
  for (const char* f : {"data", "sound"}) dir_.MakeFolder(std::string("game/script/") + f);
  dir_.Write("game/script/system/SUBMIT.WAV", Wave());
  dir_.Write("game/script/system/CANCEL.WAV", Wave());
}

void ProgramRunner::Start(const std::string& lines) {
  dir_.Write("game/script/data/_start.txt", Script(lines));
}

std::vector<std::string> ProgramRunner::Command(const std::vector<std::string>& args,
                                                const std::vector<std::string>& env,
                                                const std::string& video) const {
  std::vector<std::string> argv = {"env", "SDL_VIDEODRIVER=" + video, "SDL_AUDIODRIVER=dummy",
                                   "VESQUA_ANSWERS=ok", "VESQUA_BOX_LOG=" + dir_.Path("boxes.txt")};
  for (const std::string& e : env) {
    if (e == "VESQUA_ANSWERS") {
      // env runs the first word without '=' as its command, so the bare name must not reach argv;
      // it only removes the default.
      std::erase(argv, std::string("VESQUA_ANSWERS=ok"));  // the player answers
    } else {
      argv.push_back(e);  // later names win
    }
  }
  argv.push_back(program_);
  argv.push_back("-R" + dir_.Path("game/"));
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

::vesqua::test::CommandResult ProgramRunner::Run(const std::vector<std::string>& args,
                                                 const std::vector<std::string>& env) const {
  return ::vesqua::test::RunCommand(Command(args, env));
}

pid_t ProgramRunner::Spawn(const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& video) const {
  const std::vector<std::string> argv = Command(args, env, video);
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> pointers;
    for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    // Returns only on failure. env replaces itself with the program, so the process id given to
    // the caller becomes the program's own.
    execvp(pointers[0], pointers.data());
    // _exit keeps the child from running the test process's exit handlers or flushing its copied
    // stdio buffers.
    _exit(127);
  }
  return pid;
}

std::string ProgramRunner::Boxes() const {
  return ::vesqua::test::ReadHostFile(dir_.Path("boxes.txt"));
}

std::string ProgramRunner::Settings() const {
  return ::vesqua::test::ReadHostFile(dir_.Path("bin/vesqua.ini"));
}

}  // namespace vesqua::app::test
