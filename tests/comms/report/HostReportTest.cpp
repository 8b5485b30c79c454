// The transfer report: its model driven without a window (caption, columns,
// rows), and the dialog shown offscreen over a small result map.
#include "comms/report/HostReport.h"
#include "comms/report/HostReportList.h"
#include "comms/report/HostReportModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kTitles = {"Command", "Description", "Status", "Reason"};

std::vector<std::string> Titles()
{
  std::vector<std::string> titles;
  for (int column = 0; column < CHostReportModel::kColumnCount; ++column)
    titles.push_back(CHostReportModel::GetColumnTitle(column));
  return titles;
}

TEST(HostReportModel, CaptionWithAndWithoutName)
{
  EXPECT_EQ(CHostReportModel().GetCaption(), "Data Transfer Report");
  EXPECT_EQ(CHostReportModel("Deli 2").GetCaption(), "Data Transfer Report - Deli 2");
}

TEST(HostReportModel, EmptyOrMissingMapGivesTitlesAndNoRows)
{
  CHostReportModel model("x");
  EXPECT_TRUE(model.GetRows().empty());
  const CommsErrorMap empty;
  model.SetResultMap(&empty);
  EXPECT_TRUE(model.GetRows().empty());
  EXPECT_EQ(Titles(), kTitles);
  EXPECT_EQ(CHostReportModel::GetColumnTitle(-1), "");
  EXPECT_EQ(CHostReportModel::GetColumnTitle(CHostReportModel::kColumnCount), "");
}

TEST(HostReportModel, OneRowPerEntryInMapOrder)
{
  // Inserted out of order: the map's order (table id) counts.
  CommsErrorMap results;
  results[37] = {37, -1143};
  results[13] = {13, -1200};
  results[200] = {200, -1148};  // beyond the command table: no name
  CHostReportModel model;
  model.SetResultMap(&results);
  const std::vector<CHostReportModel::Row> expected = {
    {"      13", "PLU RECORD", "   -1200", "The scale's PLU memory is full."},
    {"      37", "LABEL LOGO", "   -1143", "There is no room for the logo on the scale."},
    {"     200", "", "   -1148", "Internal error."},
  };
  EXPECT_EQ(model.GetRows(), expected);
  // "%8d" is a minimum width: longer numbers are not cut.
  EXPECT_EQ(CHostReportModel::MakeRow({-123456789, -1146})[0], "-123456789");
}

TEST(HostReportModel, ColumnWidthsInDigitWidths)
{
  struct Case {
    int digit, client, scrollBar;
    std::array<int, 4> widths;
  };
  const Case cases[] = {
    {7, 600, 17, {56, 600 - 17 - 37 * 7, 49, 154}},
    {10, 387, 17, {80, 0, 70, 220}},   // exactly no room left for the description
    {10, 300, 17, {80, 0, 70, 220}},   // a narrow list: never a negative width
  };
  for (const Case& c : cases)
    EXPECT_EQ(CHostReportModel::ColumnWidths(c.digit, c.client, c.scrollBar), c.widths) << c.client;
}

class HostReportDialog : public ::testing::Test {
protected:
  static CListCtrlEx* List(const QDialog& dialog)
  {
    return dialog.findChild<CListCtrlEx*>(CHostReport::ControlName(CHostReport::IDC_REPORT_LIST));
  }
  static std::string Cell(CListCtrlEx* list, int row, int column)
  {
    return QString::fromStdU16String(list->GetItemText(row, column)).toStdString();
  }
};

TEST_F(HostReportDialog, ShowsTheMapWithTheLookOfTheReport)
{
  CommsErrorMap results;
  results[29] = {29, -1151};
  results[13] = {13, -1201};
  CHostReport dialog("Deli 2");
  dialog.SetResultMap(&results);
  CListCtrlEx* list = List(dialog);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetColumnCount(), 0);  // filled when shown

  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Data Transfer Report - Deli 2"));
  ASSERT_EQ(list->GetColumnCount(), 4);
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString().toStdString(), kTitles[column]);
    EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
  }
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(Cell(list, 0, 0), "      13");
  EXPECT_EQ(Cell(list, 0, 1), "PLU RECORD");
  EXPECT_EQ(Cell(list, 0, 2), "   -1201");
  EXPECT_EQ(Cell(list, 0, 3), "The scale's PLU memory is full.");
  EXPECT_EQ(Cell(list, 1, 1), "LABEL FORMATS");
  EXPECT_EQ(Cell(list, 1, 3), "There is no space left on the scale.");

  // Tahoma 9 pt is asked for (the family stays the one asked for even where
  // it is not installed); widths count in the width of "8" in that font.
  EXPECT_EQ(list->font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(list->font().pointSize(), 9);
  EXPECT_EQ(list->GetHeaderCtrl()->font().family(), dialog.font().family());
  EXPECT_EQ(list->GetHeaderCtrl()->font().pointSizeF(), dialog.font().pointSizeF());
  const int digit = QFontMetrics(list->font()).horizontalAdvance(QLatin1Char('8'));
  EXPECT_EQ(list->GetColumnWidth(0), 8 * digit);
  EXPECT_EQ(list->GetColumnWidth(2), 7 * digit);
  EXPECT_EQ(list->GetColumnWidth(3), 22 * digit);
  const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  EXPECT_EQ(list->GetColumnWidth(1), std::max(0, list->contentsRect().width() - scrollBar - 37 * digit));
  EXPECT_GT(list->GetColumnWidth(1), 0);  // the template leaves room for it
  auto* reportList = dynamic_cast<CHostReportList*>(list);
  ASSERT_NE(reportList, nullptr);
  EXPECT_TRUE(reportList->HasGridLines());
  EXPECT_EQ(list->GetDlgCtrlID(), CHostReport::IDC_REPORT_LIST);

  // Showing again adds nothing.
  dialog.hide();
  dialog.show();
  EXPECT_EQ(list->GetColumnCount(), 4);
  EXPECT_EQ(list->GetItemCount(), 2);
  // The list is drawn (grid lines included) without trouble.
  EXPECT_FALSE(list->viewport()->grab().isNull());

  auto* ok = dialog.findChild<QPushButton*>(CHostReport::ControlName(CHostReport::IDOK));
  ASSERT_NE(ok, nullptr);
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(HostReportDialog, WithoutANameOrAMapTheCaptionIsPlainAndTheListEmpty)
{
  CHostReport dialog(nullptr);
  EXPECT_EQ(dialog.OnInitDialog(), TRUE);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Data Transfer Report"));
  CListCtrlEx* list = List(dialog);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetColumnCount(), 4);
  EXPECT_EQ(list->GetItemCount(), 0);
}

} // namespace
