// Helper programs through posix_spawnp and a pipe.
#include "platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Runs a helper program and collects its standard output. RunProgram prepares the pipe and
// redirections, starts the child, reads until the pipe ends and only then waits for the exit
// status. Reading first matters: a child with more output than the pipe holds would block, and a
// parent already waiting would never return.
extern char** environ;

namespace vesqua::platform {
namespace {

// The pipe's ends and the spawn's file actions, released however the run
// ends.
class Spawn {
 public:
  Spawn() { posix_spawn_file_actions_init(&actions_); }
  ~Spawn() {
    posix_spawn_file_actions_destroy(&actions_);
    for (int fd : pipe_) {
      if (fd >= 0) close(fd);
    }
  }
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;

  bool Prepare() {
    // Close-on-exec keeps both pipe ends out of the new program; the duplicate made on descriptor
    // 1 does not carry the flag.
    if (pipe2(pipe_, O_CLOEXEC) != 0) return false;
    return posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
           posix_spawn_file_actions_adddup2(&actions_, pipe_[1], 1) == 0 &&
           posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0) == 0;
  }
  bool Start(std::vector<char*>& argv, pid_t* pid) {
    const bool started = posix_spawnp(pid, argv[0], &actions_, nullptr, argv.data(), environ) == 0;
    // While the parent holds a write end, ReadAll would never see the end of the output. The -1
    // keeps the destructor from closing it twice.
    close(pipe_[1]);
    pipe_[1] = -1;
    return started;
  }
  void ReadAll(std::string* out) {
    char buffer[4096];
    for (;;) {
      const ssize_t r = read(pipe_[0], buffer, sizeof buffer);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return;
      out->append(buffer, static_cast<size_t>(r));
    }
  }

 private:
  posix_spawn_file_actions_t actions_;
  int pipe_[2] = {-1, -1};
};

}  // namespace

std::optional<ProgramResult> RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  // posix_spawnp takes mutable strings, so argv points into these copies, which must outlive
  // Start.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  Spawn spawn;
  pid_t pid = 0;
  if (!spawn.Prepare() || !spawn.Start(argv, &pid)) return std::nullopt;
  ProgramResult result;
  spawn.ReadAll(&result.out);
  int status = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  // A program the spawn could not run exits with 127 from the child.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace vesqua::platform
