// What a block written and read back leaves of a record, worked out without
// the bytes: the same values as the codec's write and read through a file,
// for numbers inside, at and beyond every decimal width and bit field, texts
// and bytes; and a refusal where the framing would refuse the block.
#include "convert/layout/BlockCodec.h"
#include "convert/layout/BlockProjection.h"
#include "convert/layout/RecordLayout.h"
#include "tests/core/datafile/DCUFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace reclayout;

// Compares ProjectBlock, which works out in memory what a block round trip leaves of a record,
// with a real trip through a file. Both results start from the same fill pattern, so members and
// padding that the block does not carry must agree too. The table mixes decimal widths, a bit
// field, raw text, byte digits and a nested array over two generations; the last test covers input
// that must be refused.
struct PART {
  WORD code;
  char tag[4];
};

struct VALUES {
  // The number in a numeric member's name is the width of its block row, with a place for the
  // minus sign included: -999 just fills the four of s4.
  BYTE b3;
  std::int16_t s4;
  WORD w5;
  std::int16_t s6;
  DWORD d10;
  LONG l11;
  ULONGLONG u19;
  LONGLONG l20;
  BYTE bits;
  WORD held;
  char name[9];
  BYTE key[3];
  PART parts[2];
  DWORD later;
};

constexpr FieldDef kPartFields[] = {
  Field("code", TZ_LAYOUT_VALUE(PART, code)).Block(BlockDecimal(3)),
  Field("tag", TZ_LAYOUT_VALUE(PART, tag)).Block(BlockRaw(3)),
};
constexpr Layout kPartLayout = MakeLayout<PART>("part", kPartFields);

// The held row has no block part and later joins in generation 2, so a block of generation 1
// carries neither. Raw rows are shorter than their buffers: six of the name's nine characters and
// three of the tag's four are written.
constexpr FieldDef kFields[] = {
  Field("b3", TZ_LAYOUT_VALUE(VALUES, b3)).Block(BlockDecimal(3)),
  Field("s4", TZ_LAYOUT_VALUE(VALUES, s4)).Block(BlockDecimal(4)),
  Field("w5", TZ_LAYOUT_VALUE(VALUES, w5)).Block(BlockDecimal(5)),
  Field("s6", TZ_LAYOUT_VALUE(VALUES, s6)).Block(BlockDecimal(6)),
  Field("d10", TZ_LAYOUT_VALUE(VALUES, d10)).Block(BlockDecimal(10)),
  Field("l11", TZ_LAYOUT_VALUE(VALUES, l11)).Block(BlockDecimal(11)),
  Field("u19", TZ_LAYOUT_VALUE(VALUES, u19)).Block(BlockDecimal(19)),
  Field("l20", TZ_LAYOUT_VALUE(VALUES, l20)).Block(BlockDecimal(20)),
  Field("bits", TZ_LAYOUT_VALUE(VALUES, bits)).Bits(3).Block(BlockDecimal(3)),
  Field("held", TZ_LAYOUT_VALUE(VALUES, held)).Held(),
  Field("name", TZ_LAYOUT_VALUE(VALUES, name)).Block(BlockRaw(6)),
  Field("key", TZ_LAYOUT_VALUE(VALUES, key)).Block(BlockByteDigits(9)),
  Field("parts", TZ_LAYOUT_VALUE(VALUES, parts)).Nested(kPartLayout).Block(BlockNested()),
  Field("later", TZ_LAYOUT_VALUE(VALUES, later)).Since(2).Block(BlockDecimal(10)),
};
constexpr Layout kLayout = MakeLayout<VALUES>("projected", kFields);

// Every byte set, so that a member the form lacks shows whether it was left alone.
VALUES Filled(BYTE fill)
{
  VALUES v;
  std::memset(&v, fill, sizeof v);
  return v;
}

class LayoutProjection : public tztest::CodecFiles {
protected:
  // The values a block of from's fields of generation gives when read into onto.
  VALUES ThroughFile(const VALUES& from, VALUES onto, int generation)
  {
    tztest::TestCodec writer;
    writer.SetFileType('P');
    writer.SetProdName("Veldra Q");
    writer.writer = [&](tztest::TestCodec& codec) {
      codec.OpenBlock('R');
      WriteBlock(codec, kLayout, from, generation);
    };
    EXPECT_EQ(Save(writer, Path()), CDCUFile::kDiskDone);
    tztest::TestCodec reader;
    Expect(reader);
    EXPECT_EQ(Load(reader, Path()), CDCUFile::kDiskDone);
    EXPECT_EQ(reader.blocks.size(), 1u);
    if (!reader.blocks.empty()) {
      const std::string& data = reader.blocks.front().data;
      EXPECT_TRUE(ReadBlock(kLayout, reinterpret_cast<const BYTE*>(data.data()), data.size(), onto, generation));
    }
    return onto;
  }
};

} // namespace

TEST_F(LayoutProjection, GivesWhatTheCodecReadsBack)
{
  constexpr LONGLONG kMinLong = std::numeric_limits<LONG>::min();
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures; kMinLong can still be used
    // inside one because it is a constant expression.
    void (*set)(VALUES&);
  };
  const Case cases[] = {
    {"small numbers", [](VALUES& v) { v = VALUES{1, -2, 3, -4, 5, -6, 7, -8, 5, 9, "ab", {1, 2, 3}, {}, 11}; }},
    {"at the plain bounds",
     [](VALUES& v) {
       // The smallest number that fills three digits; the other powers of ten do the same for
       // their widths.
       v.b3 = 100;
       v.s4 = 1000;
       v.w5 = 10000;
       v.s6 = 32767;
       v.d10 = 1000000000;
       v.l11 = 2147483647;
       v.u19 = 1000000000000000000ULL;
       v.l20 = std::numeric_limits<LONGLONG>::max();
     }},
    {"beyond the widths",
     [](VALUES& v) {
       v.b3 = 255;
       // With its sign this needs six characters in a row of four.
       v.s4 = -32768;
       v.w5 = 65535;
       v.s6 = -32768;
       v.d10 = 4294967295UL;
       v.l11 = static_cast<LONG>(kMinLong);
       // 18446744073709551615 has twenty digits, one more than the row.
       v.u19 = std::numeric_limits<ULONGLONG>::max();
       v.l20 = std::numeric_limits<LONGLONG>::min();
     }},
    {"below zero", [](VALUES& v) { v.s4 = -999; v.s6 = -1; v.l11 = -1; v.l20 = -1; }},
    {"bits beyond the field", [](VALUES& v) { v.bits = 0xFD; }},
    {"texts and bytes",
     [](VALUES& v) {
       // Nine bytes leave no NUL in the buffer. The row takes six of them, so \x10 reaches the
       // block and \xFF does not.
       std::memcpy(v.name, "long\x80\x10\xFFxy", 9);
       std::memcpy(v.key, "\x00\xFF\x7F", 3);
       v.parts[0] = {999, "a\0b"};
       v.parts[1] = {1000, "xyz"};
     }},
  };
  for (const int generation : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(generation));
      VALUES from = Filled(0);
      c.set(from);
      // This must be the same pattern that ThroughFile gets below, so that bytes neither way
      // writes compare equal.
      VALUES projected = Filled(0xA5);
      ASSERT_TRUE(ProjectBlock(kLayout, from, projected, generation, false));
      const VALUES read = ThroughFile(from, Filled(0xA5), generation);
      EXPECT_EQ(std::memcmp(&projected, &read, sizeof read), 0);
    }
  }
}

TEST(LayoutProjectionRefusal, RefusesWhatTheFramingWouldRefuse)
{
  VALUES from{};
  VALUES to{};
  EXPECT_TRUE(ProjectBlock(kLayout, from, to, 2, false));
  // Raw bytes in a block of numbers only.
  EXPECT_FALSE(ProjectBlock(kLayout, from, to, 2, true));
  std::memcpy(from.name, "abcdefgh", sizeof from.name);
  for (const char control : {'\x01', '\x02', '\x03', '\x17'}) {
    // Index 2 lies within the six characters the block takes. Each control character overwrites
    // the one before, so every refusal is due to a single character.
    from.name[2] = control;
    EXPECT_FALSE(ProjectBlock(kLayout, from, to, 2, false)) << int(control);
  }
}
