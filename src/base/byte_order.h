// Little-endian fields of the file formats (archives, pictures, sounds, save
// data, mouse paths): plain loads and stores, and a reader and a writer that
// walk a buffer of known length and never pass its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vesqua::base {

// At `p`, whose bytes the caller has checked exist.
inline uint16_t LoadLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void StoreLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Appends a field to a growing record.
inline void AppendLe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads the fields of a record in order from `size` bytes. A read that would
// pass the end answers 0 (null for Bytes), leaves the position where it was
// and makes ok() false for good, so a record can be read whole and checked
// once.
class LeReader {
 public:
  LeReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

  uint8_t U8() {
    const uint8_t* p = Bytes(1);
    return p ? p[0] : 0;
  }
  uint16_t U16() {
    const uint8_t* p = Bytes(2);
    return p ? LoadLe16(p) : 0;
  }
  uint32_t U32() {
    const uint8_t* p = Bytes(4);
    return p ? LoadLe32(p) : 0;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // The next `count` bytes in place; null when fewer are left.
  const uint8_t* Bytes(size_t count) {
    if (!ok_ || count > size_ - pos_) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += count;
    return p;
  }
  void Skip(size_t count) { Bytes(count); }
  // Moves to `offset` from the start; past the end fails as a read does.
  void Seek(size_t offset) {
    if (offset > size_) {
      ok_ = false;
      return;
    }
    pos_ = offset;
  }

  size_t Position() const { return pos_; }
  size_t Left() const { return size_ - pos_; }
  bool ok() const { return ok_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Writes the fields of a record in order into `size` bytes. A write that
// would pass the end writes nothing and makes ok() false for good.
class LeWriter {
 public:
  LeWriter(void* data, size_t size) : data_(static_cast<uint8_t*>(data)), size_(size) {}

  void U8(uint8_t v) { Bytes(&v, 1); }
  void U16(uint16_t v) {
    if (uint8_t* p = Room(2)) StoreLe16(p, v);
  }
  void U32(uint32_t v) {
    if (uint8_t* p = Room(4)) StoreLe32(p, v);
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bytes(const void* bytes, size_t count) {
    if (count == 0) return;
    if (uint8_t* p = Room(count)) std::memcpy(p, bytes, count);
  }

  size_t Position() const { return pos_; }
  bool ok() const { return ok_; }

 private:
  uint8_t* Room(size_t count) {
    if (!ok_ || count > size_ - pos_) {
      ok_ = false;
      return nullptr;
    }
    uint8_t* p = data_ + pos_;
    pos_ += count;
    return p;
  }

  uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace vesqua::base
