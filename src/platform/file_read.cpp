// Whole-file reads that keep errno.
#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_file.h"

namespace vesqua::platform {
namespace {

// Closes the descriptor however the read ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

int ReadAll(int fd, std::string* bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t r = ::read(fd, buffer, sizeof buffer);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) return 0;
    bytes->append(buffer, static_cast<size_t>(r));
  }
}

}  // namespace

int ReadFileBytes(std::string_view engine_path, std::string* bytes) {
  bytes->clear();
  // The create path matches the folders and the name as a read would; it is
  // missing only when a folder is missing or the name is a folder.
  const std::optional<std::string> host = HostPathForCreate(engine_path);
  if (!host) return FolderExists(engine_path) ? EISDIR : ENOENT;
  int fd;
  do {
    fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  Descriptor file(fd);
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  const int error = ReadAll(fd, bytes);
  if (error) bytes->clear();
  return error;
}

}  // namespace vesqua::platform
