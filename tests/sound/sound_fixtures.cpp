// Making sound fixtures and reading reference output.
#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "test_support.h"

namespace vesqua::sound::test {

// Checks in the order given and stops at the first one missing, so a single name comes back even
// when several are absent.
std::string MissingProgram(std::initializer_list<const char*> programs) {
  for (const char* p : programs) {
    if (!vesqua::test::HaveProgram(p)) return p;
  }
  return "";
}

// `argv` needs at least the program name. The failure recorded is non-fatal, so the caller must
// look at the result before using the output.
bool Make(const std::vector<std::string>& argv) {
  auto r = vesqua::test::RunCommand(argv);
  if (r.exit_code != 0) {
    ADD_FAILURE() << argv[0] << " failed (" << r.exit_code << "): " << r.err;
    return false;
  }
  return true;
}

std::vector<int16_t> ReadRaw(const std::string& path) {
  std::string bytes = vesqua::test::ReadHostFile(path);
  // An odd last byte is dropped: 5 bytes give 2 samples.
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

std::vector<int16_t> ReadWaveSamples(const std::string& path) {
  std::string b = vesqua::test::ReadHostFile(path);
  // Copies because chunk fields may be unaligned. It checks no bounds; the loop condition
  // guarantees the eight header bytes first.
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  // Starts behind "RIFF", the size and "WAVE". Chunks are padded to even length, so a size of 3
  // advances 8 + 4 bytes.
  for (size_t at = 12; at + 8 <= b.size(); at += 8 + ((u32(at + 4) + 1) & ~1u)) {
    if (b.compare(at, 4, "data") == 0) {
      // A size that claims more than the file holds is cut to what is there.
      size_t n = std::min<size_t>(u32(at + 4), b.size() - at - 8) / 2;
      std::vector<int16_t> s(n);
      std::memcpy(s.data(), b.data() + at + 8, n * 2);
      return s;
    }
  }
  ADD_FAILURE() << "no data chunk in " << path;
  return {};
}

std::vector<int16_t> ToolDecode(const std::string& store, const std::string& name,
                                const std::string& out, const std::string& seconds) {
  std::vector<std::string> argv = {VESQUA_TOOL, "sound", "decode", store, name, out};
  if (!seconds.empty()) argv.push_back(seconds);
  auto r = vesqua::test::RunCommand(argv);
  if (r.exit_code != 0) {
    ADD_FAILURE() << "sound decode " << name << ": " << r.err;
    return {};
  }
  return ReadWaveSamples(out);
}

double SnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& test) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < std::min(reference.size(), test.size()); ++i) {
    signal += double(reference[i]) * reference[i];
    noise += (double(reference[i]) - test[i]) * (double(reference[i]) - test[i]);
  }
  // Equal samples would divide by zero, so they score 1000; so does an empty common length. Noise
  // at a tenth of the signal's amplitude gives 20 dB.
  return noise == 0 ? 1000 : 10 * std::log10(signal / noise);
}

}  // namespace vesqua::sound::test
