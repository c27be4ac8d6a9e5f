// The test-only ".saf" archive writer.
#include "saf_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace vesqua::test {
namespace {

constexpr uint64_t kSector = 2048;

// What each version writes: header bytes, record bytes, name field width (0:
// name table) and the first scrambling key of every record.
struct Version {
  // A record is its name part plus three u32 fields: 12 + 12 = 24 bytes for versions 3 and 4, 20 +
  // 12 = 32 for version 5, and a 4-byte name offset + 12 = 16 for version 6.
  size_t header;
  size_t record;
  size_t name_width;
  uint8_t key;
};

Version VersionOf(int version) {
  switch (version) {
    case 3: return {4, 24, 12, 0x31};
    case 4: return {4, 24, 12, 0x41};
    case 5: return {4, 32, 20, 0x51};
    default: return {8, 16, 0, 0x61};
  }
}

constexpr uint8_t kNameTableKey = 0xC3;  // falls by 1 over the whole table

void PutLe32(std::string* out, uint64_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A multiple stays as it is: 2048 gives 2048, 2049 gives 4096.
uint64_t RoundUp(uint64_t v) {
  return (v + kSector - 1) / kSector * kSector;
}

}  // namespace

SafWriter::SafWriter(int version, bool scrambled) : version_(version), scrambled_(scrambled) {
  nodes_.push_back(Node{"", "", true, {}, {}, 0});
}

// Walks the parts before the last '/', makes the folders that are missing and returns the node id
// of the innermost one. "a/b/c.bin" makes a and a/b and returns the id of b; the text after the
// last slash is left to the caller. Version 3 skips the walk and returns the root.
int SafWriter::FolderFor(const std::string& path) {
  int at = 0;
  size_t start = 0;
  while (version_ != 3 && start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) break;
    std::string name = path.substr(start, slash - start);
    int found = -1;
    for (int child : nodes_[at].children) {
      if (nodes_[child].folder && nodes_[child].name == name) found = child;
    }
    if (found < 0) {
      // Taken before push_back, so it is the index the new node gets. Nodes refer to each other by
      // index because growing the vector can move them.
      found = static_cast<int>(nodes_.size());
      nodes_.push_back(Node{name, path.substr(0, slash), true, {}, {}, 0});
      nodes_[at].children.push_back(found);
    }
    at = found;
    start = slash + 1;
  }
  return at;
}

void SafWriter::AddRaw(const std::string& path, const std::string& stored, uint32_t unpacked) {
  // This may add nodes itself, so it has to run before the new entry's id is read from
  // nodes_.size().
  int parent = FolderFor(path);
  size_t slash = version_ == 3 ? std::string::npos : path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  nodes_[parent].children.push_back(static_cast<int>(nodes_.size()));
  nodes_.push_back(Node{name, path, false, {}, stored, unpacked});
}

void SafWriter::AddFile(const std::string& path, const std::string& data, bool compress) {
  if (!compress) return AddRaw(path, data, 0);
  uLongf size = compressBound(data.size());
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), data.size(),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    std::abort();
  }
  packed.resize(size);
  AddRaw(path, packed, static_cast<uint32_t>(data.size()));
}

void SafWriter::AddFolder(const std::string& path) {
  // The added slash makes the last part count as a folder too.
  FolderFor(path + "/");
}

// Records in breadth-first order, so every folder's children are
// consecutive; version 3 lists the files with no root record.
SafWriter::Layout SafWriter::MakeLayout() const {
  Version v = VersionOf(version_);
  Layout l;
  if (version_ == 3) {
    l.order = nodes_[0].children;
  } else {
    l.order.push_back(0);
    // The list grows while it is walked, so the loop goes by index and reads the size anew each
    // time. A folder sub holding b, next to a file a, gives root, sub, a, b.
    for (size_t k = 0; k < l.order.size(); ++k) {
      for (int child : nodes_[l.order[k]].children) l.order.push_back(child);
    }
  }
  std::vector<int> index_of(nodes_.size(), -1);
  for (size_t i = 0; i < l.order.size(); ++i) index_of[l.order[i]] = static_cast<int>(i);
  for (int id : l.order) {
    const Node& n = nodes_[id];
    if (v.name_width == 0) {
      uint64_t offset = l.names.size();
      l.names += n.name;
      l.names.push_back('\0');
      // The top bit marks a folder. The root's empty name takes one NUL, so the next name starts
      // at offset 1.
      PutLe32(&l.directory, offset | (n.folder ? 0x80000000u : 0));
    } else {
      std::string field = n.name.substr(0, v.name_width);
      field.resize(v.name_width, ' ');
      if (n.folder) field[0] = static_cast<char>(field[0] | 0x80);
      l.directory += field;
    }
    l.directory.resize(l.directory.size() + 12);  // the three u32 fields, set below
  }
  // The data area starts after the complete directory and name table, so sector numbers can't be
  // worked out until the loop above has sized both.
  uint64_t offset = RoundUp(v.header + l.directory.size() + l.names.size());
  for (size_t i = 0; i < l.order.size(); ++i) {
    const Node& n = nodes_[l.order[i]];
    std::string fields;
    if (n.folder) {
      // An empty folder points one past the last record.
      uint32_t first = n.children.empty() ? static_cast<uint32_t>(l.order.size())
                                          : static_cast<uint32_t>(index_of[n.children[0]]);
      PutLe32(&fields, first);
      PutLe32(&fields, 0);
      PutLe32(&fields, n.children.size());
      // A placeholder that keeps this list indexed by record; Emit skips folders before reading
      // it.
      l.sector.push_back(0);
    } else {
      l.sector.push_back(offset / kSector);
      PutLe32(&fields, offset / kSector);
      PutLe32(&fields, n.stored.size());
      PutLe32(&fields, n.unpacked);
      // An empty entry does not move the offset, so the next file gets the same sector number.
      offset = RoundUp(offset + n.stored.size());
    }
    l.directory.replace((i + 1) * v.record - 12, 12, fields);
  }
  return l;
}

void SafWriter::Emit(const std::function<bool(std::string_view)>& sink, bool* ok) const {
  Version v = VersionOf(version_);
  Layout l = MakeLayout();
  std::string head;
  head.push_back(scrambled_ ? 1 : 0);
  head.push_back(static_cast<char>(version_));
  head.push_back(static_cast<char>(l.order.size() & 0xFF));
  head.push_back(static_cast<char>((l.order.size() >> 8) & 0xFF));
  if (v.name_width == 0) PutLe32(&head, l.names.size());
  if (scrambled_) {
    for (size_t i = 0; i < l.directory.size(); ++i) {
      // In version 4 the key runs from 0x41 to 0x58 over the 24 bytes of a record, then starts
      // again.
      l.directory[i] = static_cast<char>(l.directory[i] ^ (v.key + i % v.record));
    }
    for (size_t i = 0; i < l.names.size(); ++i) {
      // The cast wraps the key: byte 195 of the table is XORed with 0 and byte 196 with 0xFF.
      l.names[i] = static_cast<char>(l.names[i] ^ static_cast<uint8_t>(kNameTableKey - i));
    }
  }
  std::string start = head + l.directory + l.names;
  start.resize(RoundUp(start.size()), '\0');
  *ok = sink(start);
  uint64_t at = start.size();
  for (size_t i = 0; i < l.order.size() && *ok; ++i) {
    const Node& n = nodes_[l.order[i]];
    if (n.folder) continue;
    // Sectors never fall in record order, so the gap can't be negative. A 5000-byte entry at 2048
    // ends at 7048 and the next one starts at 8192, after 1144 zero bytes. The last entry gets no
    // padding.
    uint64_t begin = l.sector[i] * kSector;
    *ok = sink(std::string(begin - at, '\0')) && sink(n.stored);
    at = begin + n.stored.size();
  }
}

std::string SafWriter::Build() const {
  std::string out;
  bool ok;
  Emit([&](std::string_view piece) { return out.append(piece), true; }, &ok);
  return out;
}

bool SafWriter::WriteTo(const std::string& host_path) const {
  FILE* f = std::fopen(host_path.c_str(), "wb");
  if (!f) return false;
  bool ok;
  Emit([&](std::string_view p) { return std::fwrite(p.data(), 1, p.size(), f) == p.size(); }, &ok);
  // fclose stands first so that the file is closed even after a failed write, and an error while
  // flushing counts as a failure.
  return std::fclose(f) == 0 && ok;
}

int SafWriter::IndexOf(const std::string& path) const {
  Layout l = MakeLayout();
  for (size_t i = 0; i < l.order.size(); ++i) {
    // Folder paths are kept without a trailing slash, so "sub" matches and "sub/" does not.
    if (nodes_[l.order[i]].path == path) return static_cast<int>(i);
  }
  return -1;
}

size_t SafWriter::RecordOffset(int index) const {
  Version v = VersionOf(version_);
  return v.header + static_cast<size_t>(index) * v.record;
}

size_t SafWriter::NameTableOffset() const {
  return RecordOffset(static_cast<int>(MakeLayout().order.size()));
}

size_t SafWriter::DataOffset() const {
  Layout l = MakeLayout();
  return RoundUp(VersionOf(version_).header + l.directory.size() + l.names.size());
}

}  // namespace vesqua::test
