// The ".saf" archive reader shared by the four versions.
#include "base/archive/saf_archive.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/byte_order.h"
#include "base/detail/archive_versions.h"
#include "base/detail/inflater.h"
#include "base/detail/name_memo.h"
#include "base/detail/saf_index.h"
#include "base/detail/saf_names.h"
#include "base/exception_handle.h"
#include "base/utility.h"

namespace vesqua::base {

using Lock = std::lock_guard<StoreMutex>;

namespace {

// No deflate stream inflates to more than this many times its own size.
constexpr uint64_t kMaxInflateRatio = 1032;

}  // namespace

struct SafArchive::Lookup {
  SafIndex index;
  NameMemo memo;  // FindEntry's answers on the own table
  // Compressed entries: their stored bytes (a buffer of up to kKeptInput
  // bytes is kept for the next one) and the stream that inflates them.
  static constexpr uint32_t kKeptInput = 1 << 20;
  std::unique_ptr<uint8_t[]> input;
  uint32_t input_size = 0;
  Inflater inflater;
};

SafArchive::SafArchive(const SafFormat& format)
    : format_(format), lookup_(std::make_unique<Lookup>()) {}

SafArchive::~SafArchive() = default;

Archive* CreateSafArchive(int version) {
  switch (version) {
    case 3: return new Archive3;
    case 4: return new Archive4;
    case 5: return new Archive5;
    case 6: return new Archive6;
    default: return nullptr;
  }
}

int SafArchive::ArchiveOpen(const char* name) {
  Lock lock(Mutex());
  Close();
  const char* path = name ? name : "";
  platform::File file = platform::File::Open(path, platform::FileMode::kRead);
  if (!file.IsOpen()) VESQUA_THROW("ArchiveOpen: File not found '%s'.", path);
  const char* problem = nullptr;
  if (!ReadDirectory(file, &problem) || !DirectoryIsSound(&problem)) {
    DebugPrintf("ArchiveOpen: damaged archive '%s' (%s).\n", path, problem);
    Close();
    return 0;
  }
  file_size_ = file.Size();
  file_ = std::make_shared<platform::File>(std::move(file));
  lookup_->index.Build(
      format_, table_.data(), static_cast<uint32_t>(count_),
      std::string_view(reinterpret_cast<const char*>(names_.data()), names_.size()));
  return 1;
}

// Reads the header, the directory and the name table, unscrambled.
bool SafArchive::ReadDirectory(platform::File& file, const char** problem) {
  uint8_t header[8];
  *problem = "short header";
  if (file.ReadAt(header, format_.header_size, 0) != format_.header_size) return false;
  LeReader fields(header, format_.header_size);
  bool scrambled = (fields.U8() & 1) != 0;
  fields.Skip(1);  // the version, known from the format
  uint32_t count = fields.U16();
  uint64_t names_size = format_.name_width == 0 ? fields.U32() : 0;
  uint64_t table_size = uint64_t{count} * format_.record_size;
  // Sizes are checked against the file before anything is allocated.
  *problem = "short directory";
  if (format_.header_size + table_size + names_size > file.Size()) return false;
  if (handed_table_.size() == table_size) table_.swap(handed_table_);
  handed_table_.clear();
  table_.resize(table_size);
  names_.resize(names_size);
  if (file.ReadAt(table_.data(), table_size, format_.header_size) != table_size) return false;
  *problem = "short name table";
  if (file.ReadAt(names_.data(), names_size, format_.header_size + table_size) != names_size) {
    return false;
  }
  if (scrambled) {
    ScrambleSafRecords(format_, table_.data(), count);
    ScrambleSafNameTable(format_, names_.data(), names_.size());
  }
  count_ = static_cast<int>(count);
  return true;
}

// The tree must hold together before any lookup walks it.
bool SafArchive::DirectoryIsSound(const char** problem) const {
  if (!format_.has_directories) return true;
  *problem = "no root directory";
  if (count_ < 1) return false;
  // A name is NUL-terminated when it starts at or before the table's last NUL
  // (last_nul is one past it).
  size_t last_nul = names_.size();
  while (last_nul > 0 && names_[last_nul - 1] != 0) --last_nul;
  for (int i = 0; i < count_; ++i) {
    SafRecord r = DecodeSafRecord(format_, Record(i));
    if ((i == 0 || r.directory) && uint64_t{r.sector} + r.unpacked > uint64_t(count_)) {
      *problem = "directory children outside the directory";
      return false;
    }
    if (format_.name_width == 0 && r.name_offset >= last_nul) {
      *problem = "name outside the name table";
      return false;
    }
  }
  return true;
}

void SafArchive::Close() {
  Lock lock(Mutex());
  lookup_->index.Clear();
  lookup_->memo.Clear();
  file_.reset();
  file_size_ = 0;
  table_.clear();
  names_.clear();
  count_ = 0;
  current_ = -1;
  position_ = 0;
}

uint32_t SafArchive::Tell() {
  Lock lock(Mutex());
  return position_ < 0 ? 0 : static_cast<uint32_t>(position_);
}

platform::File* SafArchive::GetHandle() {
  Lock lock(Mutex());
  return file_.get();
}

int SafArchive::FindEntry(const void* table, int count, const char* name) {
  Lock lock(Mutex());
  if (!table || count <= 0) return -1;
  std::string_view n = name ? name : "";
  const auto* t = static_cast<const uint8_t*>(table);
  // The own directory never changes while open: a name asked again keeps
  // its answer.
  const bool own = OwnTable(t, count);
  int found = -1;
  if (own && lookup_->memo.Find(n, &found)) return found;
  found = format_.has_directories ? FindInTree(t, count, n) : FindFlat(t, count, n);
  if (own) lookup_->memo.Remember(n, found);
  return found;
}

int SafArchive::FindFlat(const uint8_t* table, int count, std::string_view name) const {
  if (OwnTable(table, count)) {
    const int found = lookup_->index.Find(-1, name, false);
    if (found != SafIndex::kNotIndexed) return found;
  }
  for (int i = 0; i < count; ++i) {
    if (SafFixedNameEquals(name, table + i * format_.record_size, format_.name_width, false)) {
      return i;
    }
  }
  return -1;
}

int SafArchive::FindInTree(const uint8_t* table, int count, std::string_view name) const {
  // The index serves this store's own table; `directory` is the record
  // whose children are searched (-1 once outside the index's reach).
  int directory = OwnTable(table, count) ? 0 : -1;
  SafRecord root = DecodeSafRecord(format_, table);
  uint32_t first = root.sector;
  uint32_t children = root.unpacked;
  auto enter = [&](uint32_t f, uint32_t c) {
    // A file record matched as a folder has no children in range.
    if (uint64_t{f} + c > static_cast<uint64_t>(count)) return false;
    first = f;
    children = c;
    return true;
  };
  if (!enter(first, children)) return -1;
  auto folder = [&](std::string_view component) {
    int k = FindChild(table, directory, first, children, component, true);
    if (k < 0) return false;
    SafRecord r = DecodeSafRecord(format_, table + k * format_.record_size);
    if (directory >= 0) directory = k;
    return enter(r.sector, r.unpacked);
  };
  std::string_view file_name;
  if (!WalkSafPath(name, folder, &file_name) || file_name.empty()) return -1;
  return FindChild(table, directory, first, children, file_name, false);
}

// A folder component matches directory and file records alike; a file name
// in versions 4 and 5 never matches a directory (its bit 7 stays).
int SafArchive::FindChild(const uint8_t* table, int directory, uint32_t first, uint32_t count,
                          std::string_view name, bool as_folder) const {
  if (directory >= 0) {
    const int found = lookup_->index.Find(directory, name, as_folder);
    if (found != SafIndex::kNotIndexed) return found;
  }
  // Children of a record that is no directory (a file walked into as a
  // folder), or of another table.
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = table + (first + i) * format_.record_size;
    bool equal = format_.name_width
                     ? SafFixedNameEquals(name, record, format_.name_width, as_folder)
                     : SafNameEquals(name, TableName(DecodeSafRecord(format_, record).name_offset));
    if (equal) return static_cast<int>(first + i);
  }
  return -1;
}

std::string_view SafArchive::TableName(uint32_t offset) const {
  return SafTableName(std::string_view(reinterpret_cast<const char*>(names_.data()), names_.size()),
                      offset);
}

bool SafArchive::SpanOf(int index, Span* span) const {
  if (index < 0 || index >= count_) return false;
  SafRecord r = DecodeSafRecord(format_, Record(index));
  span->start = r.sector * kSafSectorSize;
  span->stored = r.stored;
  span->unpacked = r.unpacked;
  // The data must lie inside the file. A directory record (found by name in
  // version 6) normally holds none, and its child count is no unpacked size.
  if (span->start + r.stored > file_size_) return r.directory && r.stored == 0;
  return r.directory || uint64_t{r.unpacked} <= uint64_t{r.stored} * kMaxInflateRatio;
}

int SafArchive::Locate(const char* name, Span* span) {
  int index = FindEntry(table_.data(), count_, name);
  Span own;
  if (!span) span = &own;
  if (index >= 0 && !SpanOf(index, span)) {
    DebugPrintf("%s: damaged entry '%s' ignored.\n", format_.class_name, name);
    return -1;
  }
  return index;
}

std::unique_ptr<MappedFile> SafArchive::OpenEntryStream(const char* name) {
  Lock lock(Mutex());
  Span span;
  if (!SpanOf(Locate(name), &span)) return nullptr;
  auto mapped = std::make_unique<MappedFile>();
  if (!mapped->Attach(file_.get(), MappedFile::kReadOnly) ||
      !mapped->Map(span.start, span.stored)) {
    return nullptr;
  }
  return mapped;
}

int SafArchive::SelectEntry(const char* name) {
  Lock lock(Mutex());
  current_ = Locate(name, &span_);
  if (current_ < 0) return 0;
  position_ = static_cast<int64_t>(span_.start);
  return 1;
}

uint32_t SafArchive::GetPackedSize() {
  Lock lock(Mutex());
  return current_ < 0 ? 0 : span_.stored;
}

uint32_t SafArchive::GetUnpackedSize() {
  Lock lock(Mutex());
  return current_ < 0 ? 0 : span_.unpacked;
}

const char* SafArchive::Inflate(const uint8_t* in, uint32_t in_size, uint8_t* out,
                                uint32_t out_size) {
  Inflater inflater;
  return inflater.Inflate(in, in_size, out, out_size);
}

// The stored bytes are read into a buffer kept for the next entry (a large
// one only for this call) and inflated from there.
void SafArchive::ReadDecode(void* buffer, size_t capacity) {
  Lock lock(Mutex());
  if (current_ < 0 || span_.unpacked == 0) return;
  const char* error = "output buffer too small";
  if (capacity >= span_.unpacked) {
    error = "???";
    std::unique_ptr<uint8_t[]> large;
    Lookup& l = *lookup_;
    uint8_t* in = l.input.get();
    if (span_.stored > l.input_size) {
      try {
        if (span_.stored <= Lookup::kKeptInput) {
          l.input = std::make_unique_for_overwrite<uint8_t[]>(span_.stored);
          l.input_size = span_.stored;
          in = l.input.get();
        } else {
          large = std::make_unique_for_overwrite<uint8_t[]>(span_.stored);
          in = large.get();
        }
      } catch (const std::bad_alloc&) {
        in = nullptr;
      }
    }
    if (in && file_->ReadAt(in, span_.stored, span_.start) == span_.stored) {
      error = l.inflater.Inflate(in, span_.stored, static_cast<uint8_t*>(buffer), span_.unpacked);
    }
  }
  if (error) VESQUA_THROW(format_.inflate_error, error);
}

int SafArchive::Read(void* buffer, uint32_t count) {
  Lock lock(Mutex());
  if (current_ < 0) return 0;
  // Reads stay inside the current entry.
  int64_t start = static_cast<int64_t>(span_.start);
  if (position_ < start || position_ + count > start + span_.stored) return 0;
  size_t got = file_->ReadAt(buffer, count, static_cast<uint64_t>(position_));
  position_ += static_cast<int64_t>(got);
  return got == count ? 1 : 0;
}

bool SafArchive::ReadEntry(const char* name, uint32_t size, ReadTarget& into) {
  Lock lock(Mutex());
  int index = Locate(name);
  return index >= 0 && ReadEntryRaw(Record(index), size, into);
}

bool SafArchive::ReadEntryRaw(const void* record, uint32_t size, ReadTarget& into) {
  Lock lock(Mutex());
  // Only records of this store's own table are read.
  auto at = reinterpret_cast<uintptr_t>(record);
  auto base = reinterpret_cast<uintptr_t>(table_.data());
  if (!record || table_.empty() || at < base || at - base >= table_.size() ||
      (at - base) % format_.record_size) {
    return false;
  }
  size_t offset = at - base;
  Span span;
  if (!SpanOf(static_cast<int>(offset / format_.record_size), &span)) return false;
  if (into.CallerBuffer() && size == 0) return false;
  if (size == 0 || size > span.stored) size = span.stored;
  uint8_t* target = into.Reserve(size);
  if (!target) return false;
  if (file_->ReadAt(target, size, span.start) != size) {
    into.Drop();
    return false;
  }
  return true;
}

uint32_t SafArchive::SeekInEntry(int32_t units, int origin) {
  Lock lock(Mutex());
  if (current_ < 0 || (origin != 0 && origin != 1)) return 0;
  int64_t start = static_cast<int64_t>(span_.start);
  int64_t move = int64_t{units} * static_cast<int64_t>(kSafSectorSize);
  position_ = (origin == 0 ? start : position_) + move;
  return static_cast<uint32_t>((position_ - start) / static_cast<int64_t>(kSafSectorSize));
}

const void* SafArchive::GetTable(int* count) {
  Lock lock(Mutex());
  if (count) *count = count_;
  return count_ ? table_.data() : nullptr;
}

const void* SafArchive::GetCurrentEntry() {
  Lock lock(Mutex());
  return current_ < 0 ? nullptr : Record(current_);
}

int SafArchive::ExtractToFile(const char* name, const char* destination) {
  std::shared_ptr<platform::File> file;
  Span span;
  {
    // The data are read through mappings; the lock guards only the lookup.
    Lock lock(Mutex());
    if (!SpanOf(Locate(name), &span)) return kExtractNotFound;
    file = file_;
  }
  platform::AtomicFileWriter out;
  if (!out.Open(destination ? destination : "")) return kExtractNoDestination;
  MappedFile source;
  source.Attach(file.get(), MappedFile::kReadOnly);
  const auto* in =
      span.stored ? static_cast<const uint8_t*>(source.Map(span.start, span.stored)) : nullptr;
  if (span.stored && !in) return span.unpacked ? kExtractInflateError : kExtractNotFound;
  if (span.unpacked == 0) {
    if (span.stored && !out.Write(in, span.stored)) return kExtractNoDestination;
  } else {
    MappedFile target;
    target.Attach(&out.Temp(), MappedFile::kReadWrite);
    auto* o = static_cast<uint8_t*>(target.Map(0, span.unpacked));
    if (!o) return kExtractNoDestination;
    if (Inflate(in, span.stored, o, span.unpacked)) return kExtractInflateError;
  }
  source.Close();
  return out.Commit() ? kExtractDone : kExtractNoDestination;
}

bool SafArchive::OpenEntryData(const char* name, EntryData* out) {
  std::shared_ptr<platform::File> file;
  Span span;
  {
    Lock lock(Mutex());
    if (!SpanOf(Locate(name), &span)) return false;
    file = file_;
  }
  EntryData entry;
  if (span.unpacked == 0) {
    entry.file = std::move(file);
    entry.start = span.start;
    entry.size = span.stored;
  } else {
    // A compressed entry is inflated whole; its size is bounded by the
    // stored size (SpanOf), so only real entries get this far.
    try {
      entry.bytes.resize(span.unpacked);
    } catch (const std::bad_alloc&) {
      return false;
    }
    MappedFile source;
    source.Attach(file.get(), MappedFile::kReadOnly);
    const auto* in =
        span.stored ? static_cast<const uint8_t*>(source.Map(span.start, span.stored)) : nullptr;
    if (!in || Inflate(in, span.stored, entry.bytes.data(), span.unpacked)) {
      DebugPrintf("%s: cannot inflate '%s'.\n", format_.class_name, name);
      return false;
    }
    entry.decoded = true;
    entry.size = span.unpacked;
  }
  *out = std::move(entry);
  return true;
}

}  // namespace vesqua::base
