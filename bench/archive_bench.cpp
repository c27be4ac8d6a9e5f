// Reading every entry of an archive of a few hundred MB (stored and zlib
// entries mixed) through the store, against reading the same bytes with
// plain positional reads and inflating them with zlib directly. The archive
// is written to a temporary folder at start and removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/archive/file_reader.h"
#include "base/archive/store.h"
#include "saf_writer.h"

namespace {

using namespace vesqua;

constexpr int kEntries = 800;  // half stored, half compressed

struct Entry {
  std::string name;
  uint64_t start = 0;
  uint32_t stored = 0;
  uint32_t unpacked = 0;
};

// The archive on disk and where each entry lies in it.
struct Corpus {
  std::string folder;
  std::string path;
  std::vector<Entry> entries;
  base::Archive* store = nullptr;
  uint64_t bytes = 0;  // what reading every entry delivers
  uint32_t largest_stored = 0;
  uint32_t largest = 0;

  Corpus();
  ~Corpus();
};

// Stored entries are noise; compressed ones runs of noise (about 3:1).
std::string EntryBytes(size_t size, uint32_t seed, bool compressible) {
  std::string out;
  out.reserve(size);
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  while (out.size() < size) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    if (compressible) {
      out.append(1 + (x >> 61), static_cast<char>(x >> 24));
    } else {
      for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(x >> (8 * i)));
    }
  }
  out.resize(size);
  return out;
}

Corpus::Corpus() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vesqua-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  folder = pattern;
  path = folder + "/bench.saf";
  {
    test::SafWriter w(6, true);
    for (int i = 0; i < kEntries; ++i) {
      bool packed = i % 2 == 1;
      size_t size = 256 * 1024 + (i * 7919u % 768) * 1024;  // 256 KiB to 1 MiB
      std::string name = "dir" + std::to_string(i % 8) + "/entry" + std::to_string(i) + ".bin";
      w.AddFile(name, EntryBytes(size, i, packed), packed);
      entries.push_back(Entry{name});
    }
    if (!w.WriteTo(path)) std::abort();
  }
  store = base::OpenArchive(path.c_str());
  if (!store) std::abort();
  for (Entry& e : entries) {
    store->SelectEntry(e.name.c_str());
    e.start = store->Tell();
    e.stored = store->GetPackedSize();
    e.unpacked = store->GetUnpackedSize();
    bytes += e.unpacked ? e.unpacked : e.stored;
    largest_stored = std::max(largest_stored, e.stored);
    largest = std::max({largest, e.stored, e.unpacked});
  }
  std::fprintf(stderr, "archive: %d entries, %.0f MB on disk, %.0f MB unpacked\n", kEntries,
               std::filesystem::file_size(path) / 1e6, bytes / 1e6);
}

Corpus::~Corpus() {
  base::ArchiveRelease(store);
  std::filesystem::remove_all(folder);
}

Corpus* g_corpus = nullptr;

// The baseline: one pread per entry into a reused buffer, and zlib's own
// inflate for compressed entries.
void BM_PlainReadAndInflate(benchmark::State& state) {
  Corpus& c = *g_corpus;
  int fd = open(c.path.c_str(), O_RDONLY);
  std::vector<uint8_t> in(c.largest_stored), out(c.largest);
  for (auto _ : state) {
    for (const Entry& e : c.entries) {
      if (pread(fd, in.data(), e.stored, static_cast<off_t>(e.start)) != e.stored) std::abort();
      if (e.unpacked) {
        uLongf size = e.unpacked;
        if (uncompress(out.data(), &size, in.data(), e.stored) != Z_OK) std::abort();
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

// LoadArchiveEntry into a reused buffer: the store's lookup, its reads and
// its inflate straight from the mapped archive.
void BM_LoadArchiveEntry(benchmark::State& state) {
  Corpus& c = *g_corpus;
  std::vector<uint8_t> buffer(c.largest);
  for (auto _ : state) {
    for (const Entry& e : c.entries) {
      base::LoadArchiveEntry(c.store, e.name.c_str(), buffer.data(), buffer.size());
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

// LoadArchiveEntry allocating each entry, as most loaders use it.
void BM_LoadArchiveEntryAllocating(benchmark::State& state) {
  Corpus& c = *g_corpus;
  for (auto _ : state) {
    for (const Entry& e : c.entries) {
      base::Block data = base::LoadArchiveEntry(c.store, e.name.c_str());
      benchmark::DoNotOptimize(data.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

// Entry readers (as the sound streams use them) in 64 KiB pieces.
void BM_EntryReaders(benchmark::State& state) {
  Corpus& c = *g_corpus;
  std::vector<uint8_t> buffer(65536);
  for (auto _ : state) {
    for (const Entry& e : c.entries) {
      base::FileReader* reader = base::ArchiveEntryReader::Create(c.store);
      reader->Open(e.name.c_str());
      while (reader->Read(buffer.data(), static_cast<uint32_t>(buffer.size())) > 0) {
      }
      reader->Release();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

BENCHMARK(BM_PlainReadAndInflate)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_LoadArchiveEntry)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_LoadArchiveEntryAllocating)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_EntryReaders)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Corpus corpus;
  g_corpus = &corpus;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
