#include "app/editors/product/PLUListPrint.h"

#include "app/editors/product/PLUListRows.h"
#include "app/editors/product/ProductDoc.h"

#include <algorithm>
#include <cstdio>

namespace plulistprint {

namespace {

// Column widths in digits "8"; the description's is what is left.
constexpr int kTableInset = 6;
constexpr std::array<int, kColumnCount> kColumnDigits = {5, 14, 0, 14};
// The heading row ends this many lines below the top of the page.
constexpr int kHeadingLines = 3;
// Header, heading and footer lines, and the gap before the footer.
constexpr int kReservedLines = 4;
constexpr int kArabic = 2;

// Rows a page holds; the rule would start every row on a page of its own
// when not even one line fits, so a page holds one at least.
std::size_t RowsPerPage(const Metrics& metrics)
{
  if (metrics.lineHeight <= 0 || metrics.usableHeight < metrics.lineHeight)
    return 1;
  return static_cast<std::size_t>(metrics.usableHeight / metrics.lineHeight);
}

} // namespace

Metrics MakeMetrics(int charWidth, int charHeight, int pageHeight)
{
  Metrics metrics;
  metrics.charWidth = charWidth;
  metrics.charHeight = charHeight;
  metrics.lineHeight = charHeight + charHeight / 10;
  metrics.usableHeight = pageHeight - kReservedLines * metrics.lineHeight;
  return metrics;
}

int PageCount(std::size_t rows, const Metrics& metrics)
{
  const std::size_t perPage = RowsPerPage(metrics);
  return static_cast<int>(std::max<std::size_t>(1, (rows + perPage - 1) / perPage));
}

RowRange PageRows(int page, std::size_t rows, const Metrics& metrics)
{
  const std::size_t perPage = RowsPerPage(metrics);
  const std::size_t index = page > 0 ? static_cast<std::size_t>(page - 1) : 0;
  RowRange range;
  range.first = std::min(rows, index * perPage);
  range.end = std::min(rows, range.first + perPage);
  return range;
}

QRect Table::HeadingCell(int column) const
{
  return QRect(edges[static_cast<std::size_t>(column)], headingTop,
               edges[static_cast<std::size_t>(column) + 1] - edges[static_cast<std::size_t>(column)], lineHeight);
}

QRect Table::Cell(int column, int line) const
{
  return HeadingCell(column).translated(0, (line + 1) * lineHeight);
}

Table LayoutTable(const QRect& draw, const Metrics& metrics)
{
  const int w = metrics.charWidth;
  Table table;
  table.lineHeight = metrics.lineHeight;
  table.headingBottom = draw.top() + kHeadingLines * metrics.lineHeight;
  table.headingTop = table.headingBottom - metrics.lineHeight;
  const int left = draw.left() + kTableInset * w;
  const int right = draw.left() + draw.width() - kTableInset * w;
  int fixed = 0;
  for (int digits : kColumnDigits)
    fixed += digits * w;
  table.edges[0] = left;
  for (std::size_t column = 0; column < kColumnDigits.size(); ++column) {
    const int width = kColumnDigits[column] > 0 ? kColumnDigits[column] * w : right - left - fixed;
    table.edges[column + 1] = table.edges[column] + width;
  }
  return table;
}

std::string HeaderText(const std::string& title, const std::string& date, const std::string& filePath)
{
  std::string text = title + " - " + date;
  if (!filePath.empty()) {
    // Files named on either system: the name after the last separator.
    const std::size_t slash = filePath.find_last_of("/\\");
    text += ", [" + (slash == std::string::npos ? filePath : filePath.substr(slash + 1)) + "]";
  }
  return text;
}

std::string FooterText(int page, int pages)
{
  char text[64];
  std::snprintf(text, sizeof text, "Page %d of %d", page, pages);
  return text;
}

RowTexts RowOf(const CProductDoc& document, ULONGLONG key)
{
  RowTexts row;
  const CPLUItem* record = document.GetRecord(key);
  if (!record)
    return row;
  char department[16];
  std::snprintf(department, sizeof department, "%3d", record->GetDeptNumber());
  row.department = department;
  row.pluNumber = plulist::FormatPluNumber(*record);
  row.description = plulist::Description(record, document, kMaxDescription);
  row.price = plulist::FormatPrice(*record, document);
  return row;
}

bool DescriptionRight(const CProductDoc& document)
{
  return document.m_nDefaultLanguage == kArabic;
}

} // namespace plulistprint
