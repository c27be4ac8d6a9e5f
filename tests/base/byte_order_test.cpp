// Little-endian fields: values, signs, and reads and writes that would pass
// the end of their buffer.
#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vesqua::base {
namespace {

TEST(ByteOrder, LoadsAndStoresLowByteFirst) {
  const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF};
  EXPECT_EQ(LoadLe16(bytes), 0x5678);
  EXPECT_EQ(LoadLe32(bytes), 0x12345678u);
  EXPECT_EQ(LoadLe32(bytes + 2), 0xFFFE1234u);
  uint8_t out[6] = {};
  StoreLe32(out, 0x12345678u);
  StoreLe16(out + 4, 0xFFFE);
  EXPECT_EQ(0, std::memcmp(out, bytes, sizeof out));
  std::vector<uint8_t> grown;
  AppendLe32(grown, 0x12345678u);
  AppendLe16(grown, 0xFFFE);
  EXPECT_EQ(grown, std::vector<uint8_t>(bytes, bytes + 6));
}

TEST(ByteOrder, ReaderWalksFieldsAndStopsAtTheEnd) {
  const uint8_t bytes[] = {0x01, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x80, 0x2A};
  LeReader in(bytes, sizeof bytes);
  EXPECT_EQ(in.U8(), 1);
  EXPECT_EQ(in.I16(), -1);
  EXPECT_EQ(in.I32(), static_cast<int32_t>(0x80000080u));
  EXPECT_TRUE(in.ok());
  EXPECT_EQ(in.Left(), 1u);
  // Two bytes wanted, one left: 0, the position kept, and every later read fails too.
  EXPECT_EQ(in.U16(), 0);
  EXPECT_FALSE(in.ok());
  EXPECT_EQ(in.Position(), 7u);
  EXPECT_EQ(in.U8(), 0);
  EXPECT_EQ(in.Bytes(0), nullptr);

  LeReader seek(bytes, sizeof bytes);
  seek.Seek(7);
  EXPECT_EQ(seek.U8(), 0x2A);
  seek.Seek(9);
  EXPECT_FALSE(seek.ok());
  LeReader empty(nullptr, 0);
  EXPECT_EQ(empty.U32(), 0u);
  EXPECT_FALSE(empty.ok());
}

TEST(ByteOrder, WriterNeverPassesItsBuffer) {
  uint8_t buffer[7];
  std::memset(buffer, 0xAA, sizeof buffer);
  LeWriter out(buffer, 6);
  out.U16(0x1234);
  out.I32(-2);
  EXPECT_TRUE(out.ok());
  out.U8(0x55);  // no room left
  EXPECT_FALSE(out.ok());
  const uint8_t expected[] = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xAA};
  EXPECT_EQ(0, std::memcmp(buffer, expected, sizeof buffer));
  EXPECT_EQ(out.Position(), 6u);
}

}  // namespace
}  // namespace vesqua::base
