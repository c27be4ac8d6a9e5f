// Helpers of the ".saf" archive tests: opening written archives, loading
// entries as strings, test data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "base/ref.h"
#include "saf_writer.h"
#include "test_support.h"

namespace vesqua::test {

using StorePtr = base::Ref<base::Archive>;

// Writes `bytes` as a file in `dir` and opens it with OpenArchive (null when
// refused). The host path of a temporary folder is plain ASCII, so it is its
// own engine path.
inline StorePtr OpenBytes(const TempDir& dir, const std::string& bytes,
                          const std::string& file = "test.saf") {
  // A new file each time: truncating a file in place makes the file system
  // write it out on close, which slows the many-archive tests down.
  std::remove(dir.Path(file).c_str());
  return base::AdoptRef(base::OpenArchive(dir.Write(file, bytes).c_str()));
}

// A whole entry as a string; throws as LoadArchiveEntry does.
inline std::string Load(base::Archive* store, const std::string& name) {
  return std::string(base::LoadArchiveEntry(store, name.c_str()).view());
}

// The message of the error LoadArchiveEntry raises, or "" when it loads.
inline std::string LoadError(base::Archive* store, const std::string& name) {
  try {
    Load(store, name);
  } catch (const base::ExceptionHandle& e) {
    return e.Message;
  }
  return "";
}

// `size` bytes that compress a little (repeated runs of pseudo-random bytes).
inline std::string TestBytes(size_t size, uint32_t seed) {
  std::string out;
  out.reserve(size);
  uint32_t x = seed * 2654435761u + 1;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    out.append(1 + (x >> 28), static_cast<char>(x >> 16));
  }
  out.resize(size);
  return out;
}

}  // namespace vesqua::test
