/*
 * Prints the product list page by page through a QPainter. BeginPrinting measures the font on the
 * printer and stores metrics, resolution, page count and date; Print then draws header, table and
 * footer of the page that info names, and PrepareDC ends the run once the current page passes the
 * count. The drawing steps only read what BeginPrinting stored, so it has to run before them.
 * EndPrinting drops the font, and without a font Print draws nothing.
 */
#include "app/editors/product/PLUListReport.h"

#include "app/editors/product/ProductDoc.h"
#include "controls/print/PrintInfo.h"
#include "core/app/AppCore.h"
#include "core/print/PrintValueFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include <algorithm>
#include <vector>

// Named, so that the unity build keeps these apart from other files' helpers.
namespace plulistreport {
namespace {

// Pens and text insets are given in units of a 300 dpi printer; finer devices
// (a PDF prints at 1200) get them in proportion, or the heading's frame would
// look no heavier than a row's lines and the texts would touch their borders.
constexpr int kUnitDpi = 300;
// In 1/300 inch; on a 1200 dpi device the three become 24, 8 and 48 device units.
constexpr int kHeadingPen = 6;
constexpr int kRowPen = 2;
constexpr int kTextInset = 12;
constexpr int kBold = 700;

// The three arguments GetLangString takes for one heading text.
struct Title {
  int category;
  const char* key;
  UINT textId;
};
// Heading titles of the four columns.
constexpr Title kHeadings[plulistprint::kColumnCount] = {
  {24, "dept", 7214}, {4, "pluNumber", 7220}, {24, "shortDescription", 7228}, {24, "price", 7204}};

QString FromStd(const std::string& text)
{
  return QString::fromStdString(text);
}

} // namespace
} // namespace plulistreport

std::string CPLUListReport::DateText()
{
  return ReportTimeStamp();
}

// The count passed on is that of the last BeginPrinting, or -1 when none has run.
void CPLUListReport::PreparePrinting(CPrintInfo* info)
{
  if (!info)
    return;
  info->SetMinPage(1);
  info->OfferPreviewPages(m_pageCount);
}

// Without a document, info or printer nothing is touched, so the values of an earlier run stay.
void CPLUListReport::BeginPrinting(const CProductDoc* document, CPrintInfo* info, const std::string& date)
{
  if (!document || !info || !info->m_pPrinter)
    return;
  QPrinter* printer = info->m_pPrinter;
  if (!m_font)
    m_font.emplace(QStringLiteral("Tahoma"), 12);
  // Measured against the printer, not the screen, so the character sizes are in the same device
  // units as printer->height().
  const QFontMetrics metrics(*m_font, printer);
  m_metrics = plulistprint::MakeMetrics(metrics.horizontalAdvance(QLatin1Char('8')), metrics.height(), printer->height());
  m_resolution = printer->resolution();
  // DrawTable splits the rows again with PageRows from the same metrics, so the row list has to
  // stay the same until the last page is drawn, or the pages no longer match this count.
  m_pageCount = plulistprint::PageCount(document->GetListRows().size(), m_metrics);
  // Every run knows its pages, so the footers count them and a print
  // without a preview before it does not stop after the first page.
  info->SetMaxPage(static_cast<UINT>(m_pageCount));
  // Pages count from 1, as PageRows expects.
  info->m_nCurPage = 1;
  m_date = date;
}

void CPLUListReport::PrepareDC(CPrintInfo* info) const
{
  // With three pages, page 3 still prints and page 4 ends the run. The unknown count is tested
  // apart because -1 cast to UINT is a huge number, not a page count.
  if (info && m_pageCount != kUnknownPages && info->m_nCurPage > static_cast<UINT>(m_pageCount))
    info->m_bContinuePrinting = false;
}

void CPLUListReport::Print(const CProductDoc* document, QPainter* dc, CPrintInfo* info) const
{
  if (!document || !dc || !info || !m_font)
    return;
  // Font, pen, brush and background mode change below; save and restore give the caller its
  // painter back as it was.
  dc->save();
  dc->setFont(*m_font);
  dc->setBackgroundMode(Qt::TransparentMode);
  DrawHeader(*document, *dc, *info);
  DrawTable(*document, *dc, *info);
  DrawFooter(*dc, *info);
  dc->restore();
}

void CPLUListReport::DrawHeader(const CProductDoc& document, QPainter& dc, const CPrintInfo& info) const
{
  // The weight is set on a copy, because m_font is the font the metrics were measured with; the
  // last line of the method puts it back for the table's texts.
  QFont bold = *m_font;
  bold.setWeight(static_cast<QFont::Weight>(plulistreport::kBold));
  dc.setFont(bold);
  const std::string text =
    plulistprint::HeaderText(GetLangString(24, "pluFileList", 7227), m_date, document.GetFileName());
  dc.drawText(info.m_rectDraw, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, plulistreport::FromStd(text));
  dc.setFont(*m_font);
}

void CPLUListReport::DrawFooter(QPainter& dc, const CPrintInfo& info) const
{
  QFont bold = *m_font;
  bold.setWeight(static_cast<QFont::Weight>(plulistreport::kBold));
  dc.setFont(bold);
  // The total is read from info, where BeginPrinting set it as the last page.
  const std::string text =
    plulistprint::FooterText(static_cast<int>(info.m_nCurPage), static_cast<int>(info.GetMaxPage()));
  dc.drawText(info.m_rectDraw, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, plulistreport::FromStd(text));
  dc.setFont(*m_font);
}

void CPLUListReport::DrawTable(const CProductDoc& document, QPainter& dc, const CPrintInfo& info) const
{
  // Scales to the device and never gives less than 1: a row pen of 2 is 8 at 1200 dpi, while at 72
  // dpi the integer division gives 0, which for a QPen would mean a cosmetic line.
  const auto units = [this](int value) { return std::max(1, value * m_resolution / plulistreport::kUnitDpi); };
  const plulistprint::Table table = plulistprint::LayoutTable(info.m_rectDraw, m_metrics);

  dc.setPen(QPen(Qt::black, units(plulistreport::kHeadingPen), Qt::SolidLine));
  // Without a brush drawRect strokes the frame and leaves the inside unfilled.
  dc.setBrush(Qt::NoBrush);
  dc.drawRect(table.Heading());
  for (int column = 0; column < plulistprint::kColumnCount; ++column) {
    const QRect cell = table.HeadingCell(column);
    const plulistreport::Title& title = plulistreport::kHeadings[column];
    dc.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine,
                plulistreport::FromStd(GetLangString(title.category, title.key, title.textId)));
    // left() + width() is used instead of QRect::right(), which by Qt's definition is one unit
    // less.
    dc.drawLine(cell.left() + cell.width(), cell.top(), cell.left() + cell.width(), cell.top() + cell.height());
  }

  dc.setPen(QPen(Qt::black, units(plulistreport::kRowPen), Qt::SolidLine));
  const std::vector<ULONGLONG>& rows = document.GetListRows();
  // For an empty list the range should hold no rows, and the page shows only header, heading and
  // footer.
  const plulistprint::RowRange range =
    plulistprint::PageRows(static_cast<int>(info.m_nCurPage), rows.size(), m_metrics);
  const int inset = units(plulistreport::kTextInset);
  const Qt::Alignment descriptionSide = plulistprint::DescriptionRight(document) ? Qt::AlignRight : Qt::AlignLeft;
  for (std::size_t row = range.first; row < range.end; ++row) {
    const int line = static_cast<int>(row - range.first);
    const plulistprint::RowTexts texts = plulistprint::RowOf(document, rows[row]);
    // The texts must stand in the order of plulistprint::Column, as do the titles in kHeadings,
    // since one index picks both the cell and its text.
    const QString cellTexts[plulistprint::kColumnCount] = {
      plulistreport::FromStd(texts.department), plulistreport::FromStd(texts.pluNumber),
      QString::fromUtf16(texts.description.data(), static_cast<qsizetype>(texts.description.size())),
      plulistreport::FromStd(texts.price)};
    for (int column = 0; column < plulistprint::kColumnCount; ++column) {
      const QRect cell = table.Cell(column, line);
      const int left = cell.left();
      const int right = cell.left() + cell.width();
      const int top = cell.top();
      const int bottom = cell.top() + cell.height();
      const Qt::Alignment side = column == plulistprint::kDescription ? descriptionSide : Qt::AlignRight;
      // The inset comes off both sides, so left- and right-aligned texts keep the same distance
      // from their border.
      dc.drawText(QRect(left + inset, top, cell.width() - 2 * inset, cell.height()),
                  side | Qt::AlignVCenter | Qt::TextSingleLine, cellTexts[column]);
      // A cell draws its bottom and right borders and the first column adds the left one, so
      // neighbours share a line instead of drawing it twice.
      dc.drawLine(left, bottom, right, bottom);
      dc.drawLine(right, top, right, bottom);
      if (column == 0)
        dc.drawLine(left, top, left, bottom);
      if (row == 0)
        dc.drawLine(left, top, right, top);
    }
  }
}
