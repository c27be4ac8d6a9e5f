// The save file in memory: its chunks {tag, size, data} in file order,
// read from the file's bytes and written back to bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>

namespace vesqua::game {

struct ChunkNode {
  char tag[4] = {};  // four bytes, a shorter tag padded with 0
  std::string data;  // the chunk's bytes; its size is data.size()

  // True when the four tag bytes equal `tag` padded with 0 (a longer tag
  // never matches).
  bool HasTag(std::string_view tag) const;
  std::string_view Tag() const;  // without the padding
};

// Answers a node's callback; what the walks sum up.
using ChunkCallback = std::function<int(ChunkNode& node)>;

class ChunkList {
 public:
  ChunkList() = default;
  virtual ~ChunkList() = default;
  ChunkList(ChunkList&&) = default;
  ChunkList& operator=(ChunkList&&) = default;

  // Appends one node per chunk of the bytes, each following the data of
  // the one before. Answers false when the bytes end inside a chunk: a cut
  // header ends the list, and a chunk whose size runs past the end keeps
  // the bytes there are.
  bool Parse(const void* bytes, size_t length);
  // Appends an empty node.
  ChunkNode* Add(std::string_view tag);
  // The first node with the tag, or null.
  ChunkNode* Find(std::string_view tag);
  const ChunkNode* Find(std::string_view tag) const;
  // The callback's answer for the node; 0 without a callback.
  int Apply(ChunkNode* node, const ChunkCallback& callback);
  // The sum of the callback's answers over the nodes in order.
  int ForEach(const ChunkCallback& callback);

  // Every chunk in list order, as the file holds them.
  std::string Bytes() const;

  std::list<ChunkNode>::iterator begin() { return nodes_.begin(); }
  std::list<ChunkNode>::iterator end() { return nodes_.end(); }
  std::list<ChunkNode>::const_iterator begin() const { return nodes_.begin(); }
  std::list<ChunkNode>::const_iterator end() const { return nodes_.end(); }
  size_t Size() const { return nodes_.size(); }

 private:
  std::list<ChunkNode> nodes_;  // a list: nodes handed out stay where they are
};

// Appends the chunk as the file holds it: the tag, the size (u32,
// little-endian) and the data. Answers the bytes appended.
size_t WriteChunk(const ChunkNode& node, std::string* out);

}  // namespace vesqua::game
