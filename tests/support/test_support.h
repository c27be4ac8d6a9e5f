// Shared helpers of the test suites: temporary folders, file contents and
// running programs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vesqua::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Host path (UTF-8) of a name inside the folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file (creating folders on the way); answers its host path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::string MakeFolder(const std::string& name) const;

 private:
  std::string path_;
};

// Whole contents of a host file; empty when it cannot be read.
std::string ReadHostFile(const std::string& host_path);
bool HostFileExists(const std::string& host_path);

struct CommandResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs a program with arguments (no shell), capturing stdout and stderr.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input = "");

// Runs `body` in a forked child whose files cannot grow past `max_bytes`
// (writes beyond fail with EFBIG, as on a full disk, also for root); answers
// the child's result, or -1 when it crashed.
int RunWithFileSizeLimit(size_t max_bytes, const std::function<int()>& body);

// Runs `body` in a forked child whose heap can only grow (no separate
// mappings for large blocks, no trimming) and answers how many MiB it grew
// (at most 250): so a test sees whether a large block was ever allocated,
// even one freed again. -1 when the child crashed; -2 in sanitizer builds,
// whose allocators keep no such count.
int HeapGrowthMiB(const std::function<void()>& body);

// For a death test about to overflow a guarded stack: installs a SIGSEGV
// handler on an alternate stack that ends the process with 42 when the
// fault address lies in the guard region [low, low + size), else 43. The
// region may be set after installing (a fiber's guard is known only later).
void ExitOnGuardFault();
void SetGuardRegion(const void* low, size_t size);

// True when a program is on PATH.
bool HaveProgram(const std::string& name);

// A 24-bit BMP file of w x h whose pixel (x, y) is colour(x, y), 0xRRGGBB.
std::string BmpBytes(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& colour);

// Writes a fontconfig configuration into `dir` that knows only the fonts of
// `font_dirs` ("" for none, or a Latin-only folder) and answers its path,
// for FONTCONFIG_FILE in a child process: the host without Japanese fonts.
std::string WriteFontConfig(const TempDir& dir, const std::string& font_dirs);
inline constexpr const char* kLatinFontDir = "/usr/share/fonts/truetype/dejavu";

// Narrow literals in this tree are CP932; host names are UTF-8. This turns a
// u8"" literal into a UTF-8 std::string for host paths and tool arguments.
inline std::string U8(const char8_t* utf8) {
  return reinterpret_cast<const char*>(utf8);
}

}  // namespace vesqua::test
