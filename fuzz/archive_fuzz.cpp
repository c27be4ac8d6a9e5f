// Fuzz target: a ".saf" archive of any bytes is opened and every reading
// operation runs on it; nothing may crash or read outside its buffers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/archive/file_reader.h"
#include "base/archive/saf_archive.h"
#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "base/ref.h"
#include "platform/debug_out.h"

namespace {

using namespace vesqua;

// A folder of our own for the archive and extracted files, on tmpfs when
// there is one (extraction syncs its file).
const std::string& WorkFolder() {
  static const std::string folder = [] {
    std::string pattern =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/vesqua-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

// Names that the seeds hold, in several spellings, and some they lack.
const char* const kNames[] = {"a.txt",
                              "A.TXT",
                              "d/b.bin",
                              "D\\B.BIN",
                              "d/e/c.txt",
                              "d\\e\\c.txt",
                              "d",
                              "d/e",
                              "big.bin",
                              "x",
                              "long-name-of-a-file.txt",
                              "",
                              "/a.txt",
                              "c:a.txt"};

void ReadEverything(base::Archive* store, const std::string& out) {
  for (const char* name : kNames) {
    try {
      base::LoadArchiveEntry(store, name);
    } catch (const base::ExceptionHandle&) {
    }
    const base::Ref<base::FileReader> reader =
        base::AdoptRef<base::FileReader>(base::ArchiveEntryReader::Create(store));
    char buffer[1024];
    if (reader->Open(name)) {
      reader->Seek(-3, 2);
      reader->Read(buffer, sizeof buffer);
      reader->Seek(0, 0);
      while (reader->Read(buffer, sizeof buffer) > 0) {
      }
    }
    base::ReadTarget raw;
    store->ReadEntry(name, 0, raw);
    store->OpenEntryStream(name);
    if (store->SelectEntry(name)) {
      store->SeekInEntry(1, 0);
      store->Read(buffer, 16);
      store->GetCurrentEntry();
    }
    base::ArchiveExtract(store, name, out.c_str());
  }
  int count = 0;
  const auto* table = static_cast<const uint8_t*>(store->GetTable(&count));
  size_t record = static_cast<base::SafArchive*>(store)->Format().record_size;
  for (int i = 0; table && i < count; ++i) {
    base::ReadTarget raw;
    store->ReadEntryRaw(table + i * record, 0, raw);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::CaptureDebugSink quiet;  // damaged archives are reported there
  platform::SetDebugSink(&quiet);
  quiet.Clear();
  std::string path = WorkFolder() + "/in.saf";
  std::remove(path.c_str());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  base::Archive* store = base::OpenArchive(path.c_str());
  if (store) {
    ReadEverything(store, WorkFolder() + "/out.bin");
    base::ArchiveRelease(store);
  }
  return 0;
}
