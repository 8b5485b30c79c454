// The printed PLU list laid out without a printer: how many pages the rows
// take, which rows each page holds, where the table's columns stand, and the
// texts of the header, the footer and each row. The list page's print steps
// (PLUListReport.h) draw what these give.
#pragma once
#include "platform/types/WinTypes.h"

#include <QRect>

#include <array>
#include <cstddef>
#include <string>

class CProductDoc;

namespace plulistprint {

// The print font's measures on the device, in device units.
struct Metrics {
  int charWidth = 0;    // w: the digit "8"
  int charHeight = 0;   // h
  int lineHeight = 0;   // h + h/10
  int usableHeight = 0; // the page less four lines (header, heading, footer)
};
Metrics MakeMetrics(int charWidth, int charHeight, int pageHeight);

// Each row adds a line; the row that overflows the usable height opens the
// next page. An empty list still prints one page.
int PageCount(std::size_t rows, const Metrics& metrics);

// The rows of page (counted from 1): [first, end).
struct RowRange {
  std::size_t first = 0;
  std::size_t end = 0;
};
RowRange PageRows(int page, std::size_t rows, const Metrics& metrics);

// Columns of the printed table, left to right.
enum Column { kDepartment, kPluNumber, kDescription, kPrice, kColumnCount };

// The table across the drawing rectangle: 6w in from either side, the
// description taking what the other three columns leave.
struct Table {
  std::array<int, kColumnCount + 1> edges{}; // each column's left edge, then the table's right edge
  int headingTop = 0;
  int headingBottom = 0; // three lines below the top; the rows follow
  int lineHeight = 0;

  QRect Heading() const { return QRect(edges.front(), headingTop, edges.back() - edges.front(), lineHeight); }
  QRect HeadingCell(int column) const;
  // The cell of column in the line-th row of a page (from 0).
  QRect Cell(int column, int line) const;
};
Table LayoutTable(const QRect& draw, const Metrics& metrics);

// "<title> - <date>", then ", [<file>]" with the file's name without folder
// when the document has a file.
std::string HeaderText(const std::string& title, const std::string& date, const std::string& filePath);
std::string FooterText(int page, int pages);

// A printed row: the values of the record the document's map holds under key.
struct RowTexts {
  std::string department;
  std::string pluNumber;
  std::u16string description;
  std::string price;
};
// Longest description a row prints.
inline constexpr int kMaxDescription = 2010;
// A key without a record prints an empty row.
RowTexts RowOf(const CProductDoc& document, ULONGLONG key);
// Arabic editing aligns the description right.
bool DescriptionRight(const CProductDoc& document);

} // namespace plulistprint
