// The header codec against bytes worked out by hand from the header's layout.
#include "tests/fakescale/HostHeader.h"

#include <gtest/gtest.h>

namespace fakescale {
namespace {

// The multi-byte fields hold values whose bytes differ, so a wrong byte order shows. The negative
// status checks that the sign survives.
HostHeader Sample(char order)
{
  HostHeader h;
  h.cvn = 0x1234;
  h.blockSize = 0x0130;  // stored as 0x012E
  h.sourceId = 0x64;
  h.destinationId = 0xFF;
  h.command = 0x000D;
  h.action = 'U';
  h.status = -1119;  // 0xFBA1
  h.blockNumber = 2;
  h.blockCount = 3;
  h.byteOrder = order;
  h.sendSequence = 0x89ABCDEF;
  return h;
}

// Each group is one field, in header order, with the three fixed bytes 20 49 00 as one group. The
// two arrays differ only in the bytes of the numbers and in the marker, 48 for H and 4e for N.
const QByteArray kHostOrderBytes = QByteArray::fromHex("3412" "2e01" "64" "ff" "204900" "0d00" "55" "a1fb" "02" "03" "48" "efcdab89");
const QByteArray kNetworkOrderBytes = QByteArray::fromHex("1234" "012e" "64" "ff" "204900" "000d" "55" "fba1" "02" "03" "4e" "89abcdef");

TEST(HostHeader, EncodesEachByteOrderToTheByte)
{
  EXPECT_EQ(Sample('H').Encode().toHex(), kHostOrderBytes.toHex());
  EXPECT_EQ(Sample('N').Encode().toHex(), kNetworkOrderBytes.toHex());
}

TEST(HostHeader, DecodesEachByteOrderByItsMarker)
{
  for (const auto& [bytes, order] : {std::pair{kHostOrderBytes, 'H'}, std::pair{kNetworkOrderBytes, 'N'}}) {
    const auto decoded = HostHeader::Decode(bytes.constData());
    ASSERT_TRUE(decoded.has_value()) << order;
    EXPECT_EQ(*decoded, Sample(order)) << order;
  }
}

TEST(HostHeader, LargestBlockSizeFitsTheField)
{
  HostHeader h = Sample('N');
  h.blockSize = kLargestBlock;
  // 65537 - 2 = 65535 fills the 16 bits; decoding must add the 2 in a wider type to get it back.
  EXPECT_EQ(HostHeader::Decode(h.Encode().constData())->blockSize, kLargestBlock);
}

TEST(HostHeader, RefusesBytesThatAreNotAHeader)
{
  struct Case {
    const char* what;
    int offset;
    char value;
  };
  for (const Case& c : {Case{"marker", 16, 'X'}, Case{"lower-case marker", 16, 'n'},
                        Case{"space byte", 6, 0x21}, Case{"'I' byte", 7, 'J'},
                        Case{"zero byte", 8, 1}}) {
    // Each case spoils one byte of a valid header, so just one check can refuse it.
    QByteArray bytes = kNetworkOrderBytes;
    bytes[c.offset] = c.value;
    EXPECT_FALSE(HostHeader::Decode(bytes.constData()).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace fakescale
