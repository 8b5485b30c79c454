// Label formats of the JR8845 line: the usage table, rotations by format
// number, font heights and coordinates; header and field blocks assembled
// into formats (stored at the 16th field or the next header, lost without
// either); files converted through the front door; damaged files refused.
#include "convert/framework/FileConvert.h"
#include "convert/label/JR8845Formats.h"
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/label/LabelTestSupport.h"

#include <QFile>

#include <cstdio>
#include <optional>

namespace {

using namespace tztest;

// A ':' block: usage, type, the four edges (3 digits each), font (2 digits).
std::string JRField(int usage, char type, int left, int top, int right, int bottom, int font)
{
  // The widths are minimums, so a font above 99 or an edge above 999 would lengthen the block and
  // shift what follows. Within range it is 17 characters: usage 10, type '1', edges 10, 20, 50, 10
  // and font 49 give 10101002005001049.
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%03d%03d%03d%03d%02d", usage, type, left, top, right, bottom, font);
  return text;
}

// A format's header in 8 digits, two per value: 20, 1, 2, 3 give 20010203. The last three values
// come back as the parameters of the fields with JR8845 usages 10, 11 and 12.
std::string JRHeader(int number, int legend1, int legend2, int legend3)
{
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d", number, legend1, legend2, legend3);
  return text;
}

class LabelJR8845 : public LabelFixture {
protected:
  // Taking data by value gives the block a writable buffer; the pointer into it is good only until
  // this call returns.
  bool Block(CFMT_00001& family, QSeriesBlockKind kind, std::string data)
  {
    return family.LoadQSeriesBlock(
      QSeriesBlock{kind, reinterpret_cast<BYTE*>(data.data()), data.size(), 1, 0, 4});
  }
  bool Header(CFMT_00001& family, const std::string& data)
  {
    return Block(family, QSeriesBlockKind::JR8845FormatMessages, data);
  }
  bool Field(CFMT_00001& family, const std::string& data)
  {
    return Block(family, QSeriesBlockKind::JR8845FormatFields, data);
  }
};

TEST_F(LabelJR8845, UsagesRotationsAndFonts)
{
  // The index is the JR8845 usage, the entry the usage it becomes. It is no plain shift: 3 gives
  // 14, and 16 and 17 give 20 and 19, so the order of the entries matters.
  const BYTE usages[] = {1, 2, 3, 14, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 20, 19, 22, 23, 24, 25, 29, 15, 21};
  for (BYTE jr = 0; jr < 25; ++jr)
    EXPECT_EQ(labelfmt::JR8845UsageToVeldra(jr), usages[jr]) << int(jr);
  EXPECT_EQ(labelfmt::JR8845UsageToVeldra(25), 29);
  EXPECT_EQ(labelfmt::JR8845UsageToVeldra(30), 29);

  struct Rotation {
    WORD number;
    BYTE rotation;
  };
  // Both ends of each range are tried: 0 to 19 gives 0, 20 to 39 gives 1, 40 to 59 gives 2, and 60
  // to 99 gives 0 again, not 3.
  for (const Rotation r : {Rotation{0, 0}, Rotation{19, 0}, Rotation{20, 1}, Rotation{39, 1}, Rotation{40, 2},
                           Rotation{59, 2}, Rotation{60, 0}, Rotation{99, 0}})
    EXPECT_EQ(labelfmt::JR8845FormatNumberToRotation(r.number), r.rotation) << r.number;

  struct Font {
    BYTE code;
    std::optional<int> height;
  };
  // Codes 57 and 64, just above '8' and just below 'A', have height 0, while '0' and 'J' have no
  // height at all. The optional keeps the two results apart.
  for (const Font f : {Font{'1', 9}, Font{'8', 22}, Font{57, 0}, Font{64, 0}, Font{'A', 15}, Font{'D', 25},
                       Font{'I', 46}, Font{'0', std::nullopt}, Font{'J', std::nullopt}})
    EXPECT_EQ(labelfmt::JR8845FontHeight(f.code), f.height) << int(f.code);
}

TEST_F(LabelJR8845, CoordinatesIntoLabelUnits)
{
  struct Case {
    const char* what;
    BYTE rotation;
    BYTE font;
    CRect read; // left, top, right, bottom as the block gives them
    CRect field; // left, YBottom, right, YTop
  };
  // In the rotated rows the narrow axis has 3.3 units a step plus a margin of 85: 10 x 3.3 + 85 =
  // 118 and 20 x 3.3 + 85 = 151. The other axis has 6.25 a step, so 50 gives 312.5, held as 313.
  // Rotation 2 has the narrow axis on x: 50 x 3.3 + 85 = 250.
  const Case cases[] = {
    // 10 x 3.3 = 33; 6.25 x 10 = 62.5; a 'D' needs ceil(25 x 4 / 3) = 34 units.
    {"a font taller than the field", 0, 'D', {10, 10, 100, 10}, {33, 63, 330, 96}},
    {"tall enough already", 0, 'D', {10, 40, 100, 10}, {33, 63, 330, 250}},
    {"no height for the font", 0, '0', {10, 10, 100, 10}, {33, 63, 330, 63}},
    {"across: wide x, narrow y, margin on y", 1, '1', {10, 20, 50, 10}, {63, 118, 313, 151}},
    {"rotation 2: margin on x", 2, '1', {10, 20, 50, 10}, {118, 63, 250, 125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CField field;
    // The conversion works in place and depends on rotation and font, so both are set before it.
    // CRect's second and fourth members hold top and bottom going in, YBottom and YTop coming out.
    field.m_nRotation = c.rotation;
    field.m_nFont = c.font;
    field.m_rcField = c.read;
    labelfmt::JR8845CoOrdsToVeldra(field);
    EXPECT_EQ(field.m_rcField, c.field);
  }
}

TEST_F(LabelJR8845, FormatsAreAssembledFromTheirBlocks)
{
  CFMT_00001& family = Formats(gen::k00400);
  // Format 20 (rotation 1), legends 1, 2, 3, and 16 fields.
  ASSERT_TRUE(Header(family, JRHeader(20, 1, 2, 3)));
  EXPECT_TRUE(family.Formats().empty()) << "not before its 16th field";
  ASSERT_TRUE(Field(family, JRField(10, '1', 10, 20, 50, 10, 49)));  // legend 1
  ASSERT_TRUE(Field(family, JRField(11, '1', 10, 20, 50, 10, 49)));  // legend 2
  ASSERT_TRUE(Field(family, JRField(12, '1', 10, 20, 50, 10, 49)));  // legend 3
  ASSERT_TRUE(Field(family, JRField(9, '2', 10, 20, 50, 10, 0)));    // barcode
  ASSERT_TRUE(Field(family, JRField(24, '3', 10, 20, 50, 10, 68)));  // logo
  ASSERT_TRUE(Field(family, JRField(30, '1', 10, 20, 50, 10, 49)));  // beyond the table
  ASSERT_TRUE(Field(family, JRField(1, '0', 10, 20, 50, 10, 49)));   // empty
  // Nine plain fields after the seven above make 16, the count that stores the format. The empty
  // field of type '0' counts towards it though it leaves nothing in the label, hence the 15 fields
  // below.
  for (int i = 0; i < 9; ++i)
    ASSERT_TRUE(Field(family, JRField(0, '1', 10, 20, 50, 10, 49)));
  ASSERT_EQ(family.Formats().count(20), 1u);
  const CLabel& label = *family.Formats().at(20);
  EXPECT_EQ(label.m_nRotation, 1);
  EXPECT_EQ(label.m_strDescription, "This is label format 20");
  // For rotation 1 the length lies along x and the width along y, both starting at 10: 607 - 10 =
  // 597.
  EXPECT_EQ(label.m_rcLabel, CRect(10, 10, CLabel::MaxLabelLength() + 10, 607));
  EXPECT_EQ(label.m_nWidth, 597u);
  ASSERT_EQ(label.m_Fields.size(), 15u);
  // Usages 10, 11 and 12 become 11, 12 and 13 and take the header's legend numbers. The last pair
  // is the first plain field: usage 0 becomes 1, while the dropped empty field would have shown as
  // 2.
  const std::pair<BYTE, BYTE> expected[] = {{11, 1}, {12, 2}, {13, 3}, {10, 0}, {21, 0}, {29, 0}, {1, 0}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(label.m_Fields[i].m_nUsage, expected[i].first) << i;
    EXPECT_EQ(label.m_Fields[i].m_nParameter, expected[i].second) << i;
  }
  EXPECT_EQ(label.m_Fields[0].m_nRotation, 1);
  EXPECT_EQ(label.m_Fields[3].m_nRotation, 2) << "a barcode across the label";
  EXPECT_EQ(label.m_Fields[4].m_nRotation, 2) << "a logo across the label";
  EXPECT_EQ(label.m_Fields[0].m_nType, '1');
  EXPECT_EQ(label.m_Fields[0].m_nFont, 49);

  // A format stored at the next header; the last one without a 16th field is lost.
  ASSERT_TRUE(Header(family, JRHeader(7, 0, 0, 0)));
  ASSERT_TRUE(Field(family, JRField(0, '1', 10, 20, 50, 10, 49)));
  ASSERT_TRUE(Header(family, JRHeader(8, 0, 0, 0)));
  ASSERT_TRUE(Field(family, JRField(0, '1', 10, 20, 50, 10, 49)));
  EXPECT_EQ(family.Formats().count(7), 1u);
  // Checked before another header arrives: format 8 has a field by now, so the header of 9 below
  // would store it.
  EXPECT_EQ(family.Formats().count(8), 0u);
  // A header without fields before the next one stores nothing.
  ASSERT_TRUE(Header(family, JRHeader(9, 0, 0, 0)));
  ASSERT_TRUE(Header(family, JRHeader(10, 0, 0, 0)));
  EXPECT_EQ(family.Formats().count(9), 0u);
}

TEST_F(LabelJR8845, ShortBlocksAndFieldsWithoutAHeaderAreRefused)
{
  CFMT_00001& family = Formats(gen::k00320);
  EXPECT_FALSE(Field(family, JRField(0, '1', 10, 20, 50, 10, 49))) << "no format begun";
  EXPECT_FALSE(Header(family, "0102030"));
  ASSERT_TRUE(Header(family, JRHeader(3, 0, 0, 0)));
  // One character short of 17. The refusal leaves the format begun, as the next field is still
  // taken.
  EXPECT_FALSE(Field(family, JRField(0, '1', 10, 20, 50, 10, 49).substr(0, 16)));
  EXPECT_TRUE(Field(family, JRField(0, '1', 10, 20, 50, 10, 49)));
}

TEST_F(LabelJR8845, FilesConvertThroughTheFrontDoor)
{
  // Format 3 is complete at its 16th field, 45 is stored by the header of 46, and 46 has one field
  // and no header after it, so it is missing from the results.
  std::vector<std::pair<char, std::string>> blocks;
  blocks.emplace_back('9', JRHeader(3, 4, 5, 6));
  for (int i = 0; i < 16; ++i)
    blocks.emplace_back(':', JRField(i < 3 ? 10 + i : 0, '1', 10 + i, 40, 60, 30, 68));
  blocks.emplace_back('9', JRHeader(45, 0, 0, 0));
  blocks.emplace_back(':', JRField(0, '1', 10, 40, 60, 30, 49));
  blocks.emplace_back('9', JRHeader(46, 0, 0, 0));
  blocks.emplace_back(':', JRField(0, '1', 10, 40, 60, 30, 49));
  const std::string in = Path("jr8845_labels.dat");
  WriteAll(in, JR8845File('F', blocks));
  int scaleType = -1;
  ASSERT_EQ(GetFileVersionIndex(in, "F", nullptr, &scaleType), kOlderModelVersionIndex);
  EXPECT_EQ(scaleType, 4);

  for (const int target : {gen::k00001Last, gen::k00320, gen::k00400, gen::kP5200}) {
    SCOPED_TRACE(target);
    const std::string out = Path(("jr." + std::to_string(target)).c_str());
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    ASSERT_EQ(facade.Create(0, "F"), 1) << facade.GetLastError();
    ASSERT_EQ(GetFileVersionIndex(out, "F", nullptr, nullptr), target);
    // LoadAny reads with a converter of the target's own generation, so the checks below see the
    // file written and not the labels the facade held.
    const FormatBucket read = LoadAny(out, target);
    ASSERT_EQ(read.count(3), 1u);
    ASSERT_EQ(read.count(45), 1u);
    EXPECT_EQ(read.count(46), 0u);
    const CLabel& three = *read.at(3);
    EXPECT_EQ(three.m_strDescription, "This is label format 3");
    EXPECT_EQ(three.m_Fields[0].m_nUsage, 11);
    EXPECT_EQ(three.m_Fields[0].m_nParameter, 4);
    EXPECT_EQ(three.m_Fields[2].m_nParameter, 6);
    // 6.25 x 30 = 187.5; the 'D' font's 34 units reach beyond 6.25 x 40.
    EXPECT_EQ(three.m_Fields[0].m_rcField, CRect(33, 188, 198, 250));
    EXPECT_EQ(read.at(45)->m_nRotation, 2);
  }

  // A field before any header: the file is refused and no file made.
  const std::string damaged = Path("jr_damaged.dat");
  WriteAll(damaged, JR8845File('F', {{':', JRField(0, '1', 10, 40, 60, 30, 49)}, {'9', JRHeader(1, 0, 0, 0)}}));
  const std::string out = Path("jr_out.dat");
  CFileConvert facade(damaged, out, gen::k00400, 0, 'N');
  facade.SuppressDialogs(1);
  facade.DisableBackups();
  EXPECT_EQ(facade.Create(0, "F"), 0);
  EXPECT_NE(facade.GetLastError(), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
}

} // namespace
