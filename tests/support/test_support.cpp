// Shared test helpers.
#include "test_support.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vesqua::test {
namespace fs = std::filesystem;

// mkdtemp replaces the six X in place, so `pattern` holds the real folder name only after the
// call.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vesqua-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  // The filesystem calls below take `ec`, as an exception that leaves a destructor would end the
  // process.
  std::error_code ec;
  // Read-only folders made by tests are opened up again before removal.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Comes before the increment, which is the step that enters a folder: one without read
    // permission could not be listed otherwise.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  fs::path p = fs::path(path_) / name;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

std::string TempDir::MakeFolder(const std::string& name) const {
  fs::path p = fs::path(path_) / name;
  fs::create_directories(p);
  return p.string();
}

std::string ReadHostFile(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool HostFileExists(const std::string& host_path) {
  // With `ec` a failed lookup answers false and does not throw.
  std::error_code ec;
  return fs::exists(host_path, ec);
}

namespace {

// Appends to `out` until end of file or a read error, then closes `fd`, which it owns. End of file
// comes only once every copy of the pipe's write end is closed.
void DrainFd(int fd, std::string* out) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  close(fd);
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input) {
  CommandResult result;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return result;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The originals go once they are duplicated. A child that kept in_pipe[1] would itself hold
    // its stdin open and never see its end.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit leaves without running the exit handlers and stream
    // flushes copied from the parent.
    _exit(127);
  }
  // The parent's copies of the child's ends: with out_pipe[1] or err_pipe[1] still open here,
  // DrainFd would never see end of file.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Input, stdout and stderr move at the same time. Done one after the other, a full pipe could
  // block the child while the parent waits on a different one.
  std::thread writer([&] {
    size_t done = 0;
    while (done < input.size()) {
      ssize_t n = write(in_pipe[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(in_pipe[1]);
  });
  std::thread err_reader(DrainFd, err_pipe[0], &result.err);
  DrainFd(out_pipe[0], &result.out);
  err_reader.join();
  writer.join();
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal becomes 128 + its number, as a shell reports it: SIGSEGV (11) gives 139.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

int RunWithFileSizeLimit(size_t max_bytes, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    // By default SIGXFSZ would kill the child at the limit; ignored, it lets the write fail with
    // EFBIG instead.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {max_bytes, max_bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int HeapGrowthMiB(const std::function<void()>& body) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  (void)body;
  return -2;
#else
  pid_t pid = fork();
  if (pid == 0) {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    const size_t before = mallinfo2().arena;
    body();
    const size_t grown = (mallinfo2().arena - before) >> 20;
    // An exit status carries only 8 bits, hence the cap. The shift rounds down: growth of 3.9 MiB
    // answers 3.
    _exit(grown > 250 ? 250 : static_cast<int>(grown));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

namespace {

// Read by the signal handler of the guard death tests.
const char* g_guard_low = nullptr;
// One past the last guard byte. While both bounds are null no address lies between them, so a
// fault then ends with 43.
const char* g_guard_high = nullptr;

void OnGuardFault(int, siginfo_t* info, void*) {
  const char* at = static_cast<const char*>(info->si_addr);
  _exit(at >= g_guard_low && at < g_guard_high ? 42 : 43);
}

}  // namespace

void ExitOnGuardFault() {
  // Static, since the handler runs on it long after this function has returned. The overflowed
  // stack itself has no room left for a handler's frame.
  static char alternate[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alternate;
  ss.ss_size = sizeof alternate;
  sigaltstack(&ss, nullptr);
  struct sigaction action {};
  action.sa_sigaction = &OnGuardFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigaction(SIGSEGV, &action, nullptr);
}

void SetGuardRegion(const void* low, size_t size) {
  g_guard_low = static_cast<const char*>(low);
  g_guard_high = g_guard_low + size;
}

bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string BmpBytes(int32_t w, int32_t h,
                     const std::function<uint32_t(int32_t, int32_t)>& colour) {
  // Rows are padded to a multiple of 4 bytes: w = 5 gives 15 bytes of pixels, (15 + 3) & ~3 = 16.
  const int32_t row = (w * 3 + 3) & ~3;
  std::string bmp(54 + static_cast<size_t>(row) * h, '\0');
  // Writes the low `bytes` bytes of `v`, lowest first, so a colour 0xRRGGBB lands as B, G, R.
  auto le = [&bmp](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  le(2, static_cast<uint32_t>(bmp.size()), 4);
  le(10, 54, 4);
  le(14, 40, 4);
  le(18, static_cast<uint32_t>(w), 4);
  le(22, static_cast<uint32_t>(h), 4);
  le(26, 1, 2);
  le(28, 24, 2);
  for (int32_t y = 0; y < h; ++y) {
    // For w = 1, h = 2 a row is 4 bytes: y = 0 starts at 58 and y = 1 at 54.
    size_t at = 54 + static_cast<size_t>(h - 1 - y) * row;  // bottom-up
    for (int32_t x = 0; x < w; ++x, at += 3) le(at, colour(x, y), 3);
  }
  return bmp;
}

std::string WriteFontConfig(const TempDir& dir, const std::string& font_dirs) {
  // The cache goes into `dir` too, so it is removed with the folder and the host's own font cache
  // is not used.
  const std::string dirs = font_dirs.empty() ? "" : "<dir>" + font_dirs + "</dir>";
  return dir.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>" + dirs + "<cachedir>" +
                                     dir.Path("cache") + "</cachedir></fontconfig>\n");
}

}  // namespace vesqua::test
