// Byte-order helpers for numbers exchanged with scales.
#include "core/datafile/ByteOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// Checks byte swapping, counting in a chosen byte order, and in-place reversal of a number of
// given width. FromBytes and its inverse ToBytes copy between numbers and byte arrays, so the
// increment tests can state what lies in memory instead of a value that depends on the machine.
// The host-order expectations hold on a little-endian machine.
template <typename T, std::size_t N> T FromBytes(const std::array<unsigned char, N>& bytes)
{
  static_assert(sizeof(T) == N);
  T value;
  std::memcpy(&value, bytes.data(), N);
  return value;
}

template <typename T> std::array<unsigned char, sizeof(T)> ToBytes(T value)
{
  std::array<unsigned char, sizeof(T)> bytes;
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

} // namespace

TEST(ByteOrder, SwapReversesEveryWidth)
{
  EXPECT_EQ(SwapEndian(WORD{0x1234}), 0x3412);
  EXPECT_EQ(SwapEndian(DWORD{0x12345678}), 0x78563412u);
  EXPECT_EQ(SwapEndian(ULONGLONG{0x0102030405060708}), 0x0807060504030201u);
  EXPECT_EQ(SwapEndian(SwapEndian(ULONGLONG{0xFEDCBA9876543210})), 0xFEDCBA9876543210u);
}

TEST(ByteOrder, IncrementCountsInTheCountersOwnOrder)
{
  // Stored as the bytes 00 FF: 255 in network order, so it carries into the first byte.
  WORD counter = FromBytes<WORD>(std::array<unsigned char, 2>{0x00, 0xFF});
  IncEndianIndex(counter, 'N');
  EXPECT_EQ(ToBytes(counter), (std::array<unsigned char, 2>{0x01, 0x00}));

  // The same bytes in host order are 0xFF00 on a little-endian machine, so adding 1 changes only
  // the first byte and nothing carries.
  counter = FromBytes<WORD>(std::array<unsigned char, 2>{0x00, 0xFF});
  IncEndianIndex(counter, 'H');
  EXPECT_EQ(ToBytes(counter), (std::array<unsigned char, 2>{0x01, 0xFF}));

  DWORD wide = FromBytes<DWORD>(std::array<unsigned char, 4>{0x00, 0x00, 0xFF, 0xFF});
  IncEndianIndex(wide, 'N');
  EXPECT_EQ(ToBytes(wide), (std::array<unsigned char, 4>{0x00, 0x01, 0x00, 0x00}));

  // An order of 0 counts as host order here: 0x000000FF becomes 0x00000100, which carries into the
  // second byte.
  wide = FromBytes<DWORD>(std::array<unsigned char, 4>{0xFF, 0x00, 0x00, 0x00});
  IncEndianIndex(wide, 0);
  EXPECT_EQ(ToBytes(wide), (std::array<unsigned char, 4>{0x00, 0x01, 0x00, 0x00}));

  // The largest counter wraps to 0 in either order.
  counter = 0xFFFF;
  IncEndianIndex(counter, 'N');
  EXPECT_EQ(counter, 0);
}

TEST(ByteOrder, NormaliseReversesUpToEightBytes)
{
  unsigned char bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // A width of 1 has nothing to reverse; the next call, with width 2, swaps just the first pair.
  normaliseVariable(bytes, 1);
  EXPECT_EQ(bytes[0], 1);
  normaliseVariable(bytes, 2);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 1);

  unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  normaliseVariable(eight, 8);
  EXPECT_EQ(std::memcmp(eight, "\x08\x07\x06\x05\x04\x03\x02\x01", 8), 0);

  // Wider than any record number: left as it is.
  unsigned char nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  normaliseVariable(nine, 9);
  EXPECT_EQ(nine[0], 1);
  EXPECT_EQ(nine[8], 9);
  // A null pointer must be tolerated even with a valid width.
  normaliseVariable(nullptr, 4);
}
