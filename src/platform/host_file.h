// Host files reached by engine paths. An engine path is CP932 text in which
// '\' and '/' both separate components (a 0x5C trail byte of a double-byte
// character never does); each component is matched against the host folder
// ignoring ASCII letter case. Host names are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_codec.h"

namespace vesqua::platform {

// Splits an engine path into its components. Empty components (doubled or
// trailing separators) are dropped; `absolute` tells whether it began with a
// separator.
std::vector<std::string> SplitEnginePath(std::string_view path, bool* absolute = nullptr);

// True for '\' or '/' at text[i] when that byte is not the trail byte of a
// double-byte character (the caller walks character by character).
inline bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

enum class PathKind { kFile, kFolder, kAny };

// The host path (UTF-8) of an existing file or folder, or nullopt. A folder
// never answers for kFile and a file never for kFolder.
std::optional<std::string> FindHostPath(std::string_view engine_path, PathKind kind);

// The host path to create or overwrite a file at: the folders must exist
// (matched as above); the last component reuses an existing file's spelling,
// else it is converted as written. nullopt when a folder is missing or the
// name is an existing folder.
std::optional<std::string> HostPathForCreate(std::string_view engine_path);

inline bool FileExists(std::string_view engine_path) {
  return FindHostPath(engine_path, PathKind::kFile).has_value();
}
inline bool FolderExists(std::string_view engine_path) {
  return FindHostPath(engine_path, PathKind::kFolder).has_value();
}

// Creates every missing folder of an engine path (the path names a folder).
bool CreateFolders(std::string_view engine_path);

// Removes a file; false when it did not exist or could not be removed.
bool RemoveFile(std::string_view engine_path);

enum class FileMode {
  kRead,       // existing file, read only
  kWrite,      // create or truncate, write only
  kReadWrite,  // open or create, read and write
};

// An open host file (a POSIX descriptor). Move-only; closes on destruction.
// Positional reads (ReadAt) never move the file position, so several users
// can share one File from different threads.
class File {
 public:
  File() = default;
  explicit File(int fd) : fd_(fd) {}
  ~File() { Close(); }
  File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens by engine path; a closed File on failure. kRead never opens a folder.
  static File Open(std::string_view engine_path, FileMode mode);
  // Opens by host path (UTF-8), without case matching; `size`, when given,
  // receives the size the file had when it opened.
  static File OpenHost(const std::string& host_path, FileMode mode, uint64_t* size = nullptr);

  bool IsOpen() const { return fd_ >= 0; }

  // Size in bytes; 0 when closed.
  uint64_t Size() const;
  // Reads up to `count` bytes at the file position; answers the bytes read
  // (fewer only at the end of the file or on an error).
  size_t Read(void* buffer, size_t count);
  // Reads up to `count` bytes at `offset`, leaving the file position alone.
  size_t ReadAt(void* buffer, size_t count, uint64_t offset) const;
  // Writes all bytes at the file position; answers the bytes written.
  size_t Write(const void* buffer, size_t count);
  // origin 0 start, 1 current, 2 end; answers the new position or -1.
  int64_t Seek(int64_t offset, int origin);
  int64_t Tell() const;
  bool Truncate(uint64_t size);
  // Flushes what was written to the disk; false when that failed.
  bool Sync();
  // Closes; false when the close reported an error (data may be lost).
  bool Close();

 private:
  friend class MappedView;  // maps the descriptor
  int fd_ = -1;
};

// Writes a file safely: the data go to a temporary file in the destination's
// folder, which replaces the destination only when Commit succeeds. A writer
// destroyed without a successful Commit removes its temporary file and
// leaves the old destination untouched.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Starts writing `engine_path`; false when its folder is missing or the
  // temporary file cannot be created.
  bool Open(std::string_view engine_path);
  // Appends bytes; false on a short write (and Commit will fail).
  bool Write(const void* data, size_t count);
  // The temporary file, for callers that write through it themselves (for
  // example a mapping); they report failures with Fail().
  File& Temp() { return file_; }
  void Fail() { failed_ = true; }
  // Flushes, closes and renames over the destination; false leaves the old
  // file (the temporary file is removed).
  bool Commit();
  // Drops the temporary file.
  void Abandon();

 private:
  File file_;
  std::string temp_path_;
  std::string final_path_;
  bool failed_ = false;
};

}  // namespace vesqua::platform
