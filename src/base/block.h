// Owned blocks of bytes: what whole-entry and whole-file loads and the
// picture decoders hand over, and the one "the caller's buffer or a new
// block" target every whole read goes into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

namespace vesqua::base {

// A block of bytes with its size, freed with the object. Empty (null data)
// when nothing was loaded; a loaded block of size 0 still has data.
class Block {
 public:
  Block() = default;

  // A new block of `size` bytes, zero-filled when asked; empty when memory
  // runs out.
  static Block Allocate(size_t size, bool zeroed = false) {
    void* p = zeroed ? std::calloc(size ? size : 1, 1) : std::malloc(size ? size : 1);
    return Adopt(p, size);
  }
  // Takes over `data`, a block of `size` bytes from malloc or calloc (the
  // decoders that are left by a jump allocate by hand); null gives an empty
  // block.
  static Block Adopt(void* data, size_t size) {
    Block b;
    b.data_.reset(static_cast<uint8_t*>(data));
    b.size_ = data ? size : 0;
    return b;
  }

  uint8_t* data() const { return data_.get(); }
  char* chars() const { return reinterpret_cast<char*>(data_.get()); }
  size_t size() const { return size_; }
  std::string_view view() const { return {chars(), size_}; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> data_;
  size_t size_ = 0;
};

// Where a whole read goes: the caller's buffer of `capacity` bytes, or a new
// block the read allocates at its size.
class ReadTarget {
 public:
  // Reads go into a new block.
  ReadTarget() = default;
  // Reads go into the caller's buffer (null: a new block after all).
  ReadTarget(void* buffer, size_t capacity)
      : buffer_(static_cast<uint8_t*>(buffer)), capacity_(buffer ? capacity : 0) {}
  ReadTarget(const ReadTarget&) = delete;
  ReadTarget& operator=(const ReadTarget&) = delete;

  // Room for `size` bytes, replacing any earlier room: the caller's buffer
  // when it holds them, else null; or a new block, null when memory runs out.
  uint8_t* Reserve(size_t size) {
    size_ = 0;
    if (buffer_) {
      if (size > capacity_) return nullptr;
      size_ = size;
      return buffer_;
    }
    block_ = Block::Allocate(size);
    if (!block_) return nullptr;
    size_ = size;
    return block_.data();
  }
  // Forgets the room (after a failed read); a new block is freed.
  void Drop() {
    block_ = Block();
    size_ = 0;
  }

  // The bytes reserved.
  uint8_t* data() const { return buffer_ ? buffer_ : block_.data(); }
  size_t size() const { return size_; }
  bool CallerBuffer() const { return buffer_ != nullptr; }
  // The new block, handed over (empty for the caller's buffer).
  Block TakeBlock() {
    size_ = 0;
    return std::move(block_);
  }

 private:
  uint8_t* buffer_ = nullptr;
  size_t capacity_ = 0;
  size_t size_ = 0;
  Block block_;
};

}  // namespace vesqua::base
