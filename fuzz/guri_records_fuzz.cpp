// Fuzz target: arbitrary bytes as a replay file. The recorder keeps
// min(count, whole records held) records, and they write back to the file's
// own record bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/guri_recorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/vesqua_fuzz_guri_" + std::to_string(getpid());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  vesqua::app::GuriRecorder recorder(vesqua::app::GuriRecorder::kReplaying);
  recorder.LoadRecords(path);
  const uint64_t held = size < 4 ? 0 : (size - 4) / vesqua::app::kMousePathRecordSize;
  const uint64_t count = vesqua::app::MousePathCount(data, size);
  const size_t n = recorder.records().size();
  if (n != (count < held ? count : held)) std::abort();
  const std::string back = vesqua::app::EncodeMousePathFile(recorder.records());
  if (n && back.compare(4, std::string::npos, reinterpret_cast<const char*>(data) + 4,
                        n * vesqua::app::kMousePathRecordSize) != 0) {
    std::abort();
  }
  return 0;
}
