// Sound fixtures made at test time by outside tools (sox, espeak-ng, lame,
// oggenc) and the outside decoders' reference output (sox, oggdec, mpg123,
// lame --decode).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vesqua::sound::test {

// The first of the programs that is not installed, or "" when all are.
std::string MissingProgram(std::initializer_list<const char*> programs);

// Runs a program; false when it failed (its stderr goes to the test log).
bool Make(const std::vector<std::string>& argv);

// 16-bit little-endian samples of a raw file, or of a WAV file's data
// chunk (found by walking the chunks).
std::vector<int16_t> ReadRaw(const std::string& path);
std::vector<int16_t> ReadWaveSamples(const std::string& path);

// What `sound decode` wrote, or empty with a failure recorded.
std::vector<int16_t> ToolDecode(const std::string& store, const std::string& name,
                                const std::string& out, const std::string& seconds = "");

// Signal-to-noise ratio of `test` against `reference` over their common
// length, in dB.
double SnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& test);

}  // namespace vesqua::sound::test
