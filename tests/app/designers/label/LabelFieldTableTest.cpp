// The printed field table of a label format: the page rule, the reference
// texts, the cells of a row, the header and footer.
#include "app/designers/label/LabelFieldTable.h"
#include "convert/label/LabelDesignerFormat.h"

#include <gtest/gtest.h>

namespace labelfieldtabletest {
namespace {

TEST(LabelFieldTable, TheLabelSharesTheTablesPageOnlyWhenThePageIsTallerThanBoth)
{
  struct Case {
    int pageHeight, formatHeight, objects, pages;
  };
  const Case cases[] = {
    {2700, 1500, 10, 1},               // 1500 + 14 x 32 = 1948
    {1948, 1500, 10, 2},               // exactly the height: two pages
    {1949, 1500, 10, 1},
    {2700, 1500, 0, 1},                // no fields: header, empty table, label
    {2700, 1500, 26, 1},               // 1500 + 30 x 32 = 2460
    {2460, 1500, 26, 2},
    {2700, 2600, 0, 2},                // 2600 + 128 = 2728
  };
  for (const Case& c : cases)
    EXPECT_EQ(labelfieldtable::PageCount(c.pageHeight, c.formatHeight, c.objects), c.pages)
      << c.pageHeight << " " << c.formatHeight << " " << c.objects;
  EXPECT_EQ(labelfieldtable::LabelTopOnPage(true, 1500, 10), 10 * 32 + 128);
  EXPECT_EQ(labelfieldtable::LabelTopOnPage(false, 1500, 10), 500);
}

CField Make(BYTE usage, BYTE parameter)
{
  CField field;
  field.m_nUsage = usage;
  field.m_nParameter = parameter;
  return field;
}

TEST(LabelFieldTable, ReferenceTextsNameTheOptionOrLogoAParameterStandsFor)
{
  struct Case {
    BYTE usage, parameter;
    const char* text;
  };
  const Case cases[] = {
    {1, 0, "Reference = 0"},
    {11, 42, "Reference = 42"},
    {7, 0, "Default"},
    {22, 1, "Back-calculated, 1 decimal"},
    {29, 8, "Alternative currency"},
    {7, 9, "Reference = 9"}, // past the options
    {8, 1, "Net weight/items"},
    {8, 2, "Reference = 2"},
    {kUsageBarcode, 0, "PLU defined"},
    {kUsageBarcode, 3, "Reference = 3"},
    {kUsageLogo, 251, "Traceability scheme"},
    {kUsageLogo, 252, "Supplementary nutrition"},
    {kUsageLogo, 253, "Main nutrition"},
    {kUsageLogo, 254, "Safe handling"},
    {kUsageLogo, 255, "PLU defined"},
    {kUsageLogo, 7, "Reference = 7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(labelfieldtable::ReferenceText(Make(c.usage, c.parameter)), c.text)
      << int(c.usage) << " " << int(c.parameter);
}

TEST(LabelFieldTable, ARowGivesCornersAndSizeInMillimetres)
{
  CDrawObj text;
  text.m_position = CRect(100, 250, 400, 305); // left, lower, right, upper
  text.m_field = Make(1, 5);
  text.m_field.m_nFont = 'D';
  text.m_field.m_nRotation = 1;
  CDrawObj line;
  line.m_position = CRect(5, 300, 400, 298); // drawn downward
  line.m_field = Make(kUsageLine, 0);
  line.m_field.m_nFont = 3; // its width
  CDrawObj barcode;
  barcode.m_position = CRect(20, 100, 300, 200);
  barcode.m_field = Make(kUsageBarcode, 0);
  barcode.m_field.m_nFont = 0;
  barcode.m_field.m_nRotation = 2;
  using Cells = std::array<std::string, labelfieldtable::kColumnCount>;
  EXPECT_EQ(labelfieldtable::RowCells(0, text), (Cells{"   0", "Text 1", " 10.0", " 30.5", " 40.0", " 25.0", "D",
                                                      "Reference = 5", "  90\xC2\xB0", " 30.0", "  5.5", ""}));
  EXPECT_EQ(labelfieldtable::RowCells(1, line), (Cells{"   1", "Line", "  0.5", " 30.0", " 40.0", " 29.8", "-",
                                                      "Reference = 0", "   0\xC2\xB0", "  3", "-", ""}));
  EXPECT_EQ(labelfieldtable::RowCells(12, barcode),
            (Cells{"  12", "Barcode", "  2.0", " 20.0", " 30.0", " 10.0", "-", "PLU defined", " 180\xC2\xB0",
                   " 28.0", " 10.0", ""}));
}

TEST(LabelFieldTable, HeaderNamesTheFormatAndItsFileAndFooterCountsPages)
{
  EXPECT_EQ(labelfieldtable::HeaderText("Deli", 7, 1, "12/14/26 10:30:00", ""),
            "Deli        Format 7 - 90\xC2\xB0        12/14/26 10:30:00");
  EXPECT_EQ(labelfieldtable::HeaderText("Deli", 7, 0, "12/14/26 10:30:00", "labels.fmt"),
            "Deli        Format 7 - 0\xC2\xB0        12/14/26 10:30:00, [labels.fmt]");
  EXPECT_EQ(labelfieldtable::FooterText(2, 2), "Page 2 of 2");
}

} // namespace
} // namespace labelfieldtabletest
