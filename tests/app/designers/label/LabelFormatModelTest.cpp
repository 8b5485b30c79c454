// The designer's label format: field order and its inverse, the passage
// between bucket labels and designer formats with every member carried,
// and label-format files of several generations that go through the
// designer and come out byte for byte as they went in.
#include "app/designers/label/DefaultLabelFormats.h"
#include "app/designers/label/FieldOrder.h"
#include "app/designers/label/FieldUsage.h"
#include "app/designers/label/LabelFormatModel.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/LabelBucketRoads.h"
#include "tests/app/designers/label/LabelTestSupport.h"
#include "tests/support/FixedHeaderClock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace labelformatmodeltest {

using labeltest::Field;
using labeltest::ReadAll;


LabelDesignLimits Limits(bool keepFieldOrder, int pluTextCount = 3)
{
  LabelDesignLimits limits;
  limits.keepFieldOrder = keepFieldOrder;
  limits.pluTextCount = pluTextCount;
  limits.maxLabelDots = 1600;
  return limits;
}

std::vector<BYTE> UsagesOf(const std::vector<const CDrawObj*>& objects)
{
  std::vector<BYTE> usages;
  for (const CDrawObj* object : objects)
    usages.push_back(object != nullptr ? object->m_field.m_nUsage : BYTE{0});
  return usages;
}

std::string Differences(const CLabel& a, const CLabel& b)
{
  std::ostringstream out;
  const auto number = [&](const char* name, long long x, long long y) {
    if (x != y)
      out << name << " " << x << " != " << y << "; ";
  };
  number("number", a.m_nNumber, b.m_nNumber);
  number("rotation", a.m_nRotation, b.m_nRotation);
  number("width", a.m_nWidth, b.m_nWidth);
  number("header byte", a.m_nHeaderByte, b.m_nHeaderByte);
  number("header value 1", a.m_dwHeaderValue1, b.m_dwHeaderValue1);
  number("header value 2", a.m_dwHeaderValue2, b.m_dwHeaderValue2);
  number("designer value", a.m_dwDesignerValue, b.m_dwDesignerValue);
  number("label rect", !(a.m_rcLabel == b.m_rcLabel), 0);
  if (a.m_strDescription != b.m_strDescription)
    out << "description; ";
  number("fields", static_cast<long long>(a.m_Fields.size()), static_cast<long long>(b.m_Fields.size()));
  for (std::size_t i = 0; i < a.m_Fields.size() && i < b.m_Fields.size(); ++i) {
    const CField& x = a.m_Fields[i];
    const CField& y = b.m_Fields[i];
    if (x.m_nUsage != y.m_nUsage || x.m_nRotation != y.m_nRotation || x.m_nType != y.m_nType ||
        x.m_nFont != y.m_nFont || x.m_nParameter != y.m_nParameter || !(x.m_rcField == y.m_rcField) ||
        x.m_dwReserved != y.m_dwReserved || x.m_nAttr1 != y.m_nAttr1 || x.m_nAttr2 != y.m_nAttr2 ||
        x.m_nAttr3 != y.m_nAttr3)
      out << "field " << i << " (usage " << int(x.m_nUsage) << "/" << int(y.m_nUsage) << "); ";
  }
  return out.str();
}

// A label with something in every member, fields of several kinds: two
// boxes and two legends (a usage twice), a logo keeping its font, a line
// drawn right to left, a legend numbered 12, and usages the designer does
// not offer (40, 45).
std::unique_ptr<CLabel> FullLabel(BYTE number)
{
  auto label = std::make_unique<CLabel>();
  label->m_nNumber = number;
  label->m_strDescription = "Ham " + std::to_string(number);
  label->m_nHeaderByte = 9;
  label->m_dwHeaderValue1 = 1234;
  label->m_dwHeaderValue2 = 5678;
  label->m_dwDesignerValue = 42;
  label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
  label->m_Fields = {
    Field(1, 10, 300, 400, 250),
    Field(kUsageBarcode, 20, 200, 300, 100, '2', 0, 3),
    Field(11, 10, 500, 200, 460, '1', 'B', 2),
    Field(12, 210, 500, 400, 460, '1', 'C', 4),
    Field(kUsageLogo, 400, 560, 580, 420, '3', 'D', 5),
    Field(kUsageLine, 10, 90, 580, 88, '4', 2),
    Field(kUsageBox, 5, 600, 590, 5, '4', 3),
    Field(kUsageBox, 20, 580, 570, 20, '4', 2),
    Field(40, 30, 700, 200, 650),
    Field(45, 30, 800, 200, 750),
  };
  for (std::size_t i = 0; i < label->m_Fields.size(); ++i) {
    CField& field = label->m_Fields[i];
    field.m_nRotation = static_cast<BYTE>(i % 4);
    field.m_dwReserved = static_cast<DWORD>(100 + i);
    field.m_nAttr1 = static_cast<LONG>(i);
    field.m_nAttr2 = 30;
    field.m_nAttr3 = static_cast<LONG>(i * 2);
  }
  return label;
}

// A label in field order: what a designer writes with the generation's order.
std::unique_ptr<CLabel> InFieldOrder(std::unique_ptr<CLabel> label, bool keepFieldOrder)
{
  std::vector<BYTE> usages;
  for (const CField& field : label->m_Fields)
    usages.push_back(field.m_nUsage);
  std::vector<CField> ordered;
  for (const std::size_t i : fieldorder::Order(usages, keepFieldOrder))
    ordered.push_back(label->m_Fields[i]);
  label->m_Fields = ordered;
  return label;
}


// ---- Field order -------------------------------------------------------------------

TEST(LabelFieldOrder, InsertsEachFieldAtItsUsageOrKeepsTheList)
{
  struct Case {
    const char* what;
    std::vector<BYTE> usages;
    bool keep;
    std::vector<int> positions;
  };
  const Case cases[] = {
    {"2, 2, 3: the second 2, the 3, the first 2", {2, 2, 3}, false, {-1, -1, 1, 2, 0}},
    {"5, 1, 5: the 1, the second 5, the first 5", {5, 1, 5}, false, {-1, 1, -1, -1, -1, 2, -1, 0}},
    {"one usage 3 leaves three empty places", {3}, false, {-1, -1, -1, 0}},
    {"a usage 0 goes first, empty places move up too", {4, 0}, false, {1, -1, -1, -1, -1, 0}},
    {"kept: as listed", {5, 1, 5}, true, {0, 1, 2}},
    {"nothing", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fieldorder::Positions(c.usages, c.keep), c.positions);
  }
}

TEST(LabelFieldOrder, EveryWrittenOrderHasAnInsertionThatGivesItBack)
{
  // Every insertion of up to five fields of these usages: the order it
  // writes, loaded again, must find an insertion writing the same order.
  const BYTE kinds[] = {1, 2, 3, 26, 27};
  int checked = 0;
  for (int length = 0; length <= 5; ++length) {
    int combinations = 1;
    for (int i = 0; i < length; ++i)
      combinations *= 5;
    for (int code = 0; code < combinations; ++code) {
      std::vector<BYTE> inserted;
      for (int i = 0, rest = code; i < length; ++i, rest /= 5)
        inserted.push_back(kinds[rest % 5]);
      std::vector<BYTE> written;
      for (const std::size_t i : fieldorder::Order(inserted, false))
        written.push_back(inserted[i]);
      const auto insertion = fieldorder::InsertionFor(written);
      ASSERT_TRUE(insertion.has_value()) << code;
      std::vector<BYTE> again;
      for (const std::size_t i : *insertion)
        again.push_back(written[i]);
      std::vector<std::size_t> identity(written.size());
      for (std::size_t i = 0; i < identity.size(); ++i)
        identity[i] = i;
      std::vector<std::size_t> rewritten;
      for (const std::size_t i : fieldorder::Order(again, false))
        rewritten.push_back((*insertion)[i]);
      ASSERT_EQ(rewritten, identity) << code;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 1 + 5 + 25 + 125 + 625 + 3125);
}

TEST(LabelFieldOrder, AnOrderNoInsertionGivesHasNone)
{
  // A 5 before a 3: whatever goes in first, the 3 lands before the 5.
  EXPECT_FALSE(fieldorder::InsertionFor({5, 3}).has_value());
  EXPECT_FALSE(fieldorder::InsertionFor({1, 0}).has_value());
  EXPECT_TRUE(fieldorder::InsertionFor({3, 5}).has_value());
}

// ---- Usages --------------------------------------------------------------------------

TEST(LabelFieldUsage, TextsAndShapes)
{
  struct Case {
    int usage;
    const char* text;
    labelusage::Shape shape;
  };
  using labelusage::Shape;
  const Case cases[] = {
    {1, "Text 1", Shape::Rectangle}, {11, "Legend", Shape::Rectangle}, {12, "Legend", Shape::Rectangle},
    {13, "Legend", Shape::Rectangle}, {20, "Tare", Shape::Rectangle},   {21, "Logo", Shape::Logo},
    {26, "Line", Shape::Line},       {27, "Box", Shape::Box},          {31, "Unit price 3 symbol", Shape::Rectangle},
    {72, "Iron", Shape::Rectangle},  {73, "Nutrient", Shape::Rectangle}, {74, "Text 4", Shape::Rectangle},
    {0, "", Shape::Rectangle},       {33, "", Shape::Rectangle},        {40, "", Shape::Rectangle},
    {75, "", Shape::Rectangle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usage);
    EXPECT_EQ(labelusage::UsageText(c.usage), c.text);
    EXPECT_EQ(labelusage::ShapeForUsage(c.usage), c.shape);
  }
}

// ---- The format and the bucket -------------------------------------------------------

TEST(LabelFormatModel, AnEmptyFormatTakesTheGenerationsExtentAndTurnsWithIt)
{
  CDesignerFormat format(Limits(false));
  EXPECT_EQ(format.m_baseWidth, 597) << "448 dots";
  EXPECT_EQ(format.m_nRotation, 0);
  EXPECT_EQ(format.m_rcLabel, CRect(0, 0, format.m_baseWidth, format.m_baseHeight));
  EXPECT_EQ(format.m_scrollX, -1);
  EXPECT_EQ(format.m_scrollY, -1);
  EXPECT_EQ(format.m_changed, 0);

  struct Case {
    int orientation;
    bool swapped;
  };
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
    SCOPED_TRACE(c.orientation);
    // Whatever extent a file gave it.
    format.m_rcLabel = CRect(0, 0, 123, 456);
    format.SetOrientation(c.orientation);
    EXPECT_EQ(format.m_nRotation, c.orientation);
    const CRect base = c.swapped ? CRect(0, 0, format.m_baseHeight, format.m_baseWidth)
                                 : CRect(0, 0, format.m_baseWidth, format.m_baseHeight);
    EXPECT_EQ(format.GetExtent(), base);
  }
}

TEST(LabelFormatModel, ALabelThroughTheDesignerComesBackWithEveryMember)
{
  // Without carrying them, header value 3 became 0, the fields' values 1,
  // 16, 16 and their texts empty, usages 40, 45 and 200 were dropped, 12 became
  // 11 and the logo lost its font.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    std::unique_ptr<CLabel> full = FullLabel(7);
    full->m_Fields.push_back(Field(200, 30, 900, 200, 850));
    const std::unique_ptr<CLabel> label = InFieldOrder(std::move(full), keep);
    CDesignerFormat format(Limits(keep));
    format.LoadFromLabel(*label);
    EXPECT_EQ(format.m_objects.size(), label->m_Fields.size());
    EXPECT_EQ(Differences(*format.ToLabel(), *label), "");

    FormatBucket bucket;
    format.m_changed = 1;
    bucket = FormatsToBucket({&format});
    EXPECT_EQ(format.m_changed, 0);
    ASSERT_EQ(bucket.count(7), 1u);
    EXPECT_EQ(Differences(*bucket.at(7), *label), "");
  }
}

TEST(LabelFormatModel, LinesAreHeldTopUpAndWrittenAsTheFileHasThem)
{
  const std::unique_ptr<CLabel> label = FullLabel(3);
  CDesignerFormat format(Limits(true));
  format.LoadFromLabel(*label);
  const CDrawObj& line = *format.m_objects[5];
  ASSERT_EQ(line.m_field.m_nUsage, kUsageLine);
  EXPECT_EQ(line.m_position, CRect(10, 90, 580, 88)) << "top and bottom exchanged";
  const CDrawObj& box = *format.m_objects[6];
  EXPECT_EQ(box.m_position, label->m_Fields[6].m_rcField) << "a box as it is";
}

TEST(LabelFormatModel, ALoadedFormatWritesItsFieldsInTheFilesOrder)
{
  // A file written by the designer without its own order: usages 2, 2, 3
  // came out as the second 2, the 3, the first 2. Loaded and written again
  // they keep that order (listing the objects as the file does turned it about).
  auto label = std::make_unique<CLabel>();
  label->m_nNumber = 1;
  label->m_Fields = {Field(2, 10, 100, 100, 50, '1', 'B'), Field(3, 10, 200, 100, 150),
                     Field(2, 10, 300, 100, 250, '1', 'C')};
  CDesignerFormat format(Limits(false));
  format.LoadFromLabel(*label);
  EXPECT_EQ(Differences(*format.ToLabel(), *label), "");
  // The field order the engine and the printed table follow is the same.
  EXPECT_EQ(UsagesOf(format.FieldOrder()), (std::vector<BYTE>{2, 3, 2}));
  EXPECT_EQ(format.FieldOrder()[0]->m_field.m_nFont, 'B');
}

TEST(LabelFormatModel, AnOrderNoInsertionGivesIsTheFormatsOwn)
{
  // A scale's own order: the usage rule wrote 1, 2, 5, 9, 11, 10, 26, 27.
  auto label = std::make_unique<CLabel>();
  label->m_nNumber = 1;
  label->m_Fields = {Field(1, 10, 700, 400, 650),          Field(2, 10, 640, 400, 600),
                     Field(9, 300, 590, 590, 540),         Field(kUsageBarcode, 20, 500, 300, 400, '2', 0),
                     Field(kUsageLine, 10, 390, 580, 388, '4', 2), Field(kUsageBox, 5, 380, 590, 300, '4', 2),
                     Field(5, 10, 290, 200, 250),          Field(11, 210, 290, 400, 250, '1', 'B', 2)};
  CDesignerFormat format(Limits(false));
  format.LoadFromLabel(*label);
  EXPECT_TRUE(format.KeepsOwnOrder());
  EXPECT_EQ(Differences(*format.ToLabel(), *label), "");
  EXPECT_EQ(UsagesOf(format.FieldOrder()), (std::vector<BYTE>{1, 2, 9, 10, 26, 27, 5, 11}));
  // A field drawn later prints after them.
  auto added = std::make_unique<CDrawObj>();
  added->m_field = Field(3, 10, 200, 100, 150);
  added->m_position = added->m_field.m_rcField;
  format.m_objects.push_back(std::move(added));
  EXPECT_EQ(UsagesOf(format.FieldOrder()).back(), 3);

  // An order the rule gives stays the rule's.
  label->m_Fields = {Field(1, 10, 700, 400, 650), Field(5, 10, 290, 200, 250), Field(9, 300, 590, 590, 540)};
  CDesignerFormat ruled(Limits(false));
  ruled.LoadFromLabel(*label);
  EXPECT_FALSE(ruled.KeepsOwnOrder());
  EXPECT_EQ(Differences(*ruled.ToLabel(), *label), "");
}

TEST(LabelFormatModel, EntriesWithoutAnObjectAreCarriedInTheirPlaces)
{
  // A blank record between fields (as a generation without text4 leaves
  // one), the padding of the family with a zero entry among it, and texts
  // 2 and 3, which a generation printing one text shows no object for.
  auto label = std::make_unique<CLabel>();
  label->m_Fields = {Field(1, 10, 100, 100, 50), CField(), Field(2, 10, 200, 100, 150), Field(3, 10, 300, 100, 250)};
  label->m_Fields.resize(26);
  label->m_Fields[20].m_nFont = 0;
  struct Case {
    int pluTextCount;
    std::vector<BYTE> usages;
  };
  for (const Case& c : {Case{1, {1}}, Case{3, {1, 2, 3}}}) {
    SCOPED_TRACE(c.pluTextCount);
    CDesignerFormat format(Limits(true, c.pluTextCount));
    format.LoadFromLabel(*label);
    std::vector<BYTE> usages;
    for (const auto& object : format.m_objects)
      usages.push_back(object->m_field.m_nUsage);
    EXPECT_EQ(usages, c.usages);
    EXPECT_EQ(Differences(*format.ToLabel(), *label), "");

    // A field drawn later takes a place of the padding: the label keeps its length.
    auto added = std::make_unique<CDrawObj>();
    added->m_field = Field(4, 10, 400, 100, 350);
    added->m_position = added->m_field.m_rcField;
    format.m_objects.push_back(std::move(added));
    const std::unique_ptr<CLabel> written = format.ToLabel();
    ASSERT_EQ(written->m_Fields.size(), 26u);
    EXPECT_EQ(written->m_Fields[1].m_nUsage, 0);
    EXPECT_EQ(written->m_Fields[4].m_nUsage, 4);
    EXPECT_EQ(written->m_Fields[20].m_nFont, 0);
  }

  // A format full of fields leaves the blank out rather than a field.
  LabelDesignLimits small = Limits(true);
  small.maxLabelFields = 4;
  label->m_Fields.resize(4);
  CDesignerFormat full(small);
  full.LoadFromLabel(*label);
  auto added = std::make_unique<CDrawObj>();
  added->m_field = Field(4, 10, 400, 100, 350);
  added->m_position = added->m_field.m_rcField;
  full.m_objects.push_back(std::move(added));
  std::vector<BYTE> usages;
  const std::unique_ptr<CLabel> written = full.ToLabel();
  for (const CField& field : written->m_Fields)
    usages.push_back(field.m_nUsage);
  EXPECT_EQ(usages, (std::vector<BYTE>{1, 2, 3, 4}));
}

TEST(LabelFormatModel, TheObjectMakerGetsEachFieldsShape)
{
  std::vector<int> shapes;
  const std::unique_ptr<CLabel> label = FullLabel(4);
  CDesignerFormat format(Limits(true));
  format.LoadFromLabel(*label, [&shapes](int shape) {
    shapes.push_back(shape);
    return std::make_unique<CDrawObj>();
  });
  EXPECT_EQ(shapes, (std::vector<int>{1, 1, 1, 1, 6, 4, 5, 5, 1, 1}));
}

TEST(LabelDesignLimits, AGenerationsFieldsTextsAndExtent)
{
  struct Case {
    int index;
    int fields;
  };
  for (const Case c : {Case{gen::k00320, 26}, Case{gen::k00340, 50}, Case{gen::kP7000, 50}}) {
    SCOPED_TRACE(c.index);
    const LabelDesignLimits limits = LabelDesignLimitsOf(c.index, 0);
    EXPECT_EQ(limits.versionIndex, c.index);
    EXPECT_EQ(limits.maxLabelFields, c.fields);
    EXPECT_FALSE(limits.keepFieldOrder);
    EXPECT_EQ(limits.headDots, 448);
    EXPECT_GT(limits.pluTextCount, 0);
    const CDesignerFormat format(limits);
    EXPECT_EQ(format.m_baseWidth, 597);
    // The longest label the engine prints, back from dots to 0.1 mm.
    EXPECT_NEAR(format.m_baseHeight, 6000, 1);
  }
}

// ---- Default formats -----------------------------------------------------------------

TEST(LabelDefaultFormat, TheRecordGivesRotationExtentDescriptionAndFields)
{
  using QSPrinterWrapper::ONE_FIELD_DEF;
  std::vector<ONE_FIELD_DEF> rows(QSPrinterWrapper::kDefaultFormatFields);
  const auto row = [&rows](std::size_t i, BYTE usage, WORD xLeft, WORD yTop, WORD xRight, WORD yBottom, char font) {
    rows[i].usage = usage;
    rows[i].type = '1';
    rows[i].rotation = 3;
    rows[i].parameter = 7;
    rows[i].xLeft = xLeft;
    rows[i].yTop = yTop;
    rows[i].xRight = xRight;
    rows[i].yBottom = yBottom;
    rows[i].font = font;
  };
  row(0, 1, 10, 300, 400, 250, 'F');
  row(2, kUsageLogo, 400, 560, 580, 420, 'D'); // a gap before: no field
  row(3, kUsageLine, 10, 90, 580, 88, 3);
  row(4, kUsageBox, 5, 600, 590, 5, 2);
  row(30, 4, 10, 700, 200, 650, 'E'); // only where a format holds 50 fields

  struct Case {
    BYTE code;
    int maxFields;
    int rotation;
    bool turned;
    std::vector<BYTE> usages;
  };
  const Case cases[] = {
    {0, 26, 0, false, {1, kUsageLogo, kUsageLine, kUsageBox}},
    {2, 26, 2, false, {1, kUsageLogo, kUsageLine, kUsageBox}},
    {1, 26, 1, true, {1, kUsageLogo, kUsageLine, kUsageBox}},
    {3, 50, 1, true, {1, kUsageLogo, kUsageLine, kUsageBox, 4}},
    {9, 50, 1, true, {1, kUsageLogo, kUsageLine, kUsageBox, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.code));
    QSPrinterWrapper::ONE_FORMAT_DEF record;
    record.rotation = c.code;
    std::memcpy(record.description, "Thirty characters, no ending.!", 30);
    record.fields = rows.data();
    LabelDesignLimits limits = Limits(false);
    limits.maxLabelFields = c.maxFields;
    CDesignerFormat format(limits);
    format.LoadDefault(record, 17);
    EXPECT_EQ(format.m_nNumber, 17);
    EXPECT_EQ(format.m_strDescription, "Thirty characters, no ending.!");
    EXPECT_EQ(format.m_nRotation, c.rotation);
    EXPECT_EQ(format.GetExtent(), c.turned ? CRect(0, 0, format.m_baseHeight, format.m_baseWidth)
                                           : CRect(0, 0, format.m_baseWidth, format.m_baseHeight));
    std::vector<BYTE> usages;
    for (const auto& object : format.m_objects)
      usages.push_back(object->m_field.m_nUsage);
    ASSERT_EQ(usages, c.usages);
    const CDrawObj& text = *format.m_objects[0];
    EXPECT_EQ(text.m_position, CRect(10, 250, 400, 300));
    EXPECT_EQ(text.m_field.m_nFont, 'F');
    EXPECT_EQ(text.m_field.m_nType, '1');
    EXPECT_EQ(text.m_field.m_nRotation, 3);
    EXPECT_EQ(text.m_field.m_nParameter, 7);
    EXPECT_EQ(format.m_objects[1]->m_field.m_nFont, 0) << "a logo has no font";
    EXPECT_EQ(format.m_objects[2]->m_position, CRect(10, 90, 580, 88)) << "a line top up";
    EXPECT_EQ(format.m_objects[3]->m_position, CRect(5, 5, 590, 600));
  }
}

TEST(LabelDefaultFormat, EveryEngineFormatGoesThroughTheBucketUnchanged)
{
  for (const int scaleType : {0, 1, 2}) {
    LabelDesignLimits limits = Limits(false);
    limits.scaleType = scaleType;
    for (int number = 0; number <= limits.maxLabelFormat; ++number) {
      SCOPED_TRACE(std::to_string(scaleType) + "/" + std::to_string(number));
      CDesignerFormat format(limits, static_cast<BYTE>(number), nullptr);
      EXPECT_EQ(format.m_nNumber, number);
      const auto* record = QSPrinterWrapper::DefaultLabelFormat(static_cast<QSPrinterWrapper::SCALEVARIANT>(scaleType), number);
      std::size_t fields = 0;
      if (record != nullptr && record->fields != nullptr)
        for (int i = 0; i < limits.maxLabelFields; ++i)
          fields += record->fields[i].usage != 0 ? 1 : 0;
      EXPECT_EQ(format.m_objects.size(), fields);

      const std::unique_ptr<CLabel> written = format.ToLabel();
      CDesignerFormat again(limits);
      again.LoadFromLabel(*written);
      EXPECT_EQ(Differences(*again.ToLabel(), *written), "");
    }
  }
}

// ---- Files -------------------------------------------------------------------------

class LabelFormatFiles : public ::testing::Test {
protected:
  std::string Path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }

  // The editors' bucket saved as a label-format file of the generation.
  static bool Save(FormatBucket& bucket, const std::string& path, int index)
  {
    CFileConvert saver(std::string(), path, index, 0, 'N');
    saver.SuppressDialogs(1);
    saver.DisableBackups();
    const int done = Create(saver, bucket, index, 0);
    EXPECT_EQ(done, 1) << path << " error " << saver.GetLastError();
    return done == 1;
  }

  // The file's formats in the designer, then the designer's bucket.
  static FormatBucket ThroughTheDesigner(const std::string& path, int index)
  {
    CFileConvert loader(path, true);
    loader.SuppressDialogs(1);
    EXPECT_EQ(loader.Create("F"), 1) << path << " error " << loader.GetLastError();
    FormatBucket* loaded = GetFormatBucket(loader);
    std::vector<std::unique_ptr<CDesignerFormat>> formats;
    std::vector<CDesignerFormat*> held;
    if (loaded != nullptr)
      for (const auto& [number, label] : *loaded) {
        if (!label)
          continue;
        formats.push_back(std::make_unique<CDesignerFormat>(LabelDesignLimitsOf(index, 0)));
        formats.back()->LoadFromLabel(*label);
        held.push_back(formats.back().get());
      }
    return FormatsToBucket(held);
  }

  QTemporaryDir m_dir;
  tztest::FixedHeaderClock m_clock;
};

TEST_F(LabelFormatFiles, AFileLoadedAndSavedByTheDesignerIsTheSameFile)
{
  struct Case {
    const char* what;
    int index;
  };
  const Case cases[] = {
    {"block file, 26 fields", gen::k00320},
    {"block file, 50 fields", gen::k00340},
    {"block file of 00400", gen::k00400},
    {"database file", gen::kP5200},
    {"XML file", gen::kP7000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files as the designer of the generation writes them.
    const bool keep = LabelDesignLimitsOf(c.index, 0).keepFieldOrder;
    FormatBucket first;
    first[2] = InFieldOrder(FullLabel(2), keep);
    first[5] = InFieldOrder(FullLabel(5), keep);
    first[5]->m_nRotation = 1;
    first[5]->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
    const std::string original = Path("original." + std::to_string(c.index));
    ASSERT_TRUE(Save(first, original, c.index));

    FormatBucket again = ThroughTheDesigner(original, c.index);
    EXPECT_EQ(again.size(), 2u);
    const std::string saved = Path("saved." + std::to_string(c.index));
    ASSERT_TRUE(Save(again, saved, c.index));
    const std::string before = ReadAll(original);
    EXPECT_FALSE(before.empty());
    EXPECT_TRUE(before == ReadAll(saved)) << original << " and " << saved << " differ";
  }
}

TEST_F(LabelFormatFiles, DeletingTheLastFormatSavesAnEmptySet)
{
  // The database and XML generations; a block file cannot close without a block.
  for (const int index : {gen::kP4000, gen::kP5200, gen::kP7000, gen::kP7700}) {
    SCOPED_TRACE(index);
    FormatBucket empty = FormatsToBucket({});
    EXPECT_TRUE(empty.empty());
    const std::string path = Path("empty." + std::to_string(index));
    ASSERT_TRUE(Save(empty, path, index));
    EXPECT_TRUE(ThroughTheDesigner(path, index).empty());
  }
}

} // namespace labelformatmodeltest
