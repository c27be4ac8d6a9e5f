// Engine paths onto POSIX files: separator handling, per-component case
// matching through a cached index of each folder, and descriptor I/O.
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/context.h"
#include "platform/detail/folder_cache.h"
#include "platform/text_codec.h"

namespace vesqua::platform {
namespace {

// Turns engine paths into host paths and does the file work on them. A path is split into
// components, each is matched on disk inside the folder found so far, and the resulting host path
// goes to the POSIX calls behind File. A lookup needs the last component to exist, while creation
// also accepts a new name that converts exactly to UTF-8. AtomicFileWriter builds on both: Open
// makes a temporary file beside the destination, Write fills it, and Commit syncs, closes and
// renames it, in that order. Any other ending goes through Abandon.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool HasKind(const std::string& host, PathKind kind) {
  struct stat st;
  // stat follows symbolic links, so a link counts as the kind of its target and a link with a
  // missing target matches nothing.
  if (stat(host.c_str(), &st) != 0) return false;
  switch (kind) {
    case PathKind::kFile: return S_ISREG(st.st_mode);
    case PathKind::kFolder: return S_ISDIR(st.st_mode);
    case PathKind::kAny: return true;
  }
  return false;
}

// Finds one component of the given kind inside `folder` (a host path).
std::optional<std::string> MatchComponent(const std::string& folder, const std::string& cp932,
                                          PathKind kind) {
  // The dot names are taken as they stand and skip the index lookup.
  if (cp932 == "." || cp932 == "..") {
    std::string host = Join(folder, cp932);
    if (HasKind(host, kind)) return host;
    return std::nullopt;
  }
  // The exact spelling wins; a name with a byte that has no host form is
  // never looked for by its "?" spelling, only in the folder's index (which
  // holds no such name).
  std::string utf8;
  if (Cp932ToUtf8Exact(cp932, &utf8)) {
    std::string exact = Join(folder, utf8);
    if (HasKind(exact, kind)) return exact;
  }
  // Several names can fold to the same key, so the kind decides: asked for a folder SAVE beside a
  // file "save" and a folder "Save", the loop passes over the file. Checking each name on disk
  // also skips an indexed one that is gone.
  for (const std::string& name : Context().folders->Lookup(folder, FoldAsciiCase(cp932))) {
    std::string host = Join(folder, name);
    if (HasKind(host, kind)) return host;
  }
  return std::nullopt;
}

// Resolves every component but the last as a folder; answers the host folder
// and leaves the last component (CP932) in `last`.
std::optional<std::string> ResolveParent(std::string_view engine_path, std::string* last) {
  bool absolute = false;
  std::vector<std::string> parts = SplitEnginePath(engine_path, &absolute);
  if (parts.empty()) return std::nullopt;
  // An empty host makes Join return the bare name, so a relative path resolves against the working
  // directory. For "\save\a.dat" the host starts as "/", the loop makes it "/save" when that
  // folder exists, and `last` gets "a.dat".
  std::string host = absolute ? "/" : "";
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    auto next = MatchComponent(host, parts[i], PathKind::kFolder);
    if (!next) return std::nullopt;
    host = *next;
  }
  *last = parts.back();
  return host;
}

// The folder part of a host path ("." for a bare name).
std::string FolderOf(const std::string& host) {
  const size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  // A slash at index 0 is the root itself and must stay: "/a" gives "/", while "x/y/z" gives
  // "x/y".
  return slash == 0 ? "/" : host.substr(0, slash);
}

// The path a chain of symbolic links ends at (the path itself when it is
// no link); a link whose target is missing ends at that target.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // One byte more than the reported length, or 256 when the link reports no size. readlink cuts
    // a long target without an error, so only an answer shorter than the buffer proves the target
    // is whole.
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
    target.resize(static_cast<size_t>(n));
    // A relative target counts from the folder that holds the link, not from the working
    // directory.
    path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
  }
  return path;  // a loop: the rename will replace the last link seen
}

// Makes a rename in the folder durable as far as possible; failures are not reported, since the
// new file is already in place.
void SyncFolder(const std::string& folder) {
  int fd;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

}  // namespace

std::vector<std::string> SplitEnginePath(std::string_view path, bool* absolute) {
  std::vector<std::string> parts;
  std::string current;
  if (absolute) *absolute = !path.empty() && IsPathSeparator(path[0]);
  for (size_t i = 0; i < path.size();) {
    // Stepping by whole characters keeps a 0x5C trail byte inside its name; only a one-byte
    // character can separate. "a\\b\" gives "a" and "b".
    size_t n = Cp932CharLength(path, i);
    if (n == 1 && IsPathSeparator(path[i])) {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.append(path.substr(i, n));
    }
    i += n;
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::optional<std::string> FindHostPath(std::string_view engine_path, PathKind kind) {
  std::string last;
  auto folder = ResolveParent(engine_path, &last);
  if (!folder) {
    // A bare "/" names the root folder.
    bool absolute = false;
    if (SplitEnginePath(engine_path, &absolute).empty() && absolute && kind != PathKind::kFile) {
      return std::string("/");
    }
    return std::nullopt;
  }
  return MatchComponent(*folder, last, kind);
}

std::optional<std::string> HostPathForCreate(std::string_view engine_path) {
  std::string last;
  auto folder = ResolveParent(engine_path, &last);
  if (!folder) return std::nullopt;
  if (auto existing = MatchComponent(*folder, last, PathKind::kFile)) return existing;
  // Whatever already holds the name but is no regular file, such as a folder or a device, refuses
  // the creation.
  if (MatchComponent(*folder, last, PathKind::kFolder)) return std::nullopt;
  if (MatchComponent(*folder, last, PathKind::kAny)) return std::nullopt;
  std::string utf8;
  if (!Cp932ToUtf8Exact(last, &utf8)) return std::nullopt;  // no host file can carry it
  return Join(*folder, utf8);
}

bool CreateFolders(std::string_view engine_path) {
  bool absolute = false;
  std::vector<std::string> parts = SplitEnginePath(engine_path, &absolute);
  std::string host = absolute ? "/" : "";
  for (const std::string& part : parts) {
    // An existing folder is reused in its own spelling, so no second one differing only in case is
    // made.
    if (auto next = MatchComponent(host, part, PathKind::kFolder)) {
      host = *next;
      continue;
    }
    std::string utf8;
    if (!Cp932ToUtf8Exact(part, &utf8)) return false;
    std::string made = Join(host, utf8);
    // EEXIST is no failure here, as someone else may have made the folder meanwhile; the next
    // check makes sure it is a folder.
    if (mkdir(made.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (!HasKind(made, PathKind::kFolder)) return false;
    host = made;
  }
  return true;
}

bool RemoveFile(std::string_view engine_path) {
  auto host = FindHostPath(engine_path, PathKind::kFile);
  return host && unlink(host->c_str()) == 0;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

File File::Open(std::string_view engine_path, FileMode mode) {
  std::optional<std::string> host;
  if (mode == FileMode::kRead) {
    host = FindHostPath(engine_path, PathKind::kFile);
  } else {
    host = HostPathForCreate(engine_path);
  }
  if (!host) return File();
  return OpenHost(*host, mode);
}

File File::OpenHost(const std::string& host_path, FileMode mode, uint64_t* size) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case FileMode::kRead: flags |= O_RDONLY; break;
    case FileMode::kWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case FileMode::kReadWrite: flags |= O_RDWR | O_CREAT; break;
  }
  int fd;
  do {
    fd = ::open(host_path.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return File();
  struct stat st;
  // Opening a folder read-only succeeds on POSIX, so the kind is checked on the descriptor itself,
  // which also gives the size of the very file opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return File();
  }
  if (size) *size = static_cast<uint64_t>(st.st_size);
  return File(fd);
}

uint64_t File::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

size_t File::Read(void* buffer, size_t count) {
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (fd_ >= 0 && done < count) {
    ssize_t r = ::read(fd_, out + done, count - done);
    if (r < 0 && errno == EINTR) continue;
    // 0 is the end of the file and a negative result an error; both end the loop with the bytes
    // gathered so far.
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

size_t File::ReadAt(void* buffer, size_t count, uint64_t offset) const {
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (fd_ >= 0 && done < count) {
    // After a short read the offset moves along: 10 bytes wanted at 100 with 6 read continue with
    // 4 at 106.
    ssize_t r = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

size_t File::Write(const void* buffer, size_t count) {
  size_t done = 0;
  auto* in = static_cast<const char*>(buffer);
  while (fd_ >= 0 && done < count) {
    ssize_t r = ::write(fd_, in + done, count - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

int64_t File::Seek(int64_t offset, int origin) {
  if (fd_ < 0) return -1;
  // An unknown origin becomes -1 and is refused before lseek sees it.
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return -1;
  off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t File::Tell() const {
  if (fd_ < 0) return -1;
  off_t r = ::lseek(fd_, 0, SEEK_CUR);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

bool File::Truncate(uint64_t size) {
  return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool File::Sync() {
  return fd_ >= 0 && fsync(fd_) == 0;
}

bool File::Close() {
  if (fd_ < 0) return true;
  int r = ::close(fd_);
  // The descriptor is given up even when close fails, so a number the system may have handed out
  // again is never closed twice.
  fd_ = -1;
  return r == 0;
}

AtomicFileWriter::~AtomicFileWriter() {
  Abandon();
}

bool AtomicFileWriter::Open(std::string_view engine_path) {
  Abandon();
  auto host = HostPathForCreate(engine_path);
  if (!host) return false;
  // Through a symbolic link the file it names is replaced, not the link.
  final_path_ = FollowLinks(*host);
  // The temporary file shares the destination's folder because rename cannot cross file systems.
  // mkstemp replaces the X's in place, so `pattern` then holds the real name.
  std::string pattern = FolderOf(final_path_) + "/.vesqua-XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) return false;
  // mkstemp makes 0600: a replaced file keeps its mode, a new one is an
  // ordinary file.
  struct stat st;
  const bool replacing = stat(final_path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  fchmod(fd, replacing ? st.st_mode & 07777 : 0644);
  temp_path_ = pattern;
  file_ = File(fd);
  failed_ = false;
  return true;
}

bool AtomicFileWriter::Write(const void* data, size_t count) {
  if (!file_.IsOpen() || file_.Write(data, count) != count) {
    // The failure sticks until the next Open, so later good writes cannot make Commit accept a
    // file with a gap.
    failed_ = true;
    return false;
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (!file_.IsOpen() || temp_path_.empty()) return false;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  bool ok = !failed_ && file_.Sync();
  // Close stands first so that it runs even after a failure.
  ok = file_.Close() && ok;
  if (ok && std::rename(temp_path_.c_str(), final_path_.c_str()) == 0) {
    // With the name cleared, the destructor's Abandon has nothing to remove.
    temp_path_.clear();
    SyncFolder(FolderOf(final_path_));  // the rename itself reaches the disk
    return true;
  }
  Abandon();
  return false;
}

// Harmless to repeat: a closed file and an empty name are both skipped.
void AtomicFileWriter::Abandon() {
  file_.Close();
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
}

}  // namespace vesqua::platform
