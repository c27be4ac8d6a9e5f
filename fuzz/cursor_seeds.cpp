// Writes the seed files of the "cursor" fuzz target into a folder:
//   fuzz_cursor_seeds fuzz/seeds/cursor
#include <cstdio>
#include <fstream>
#include <string>

#include "cursor_files.h"
#include "platform/png_file.h"

namespace {

using vesqua::test::Ani;
using vesqua::test::CurFile;
using vesqua::test::Dib;

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // A failed open leaves the stream in a failed state, so it is reported here as false too.
  return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Still32() {
  // The top byte is 0x80 in every pixel; x and y fill the two lowest bytes. At x 2, y 3 the value
  // is 0x80003C03. The largest x gives 210, which still fits its byte.
  return CurFile(Dib(
                     8, 8, 32, [](int x, int y) { return 0x80000000u | uint32_t(x * 30) << 8 | y; },
                     [](int, int) { return false; }),
                 8, 8, 2, 3);
}

std::string Mono() {
  // Every third column is 0 and the rest 0xFF, while the second function is true on a
  // checkerboard, starting at the corner.
  return CurFile(Dib(
                     16, 4, 1, [](int x, int) { return x % 3 ? 0xFFu : 0u; },
                     [](int x, int y) { return (x + y) % 2 == 0; }),
                 16, 4, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_cursor_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = Write(folder + "/still32.cur", Still32()) && Write(folder + "/mono.cur", Mono());
  std::vector<uint8_t> rgba(4 * 4 * 4, 0x7F);
  // The PNG goes through a temporary file, which is read back, wrapped as a cursor and then
  // removed. Rows are 16 bytes: 4 pixels of 4 bytes.
  ok = vesqua::platform::WritePngFile(folder + "/png.tmp", 4, 4, vesqua::platform::PngPixels::kRgba,
                                      rgba.data(), 16) &&
       ok;
  ok = Write(folder + "/png.cur", CurFile(ReadAll(folder + "/png.tmp"), 4, 4, 1, 1)) && ok;
  std::remove((folder + "/png.tmp").c_str());
  Ani ani;
  ani.frames = {Still32(), Mono(), Still32()};
  ani.rates = {3, 6, 9, 12};
  // Three frames play over four steps, with frame 1 shown twice; rates and sequence each hold one
  // entry per step.
  ani.sequence = {0, 1, 2, 1};
  ani.steps = 4;
  ok = Write(folder + "/three.ani", ani.Bytes()) && ok;
  // Sets only the frame, leaving rates, sequence and steps at their defaults.
  Ani one;
  one.frames = {Mono()};
  ok = Write(folder + "/one.ani", one.Bytes()) && ok;
  return ok ? 0 : 1;
}
