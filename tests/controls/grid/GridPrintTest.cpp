// Printing the grid to PDF and reading the pages' text back.
#include "controls/grid/GridCtrl.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The text of a PDF, pages separated by form feeds.
QStringList PdfPages(const QString& path)
{
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  // The wait returns false when the program could not be started as well as after 20 seconds,
  // hence the hint about the missing package.
  EXPECT_TRUE(tool.waitForFinished(20000)) << "pdftotext (poppler-utils) must be installed";
  QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QChar(u'\f'));
  // pdftotext ends each page with a form feed, so splitting leaves an empty piece after the last
  // one. Kept, it would make the page counts one too high.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
    pages.removeLast();
  return pages;
}

bool PrintToPdf(CGridCtrl& grid, const QString& path)
{
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  return grid.Print(printer);
}

} // namespace

TEST(GridPrint, RowsSpreadOverPagesWithHeadingsOnEach)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // One heading row and 120 data rows, enough at 20 units each to need more than one page.
  CGridCtrl grid(121, 2, 1, 0);
  grid.SetColumnWidth(0, 300);
  grid.SetColumnWidth(1, 300);
  grid.SetItemText(0, 0, "Heading");
  grid.SetItemText(0, 1, "Value");
  for (int r = 1; r < grid.GetRowCount(); ++r) {
    grid.SetRowHeight(r, 20);
    grid.SetItemText(r, 0, "Row" + std::to_string(r));
  }
  grid.SetPrintHeader("Nutrients");
  const QString path = dir.filePath(QStringLiteral("grid.pdf"));
  ASSERT_TRUE(PrintToPdf(grid, path));
  const QStringList pages = PdfPages(path);
  ASSERT_GE(pages.size(), 2);
  for (int p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(pages[p].contains(QStringLiteral("Nutrients"))) << p;
    EXPECT_TRUE(pages[p].contains(QStringLiteral("Heading"))) << p;
    // The printed page number starts at 1 while p starts at 0, and the total must agree with the
    // pages really found in the file.
    EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size()))) << pages[p].toStdString();
  }
  // Every row once, none lost between pages.
  const QString all = pages.join(QChar(u'\n'));
  // The word boundaries keep Row1 from also matching Row10 or Row100. A count of 0 would mean a
  // row lost at a page break, 2 a row repeated.
  for (int r = 1; r < grid.GetRowCount(); ++r)
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\bRow%1\\b").arg(r))), 1) << r;
  // The header text serves one print only.
  EXPECT_EQ(grid.GetPrintHeader(), "");
}

// With no data rows to spread over pages there is still one page for the heading row, numbered 1
// of 1.
TEST(GridPrint, HeadingsOnlyGridPrintsOnePage)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CGridCtrl grid(1, 2, 1, 0);
  grid.SetColumnWidth(0, 300);
  grid.SetColumnWidth(1, 300);
  grid.SetItemText(0, 0, "Only");
  const QString path = dir.filePath(QStringLiteral("heads.pdf"));
  ASSERT_TRUE(PrintToPdf(grid, path));
  const QStringList pages = PdfPages(path);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Only")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Page 1 of 1")));
}
