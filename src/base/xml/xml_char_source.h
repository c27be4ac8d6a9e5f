// Character sources of the XML reader: CP932 text read one character at a
// time from a file or from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host_file.h"

namespace vesqua::base {

class XmlCharSource {
 public:
  virtual ~XmlCharSource() = default;
  // The next character: a byte 1..255, or a double-byte CP932 character as
  // lead byte x 256 + trail byte. 0 at the end of the input and for a NUL
  // byte; once 0 has been given, every later call gives 0 as well.
  virtual uint32_t GetChar() = 0;
};

// Combines the bytes of a byte stream into characters. A lead byte at the
// end of the input, or before a NUL byte, is a character of its own.
class XmlByteSource : public XmlCharSource {
 public:
  uint32_t GetChar() final;

 protected:
  // The next byte 0..255, or -1 at the end.
  virtual int NextByte() = 0;

 private:
  bool ended_ = false;
};

// Reads an open file from its current position, in blocks.
class XmlFileReader : public XmlByteSource {
 public:
  // The file is borrowed and must stay open while the reader is used.
  explicit XmlFileReader(platform::File& file) : file_(file) {}

 protected:
  int NextByte() override;

 private:
  platform::File& file_;
  unsigned char buffer_[4096];
  size_t pos_ = 0;
  size_t end_ = 0;
};

// Reads a text in memory; the text must outlive the reader.
class XmlTextReader : public XmlByteSource {
 public:
  explicit XmlTextReader(std::string_view text) : text_(text) {}

 protected:
  int NextByte() override;

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace vesqua::base
