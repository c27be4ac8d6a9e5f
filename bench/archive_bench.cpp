// Store lookups and reads of small entries in one folder of 100, 2,000 and
// 20,000 entries: ".saf" archives with stored and with zlib entries, and
// folder stores, each paired round by round against plain reads of the same
// bytes (pread, and zlib's uncompress for compressed entries; open, fstat,
// pread and close for the files of a folder). Large entries (256 KiB to
// 1 MiB) are paired the same way. The stores are written to a temporary
// folder at start and removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/archive/store.h"
#include "bench_start.h"
#include "saf_writer.h"

namespace {

using namespace vesqua;

constexpr double kGoal = 1.1;  // at most this many times the plain reads
constexpr int kRounds = 15;
constexpr int kLookupsPerRound = 4000;
constexpr uint32_t kSmall = 4096;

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

std::string TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vesqua-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

enum class Kind { kStored, kCompressed, kFolder };

// One store of `count` entries, where each entry lies, and the order the
// rounds look them up in.
struct Corpus {
  Kind kind;
  std::string path;  // the archive file, or the folder
  base::Archive* store = nullptr;
  std::vector<std::string> names;  // as the store is asked for them
  std::vector<std::string> hosts;  // folder: the host file of each entry
  std::vector<uint64_t> start;
  std::vector<uint32_t> stored, unpacked;
  std::vector<int> order;
  uint32_t largest = 0;

  Corpus(const std::string& root, Kind k, int count, bool large);
  ~Corpus() { base::ArchiveRelease(store); }
  uint32_t Size(int i) const { return unpacked[i] ? unpacked[i] : stored[i]; }
};

uint32_t EntrySize(int i, bool large) {
  return large ? 256 * 1024 + (i * 7919u % 768) * 1024 : kSmall;
}

Corpus::Corpus(const std::string& root, Kind k, int count, bool large) : kind(k) {
  const std::string tag = (large ? "large" : "small") + std::to_string(count);
  if (kind == Kind::kFolder) {
    path = root + "/folder_" + tag;
    std::filesystem::create_directory(path);
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "e%05d.bin", i);
      names.push_back(name);
      hosts.push_back(path + "/" + name);
      std::ofstream(hosts.back(), std::ios::binary) << EntryBytes(EntrySize(i, large), i, false);
    }
    store = base::OpenArchiveFolder(path.c_str());
  } else {
    const bool packed = kind == Kind::kCompressed;
    path = root + "/" + (packed ? "zlib_" : "stored_") + tag + ".saf";
    test::SafWriter w(6, true);
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "data/e%05d.bin", i);
      names.push_back(name);
      w.AddFile(name, EntryBytes(EntrySize(i, large), i, packed), packed);
    }
    if (!w.WriteTo(path)) std::abort();
    store = base::OpenArchive(path.c_str());
  }
  if (!store) std::abort();
  for (const std::string& name : names) {
    if (!store->SelectEntry(name.c_str())) std::abort();
    start.push_back(store->Tell());
    stored.push_back(store->GetPackedSize());
    unpacked.push_back(store->GetUnpackedSize());
    store->EndEntry();
    largest = std::max({largest, stored.back(), unpacked.back()});
  }
  std::mt19937 random(count);
  const int lookups = large ? count : kLookupsPerRound;
  for (int i = 0; i < lookups; ++i) order.push_back(static_cast<int>(random() % count));
}

// What one round of the plain reads does, entry by entry.
class PlainReads {
 public:
  explicit PlainReads(const Corpus& c) : c_(c), in_(c.largest), out_(c.largest) {
    if (c.kind != Kind::kFolder) fd_ = open(c.path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~PlainReads() {
    if (fd_ >= 0) close(fd_);
  }
  void Round() {
    for (int i : c_.order) (c_.kind == Kind::kFolder ? ReadFile(i) : ReadArchived(i));
  }

 private:
  void ReadArchived(int i) {
    if (pread(fd_, in_.data(), c_.stored[i], static_cast<off_t>(c_.start[i])) != c_.stored[i]) {
      std::abort();
    }
    if (c_.unpacked[i]) {
      uLongf size = c_.unpacked[i];
      if (uncompress(out_.data(), &size, in_.data(), c_.stored[i]) != Z_OK) std::abort();
    }
    benchmark::DoNotOptimize(out_.data());
  }
  void ReadFile(int i) {
    const int fd = open(c_.hosts[i].c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) std::abort();
    const auto size = static_cast<size_t>(st.st_size);
    if (pread(fd, in_.data(), size, 0) != static_cast<ssize_t>(size)) std::abort();
    close(fd);
    benchmark::DoNotOptimize(in_.data());
  }

  const Corpus& c_;
  int fd_ = -1;
  std::vector<uint8_t> in_, out_;
};

// The figures by case name, printed in the order the cases were made.
std::map<std::string, bench::Paired>* g_figures = nullptr;

// Paired rounds of LoadArchiveEntry into a reused buffer against the plain
// reads of the same entries in the same order.
void RunCorpus(benchmark::State& state, const std::string& name, const std::string& root, Kind kind,
               int count, bool large) {
  Corpus c(root, kind, count, large);
  PlainReads plain(c);
  std::vector<uint8_t> buffer(c.largest);
  bench::Paired p;
  for (auto _ : state) {
    p = bench::TimePaired(
        kRounds, [] {},
        [&] {
          for (int i : c.order) {
            if (base::LoadArchiveEntry(c.store, c.names[i].c_str(), buffer.data(), buffer.size()) !=
                c.Size(i)) {
              std::abort();
            }
            benchmark::DoNotOptimize(buffer.data());
          }
        },
        [&] { plain.Round(); });
  }
  state.counters["ratio"] = p.ratio;
  state.counters["goal"] = kGoal;
  state.counters["us_per_entry"] = p.ours * 1e6 / c.order.size();
  (*g_figures)[name] = p;
}

const char* KindName(Kind k) {
  return k == Kind::kStored ? "stored" : k == Kind::kCompressed ? "zlib" : "folder";
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::StartInterleaved(argc, argv)) return 1;
  const std::string root = TempFolder();
  std::map<std::string, bench::Paired> figures;
  g_figures = &figures;
  std::vector<std::string> names;
  auto add = [&](Kind kind, int count, bool large) {
    names.push_back(std::string(KindName(kind)) + (large ? "/256KiB_to_1MiB_in_" : "/4KiB_in_") +
                    std::to_string(count));
    benchmark::RegisterBenchmark(names.back().c_str(), RunCorpus, names.back(), root, kind, count,
                                 large)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  };
  for (Kind kind : {Kind::kStored, Kind::kCompressed, Kind::kFolder}) {
    for (int count : {100, 2000, 20000}) add(kind, count, false);
    add(kind, 64, true);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(root);

  std::printf("\nMedians of %d paired rounds; time = LoadArchiveEntry / plain reads:\n", kRounds);
  for (const std::string& name : names) {
    auto it = figures.find(name);
    if (it != figures.end()) bench::PrintGoal(name, it->second, bench::Goal::kTimeAtMost, kGoal);
  }
  return 0;
}
