// Parsing and writing the chunks of the save file.
#include "game/chunk_list.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"

namespace vesqua::game {
namespace {

// Turns bytes into a list of tagged chunks and back. Parse walks the bytes with one offset and
// appends a node per chunk; it never clears the list, so a second call adds to the first. Lookups
// compare padded four-byte tags. Writing takes each size from the data held, so a chunk cut short
// on reading is written with its shorter size.
constexpr size_t kHeaderBytes = 8;

void SetTag(ChunkNode& node, std::string_view tag) {
  // A tag longer than four bytes is cut to its first four.
  std::memset(node.tag, 0, sizeof node.tag);
  std::memcpy(node.tag, tag.data(), std::min(tag.size(), sizeof node.tag));
}

}  // namespace

bool ChunkNode::HasTag(std::string_view want) const {
  if (want.size() > sizeof tag) return false;
  char padded[sizeof tag] = {};
  std::memcpy(padded, want.data(), want.size());
  return std::memcmp(padded, tag, sizeof tag) == 0;
}

std::string_view ChunkNode::Tag() const {
  // A tag of four characters has no 0 to find, so the full width counts. The view points into the
  // node.
  const void* nul = std::memchr(tag, 0, sizeof tag);
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - tag) : sizeof tag;
  return std::string_view(tag, n);
}

bool ChunkList::Parse(const void* bytes, size_t length) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  size_t at = 0;
  while (at < length) {
    if (length - at < kHeaderBytes) return false;
    ChunkNode& node = nodes_.emplace_back();
    std::memcpy(node.tag, p + at, sizeof node.tag);
    const uint32_t size = base::LoadLe32(p + at + 4);
    at += kHeaderBytes;
    // Size 10 with 4 bytes left keeps those 4, moves the offset to the end and answers false. The
    // cap also keeps length - at from wrapping.
    const size_t there = std::min<size_t>(size, length - at);
    node.data.assign(reinterpret_cast<const char*>(p + at), there);
    at += there;
    if (there < size) return false;
  }
  return true;
}

ChunkNode* ChunkList::Add(std::string_view tag) {
  ChunkNode& node = nodes_.emplace_back();
  SetTag(node, tag);
  return &node;
}

ChunkNode* ChunkList::Find(std::string_view tag) {
  for (ChunkNode& node : nodes_) {
    if (node.HasTag(tag)) return &node;
  }
  return nullptr;
}

const ChunkNode* ChunkList::Find(std::string_view tag) const {
  // The other overload only reads the list, so nothing const is changed.
  return const_cast<ChunkList*>(this)->Find(tag);
}

int ChunkList::Apply(ChunkNode* node, const ChunkCallback& callback) {
  return node && callback ? callback(*node) : 0;
}

int ChunkList::ForEach(const ChunkCallback& callback) {
  int sum = 0;
  for (ChunkNode& node : nodes_) sum += Apply(&node, callback);
  return sum;
}

std::string ChunkList::Bytes() const {
  std::string out;
  for (const ChunkNode& node : nodes_) WriteChunk(node, &out);
  return out;
}

size_t WriteChunk(const ChunkNode& node, std::string* out) {
  uint8_t size[4];
  base::StoreLe32(size, static_cast<uint32_t>(node.data.size()));
  out->append(node.tag, sizeof node.tag);
  out->append(reinterpret_cast<const char*>(size), sizeof size);
  out->append(node.data);
  return kHeaderBytes + node.data.size();
}

}  // namespace vesqua::game
