// Argument dispatch and error reporting of vesqua-tool.
#include "tool.h"

#include <cstdio>
#include <cstring>

#include "base/exception_handle.h"
#include "graphics/surface.h"
#include "platform/png_file.h"
#include "platform/text_codec.h"

namespace vesqua::tool {
namespace {

// The surface as 8-bit RGBA rows, top row first, alpha = 255 - T.
std::vector<uint8_t> RgbaRows(graphics::Surface& surface) {
  // Right and bottom serve as width and height, which takes the bounds to start at (0, 0).
  const int32_t width = surface.Bounds().right, height = surface.Bounds().bottom;
  // The cast comes first so that the whole product is computed as size_t, not in 32 bits.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  uint8_t* out = rgba.data();
  for (int32_t y = 0; y < height; ++y) {
    // Asked for anew on each row, so the surface's rows need not follow one another in memory.
    const uint8_t* p = surface.PixelAt(0, y);
    for (int32_t x = 0; x < width; ++x, p += 4, out += 4) {
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
      // The fourth byte is transparency: 0 becomes alpha 255, opaque, and 255 becomes 0.
      out[3] = static_cast<uint8_t>(255 - p[3]);
    }
  }
  return rgba;
}

void PrintHelp(std::span<const Command> commands, FILE* out) {
  std::fprintf(
      out,
      "usage: vesqua-tool GROUP COMMAND [ARGS...]\n"
      "       vesqua-tool --help\n\n"
      "Inspects game data and runs the engine's subsystems from the command line.\n"
      "Errors go to stderr; the exit code is 0 on success, 1 on failure, 2 on bad usage.\n");
  if (!commands.empty()) std::fprintf(out, "\ncommands:\n");
  for (const Command& c : commands) {
    std::fprintf(out, "  %s %s %s\n      %s\n", c.group, c.name, c.usage, c.summary);
  }
}

}  // namespace

// The rows from RgbaRows are packed without padding, hence the stride of width * 4. The result is
// false when the file cannot be written.
bool SavePng(graphics::Surface& surface, const std::string& path) {
  const std::vector<uint8_t> rgba = RgbaRows(surface);
  const int32_t width = surface.Bounds().right, height = surface.Bounds().bottom;
  return platform::WritePngFile(path, width, height, platform::PngPixels::kRgba, rgba.data(),
                                static_cast<size_t>(width) * 4);
}

// Arguments arrive as UTF-8 while names and paths in the engine are CP932, so commands pass them
// through here before use.
std::string EngineText(const std::string& utf8) {
  return platform::Utf8ToCp932(utf8);
}

// The message must already be CP932, as EngineText returns it; plain ASCII reads the same in both.
void PrintError(const std::string& cp932) {
  std::string utf8 = platform::Cp932ToUtf8(cp932);
  std::fprintf(stderr, "%s\n", utf8.c_str());
}

// A folder is tried first, then an archive file. When the archive cannot be opened the error is
// printed here, so callers just return on null.
base::Ref<base::Archive> OpenStoreArgument(const std::string& arg) {
  std::string path = EngineText(arg);
  if (platform::FolderExists(path)) return base::AdoptRef(base::OpenArchiveFolder(path.c_str()));
  base::Ref<base::Archive> store = base::AdoptRef(base::OpenArchive(path.c_str()));
  if (!store) PrintError("vesqua-tool: cannot open store '" + path + "'");
  return store;
}

int ToolMain(int argc, char** argv, std::span<const Command> commands) {
  // Help that was asked for goes to stdout with 0; a call without arguments is bad usage and gets
  // the same text on stderr with 2.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintHelp(commands, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const Command* found = nullptr;
  bool group_known = false;
  for (const Command& c : commands) {
    if (std::strcmp(c.group, argv[1]) != 0) continue;
    // Remembered so that the error can tell an unknown command in a known group from an unknown
    // group.
    group_known = true;
    if (argc >= 3 && std::strcmp(c.name, argv[2]) == 0) found = &c;
  }
  if (!found) {
    std::fprintf(stderr, "vesqua-tool: unknown %s '%s%s%s' (see --help)\n",
                 group_known ? "command" : "group", argv[1], group_known && argc >= 3 ? " " : "",
                 group_known && argc >= 3 ? argv[2] : "");
    return 2;
  }
  // found is set only when argc is at least 3, so argv + 3 does not pass the end; with argc 3 the
  // list is empty.
  std::vector<std::string> args(argv + 3, argv + argc);
  // Commands index their arguments on the strength of this check. A negative max_args means no
  // upper limit.
  if (static_cast<int>(args.size()) < found->min_args ||
      (found->max_args >= 0 && static_cast<int>(args.size()) > found->max_args)) {
    std::fprintf(stderr, "usage: vesqua-tool %s %s %s\n", found->group, found->name, found->usage);
    return 2;
  }
  try {
    return found->run(args);
  } catch (const base::ExceptionHandle& e) {
    PrintError(base::ErrorBoxText(e));
    return 1;
  }
}

}  // namespace vesqua::tool
