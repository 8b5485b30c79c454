// The label-format record's forms pinned byte by byte: the 'B' block of a
// block file and the 918-byte record of a database row or host message in
// both byte orders; the description's places; the record's version numbers;
// the rules' tables sound.
#include "convert/label/FormatRules.h"
#include "convert/layout/BinaryCodec.h"
#include "tests/convert/label/LabelTestSupport.h"

#include <cstring>

namespace {

using namespace tztest;

// An empty field's 45 characters. Only its font differs from zero: 068 is 'D', which a new CField
// holds.
const std::string kBlankField = "000000000" "00000000000000000000" "068000" "0000000000";

class LabelLayouts : public LabelFixture {};

TEST_F(LabelLayouts, TablesAreSound)
{
  EXPECT_TRUE(reclayout::CheckLayout(labelfmt::FieldLayout()).empty());
  EXPECT_TRUE(reclayout::CheckLayout(labelfmt::FormatLayout()).empty());
  EXPECT_TRUE(gensteps::CheckSteps(labelfmt::FieldSteps()).empty());
  // The header's 69 characters are number, rotation and header byte at 3 digits each, width 10,
  // description 30 and two values of 10. A record's 918 bytes are a 66-byte header, 50 entries of
  // 17 and 2 bytes more.
  EXPECT_EQ(reclayout::BlockSize(labelfmt::FormatLayout(), gen::k00400), 69u);
  EXPECT_EQ(reclayout::BlockSize(labelfmt::FieldLayout(), gen::k00400), 45u);
  EXPECT_EQ(reclayout::RecordSize(labelfmt::FieldLayout(), gen::kP4000), 17u);
  EXPECT_EQ(reclayout::RecordSize(labelfmt::FormatLayout(), gen::kP4000), 918u);
  struct Case {
    int generation;
    WORD cvn;
  };
  // P5000 still has 4000; the number changes at P5200, and the later generations tried here keep
  // it.
  for (const Case c : {Case{gen::kP4000, 4000}, Case{gen::kP5000, 4000}, Case{gen::kP5200, 5200},
                       Case{gen::kP6400, 5200}, Case{gen::kP7700, 5200}}) {
    SCOPED_TRACE(c.generation);
    EXPECT_EQ(reclayout::RecordCVN(labelfmt::FormatLayout(), c.generation), c.cvn);
  }
}

TEST_F(LabelLayouts, GoldenBlock)
{
  CFMT_00001& family = Formats(gen::k00003);
  auto label = std::make_unique<CLabel>();
  label->m_nNumber = 12;
  label->m_nRotation = 1;
  label->m_nHeaderByte = 7;
  label->m_strDescription = "Deli";
  label->m_dwHeaderValue1 = 1012;
  // Above 2147483647, so a writer treating the value as signed would print it negative.
  label->m_dwHeaderValue2 = 4000000000u;
  label->m_Fields = {MakeField(1, 10, 300, 400, 250)};
  label->m_Fields[0].m_dwReserved = 77; // read from files, written as 0
  Put(family, std::move(label));
  const std::string path = Path("golden.dat");
  ASSERT_EQ(SaveTo(path), 1);

  std::string expected = "012001007" "0000000597" "Deli" + std::string(26, '\0') + "0000001012" "4000000000";
  // Usage 001, rotation 000, type 049 for '1'; then XLeft, YTop, XRight and YBottom in 5 digits
  // each; font 068, parameter 000; and the reserved value as zeros.
  expected += "001000049" "00010003000040000250" "068000" "0000000000";
  // With the field above these make 26, so the block has 69 + 26 x 45 + 5 = 1244 characters.
  for (int i = 1; i < 26; ++i)
    expected += kBlankField;
  expected += "00000";
  const std::vector<std::string> blocks = FormatBlocks(path);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], expected);
  EXPECT_EQ(ReadBlockFile(path).fileType, 'F');
}

TEST_F(LabelLayouts, GoldenRecordInBothByteOrders)
{
  CFMT_P4000& family = FormatsAs<CFMT_P4000>(gen::kP5200);
  CLabel label;
  label.m_nNumber = 9;
  label.m_nRotation = 2;
  label.m_nHeaderByte = 5;
  label.m_strDescription = std::string(35, 'x'); // 29 of them fit a record
  // Four different bytes in each header value make a wrong byte order show.
  label.m_dwHeaderValue1 = 0x01020304;
  label.m_dwHeaderValue2 = 0xA0B0C0D0;
  label.m_Fields = {MakeField(21, 7, 830, 495, 40, '3', 'D', 253), CField{}};
  label.m_Fields[0].m_dwReserved = 99;
  for (int i = 0; i < 58; ++i)
    label.m_Fields.push_back(MakeField(1, 1, 2, 3, 4));

  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    const bool big = order == 'N';
    std::vector<BYTE> expected(918, 0);
    // Puts the high byte first for 'N' and last for 'H': 830 is 0x033E, so 03 3E or 3E 03.
    const auto put16 = [&](std::size_t at, unsigned v) {
      expected[at + (big ? 0 : 1)] = static_cast<BYTE>(v >> 8);
      expected[at + (big ? 1 : 0)] = static_cast<BYTE>(v);
    };
    const auto put32 = [&](std::size_t at, unsigned v) {
      for (int i = 0; i < 4; ++i)
        expected[at + (big ? i : 3 - i)] = static_cast<BYTE>(v >> (24 - 8 * i));
    };
    expected[21] = 9;
    expected[22] = 2;
    expected[23] = 5;
    put32(24, 597);
    // 29 characters fill bytes 28 to 56; byte 57 stays 0 and ends the text before the value at 58.
    std::memset(expected.data() + 28, 'x', 29);
    put32(58, 0x01020304);
    put32(62, 0xA0B0C0D0);
    // The panel logo, then an empty field's entry (font 'D' as a CField
    // holds it), then the first 48 of the rest.
    BYTE* logo = expected.data() + 66;
    logo[0] = 21;
    logo[2] = '3';
    // Entries are packed at 17 bytes, so a 16-bit edge can fall on an odd offset, 69 here, and is
    // put in byte by byte. Bytes 13 to 16 of the entry stay 0 although the field's reserved value
    // is 99.
    put16(66 + 3, 7);
    put16(66 + 5, 830);
    put16(66 + 7, 495);
    put16(66 + 9, 40);
    logo[11] = 'D';
    logo[12] = 253;
    expected[66 + 17 + 11] = 'D';
    for (std::size_t i = 2; i < 50; ++i) {
      const std::size_t at = 66 + 17 * i;
      expected[at] = 1;
      expected[at + 2] = '1';
      put16(at + 3, 1);
      put16(at + 5, 2);
      put16(at + 7, 3);
      put16(at + 9, 4);
      expected[at + 11] = 'D';
    }
    EXPECT_EQ(family.LBLFileToBlob(label, order), expected);

    std::vector<BYTE> swapped = expected;
    // The swap works in place, and the order given is the record's own: an 'N' record becomes the
    // 'H' one, an 'H' record stays as it is.
    CFMT_P4000::SwapLabelEndianism(swapped, order);
    if (big) {
      EXPECT_EQ(swapped, family.LBLFileToBlob(label, 'H'));
    } else {
      EXPECT_EQ(swapped, expected);
    }
  }
}

TEST_F(LabelLayouts, RecordReadsBackIntoEveryEntry)
{
  // A record from a scale of byte order 'N' (width 00 00 02 55), and the
  // same from a little-endian one.
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    CFMT_P4000& family = FormatsAs<CFMT_P4000>(gen::kP4100);
    std::unique_ptr<CLabel> sample = SampleLabel(40);
    std::vector<BYTE> record = family.LBLFileToBlob(*sample, order);
    if (order == 'N') {
      EXPECT_EQ(std::vector<BYTE>(record.begin() + 24, record.begin() + 28), (std::vector<BYTE>{0, 0, 2, 0x55}));
    }
    ASSERT_TRUE(family.AddFromHost(record, order));
    const CLabel& read = *family.Formats().at(40);
    EXPECT_EQ(read.m_nWidth, 597u);
    EXPECT_EQ(read.m_rcLabel, CRect(0, 0, 597, CLabel::MaxLabelLength()));
    // Empty entries are fields too: all 50 come back.
    ASSERT_EQ(read.m_Fields.size(), 50u);
    EXPECT_EQ(UsedFields(read).size(), 4u);
    CLabel expected = *sample;
    expected.m_Fields.resize(4);
    // Only the label's own four entries are compared; the other 46 come from the record's padding.
    CLabel firstFour = read;
    firstFour.m_Fields.resize(4);
    EXPECT_TRUE(SameLabel(firstFour, expected));
    // The stored byte is kept: beyond the label's fields the record is zero, so the font reads 0
    // and not the 'D' of a new CField.
    EXPECT_EQ(read.m_Fields[4].m_nFont, 0) << "a zero entry";

    // One byte short of a whole record is refused.
    record.resize(917);
    EXPECT_FALSE(family.AddFromHost(record, order));
  }
}

} // namespace
