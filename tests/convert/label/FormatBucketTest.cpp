// Label formats in their bucket: a new label's values, the printable area by
// rotation, a designer's format turned into a label in its own order or by
// usage, lines normalised and boxes not, a replaced label, the header copy,
// and the repairs before a family copies a bucket.
#include "convert/label/FormatBucket.h"

#include "platform/pressmark/ResolutionFactors.h"

#include <gtest/gtest.h>

namespace {

using namespace labelfmt;

std::unique_ptr<CDrawObj> Object(BYTE usage, CRect position, BYTE font = 'D')
{
  auto object = std::make_unique<CDrawObj>();
  object->m_position = position;
  object->m_field.m_nUsage = usage;
  object->m_field.m_nFont = font;
  object->m_field.m_nType = '1';
  object->m_field.m_nParameter = static_cast<BYTE>(usage + 100);
  object->m_field.m_dwReserved = 7;
  // What the designer keeps in its own field is not read.
  object->m_field.m_nAttr1 = 99;
  object->m_field.m_rcField = CRect(1, 2, 3, 4);
  return object;
}

TEST(FormatBucketTest, ANewLabelAndItsPrintableArea)
{
  CLabel label;
  EXPECT_TRUE(label.m_Fields.empty());
  EXPECT_EQ(label.m_nWidth, 597u);
  EXPECT_EQ(label.m_nMaxLength, (prResFactor1 * 6000 / prResFactor2) * 5 / 4);
  EXPECT_EQ(label.m_rcLabel, CRect());
  const CField blank;
  EXPECT_EQ(blank.m_nAttr1, 1);
  EXPECT_EQ(blank.m_nAttr2, 16);
  EXPECT_EQ(blank.m_nFont, 'D');

  struct Case {
    BYTE rotation;
    CRect area;
  };
  for (const Case& c : {Case{0, {0, 0, 597, 800}}, Case{1, {0, 0, 800, 597}}, Case{2, {0, 0, 597, 800}},
                        Case{3, {0, 0, 597, 800}}, Case{4, {1, 1, 2, 2}}}) {
    SCOPED_TRACE(c.rotation);
    label.m_rcLabel = CRect(1, 1, 2, 2);
    label.m_nRotation = c.rotation;
    label.SetLabelRect(597, 800);
    EXPECT_EQ(label.m_rcLabel, c.area);
  }
}

TEST(FormatBucketTest, AFormatBecomesALabelInItsOrderOrByUsage)
{
  CLabelFormat format;
  format.m_nNumber = 12;
  format.m_strDescription = "Deli";
  format.m_nRotation = 1;
  format.m_dwHeaderValue1 = 5;
  format.m_dwDesignerValue = 9;
  format.m_objects.push_back(Object(5, {10, 100, 50, 40}));
  format.m_objects.push_back(Object(1, {10, 100, 50, 40}));
  format.m_objects.push_back(Object(5, {20, 100, 60, 40}));

  FormatBucket bucket;
  AddToBucket(bucket, &format, true);
  ASSERT_TRUE(bucket.at(12));
  const CLabel& inOrder = *bucket.at(12);
  EXPECT_EQ(inOrder.m_strDescription, "Deli");
  EXPECT_EQ(inOrder.m_nRotation, 1);
  EXPECT_EQ(inOrder.m_dwHeaderValue1, 5u);
  EXPECT_EQ(inOrder.m_dwDesignerValue, 0u);
  ASSERT_EQ(inOrder.m_Fields.size(), 3u);
  const CField& first = inOrder.m_Fields[0];
  EXPECT_EQ(first.m_nUsage, 5);
  EXPECT_EQ(first.m_nParameter, 105);
  EXPECT_EQ(first.m_nType, '1');
  EXPECT_EQ(first.m_dwReserved, 7u);
  EXPECT_EQ(first.m_nAttr1, 1) << "the designer's carried values are not read";
  EXPECT_EQ(first.m_rcField, CRect(10, 100, 50, 40)) << "only lines are normalised";

  // By usage: 5, 1, 5 come out as 1, the second 5, the first 5; the
  // replaced label goes.
  AddToBucket(bucket, &format, false);
  const CLabel& byUsage = *bucket.at(12);
  ASSERT_EQ(byUsage.m_Fields.size(), 3u);
  EXPECT_EQ(byUsage.m_Fields[0].m_nUsage, 1);
  EXPECT_EQ(byUsage.m_Fields[1].m_rcField.left, 20);
  EXPECT_EQ(byUsage.m_Fields[2].m_rcField.left, 10);

  // A line's top and bottom are ordered; a format without objects has no fields.
  CLabelFormat lines;
  lines.m_nNumber = 3;
  lines.m_objects.push_back(Object(kUsageLine, {10, 100, 50, 40}));
  lines.m_objects.push_back(Object(kUsageBox, {10, 100, 50, 40}));
  AddToBucket(bucket, &lines, true);
  EXPECT_EQ(bucket.at(3)->m_Fields[0].m_rcField, CRect(10, 40, 50, 100));
  EXPECT_EQ(bucket.at(3)->m_Fields[1].m_rcField, CRect(10, 100, 50, 40));
  CLabelFormat none;
  none.m_nNumber = 4;
  AddToBucket(bucket, &none, false);
  EXPECT_TRUE(bucket.at(4)->m_Fields.empty());

  RemoveBucketObjects(bucket);
  EXPECT_EQ(bucket.size(), 3u);
  for (const auto& entry : bucket)
    EXPECT_FALSE(entry.second);
  RemoveBucketObjects(bucket);
  FormatBucket empty;
  RemoveBucketObjects(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(FormatBucketTest, RepairsBeforeTheFamilyCopiesTheBucket)
{
  auto label = std::make_unique<CLabel>();
  label->SetLabelRect(597, 800);
  const auto field = [](BYTE usage, BYTE font, CRect rect) {
    CField f;
    f.m_nUsage = usage;
    f.m_nFont = font;
    f.m_rcField = rect;
    return f;
  };
  // A blank entry between fields, as a generation without text4 leaves one.
  label->m_Fields = {field(kUsageBarcode, 'D', {10, 10, 300, 200}), field(kUsageBox, 200, {10, 10, 300, 200}),
                     field(kUsageLine, 0, {10, 10, 300, 10}),       field(kUsageBox, 'D', {10, 10, 300, 200}),
                     CField(),
                     field(1, 'D', {10, 10, 15, 200}),              field(1, 'D', {700, 900, 800, 950}),
                     field(1, 'D', {500, 10, 700, 200})};
  FormatBucket bucket;
  bucket[1] = std::move(label);
  bucket[2] = nullptr;
  AdjustForLabelErrors(&bucket);
  const std::vector<CField>& fields = bucket.at(1)->m_Fields;
  ASSERT_EQ(fields.size(), 6u) << "a field 5 units wide and one outside the label go";
  EXPECT_EQ(fields[0].m_nFont, 'D') << "a barcode's font prints nothing and is kept";
  EXPECT_EQ(fields[1].m_nFont, 2);
  EXPECT_EQ(fields[2].m_nFont, 2);
  EXPECT_EQ(fields[3].m_nFont, 'D');
  EXPECT_EQ(fields[4].m_nUsage, 0) << "the blank entry keeps its place";
  EXPECT_EQ(fields[5].m_rcField.right, 597) << "clipped into the label";
  AdjustForLabelErrors(nullptr);
}

} // namespace
