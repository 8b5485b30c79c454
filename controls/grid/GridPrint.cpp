// Printing of the grid: layout in OnBeginPrinting, one OnPrint per page.
#include "controls/grid/GridCtrl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

// Prints the grid in two stages: a layout pass fixes font, logical page size and page count, then
// each page draws header, column headings, its rows and footer. OnBeginPrinting must run first,
// since OnPrint and its helpers read the font, character sizes and body height it leaves in
// members. OnPrint asks FirstRowOfPage where its rows start, so no row position is carried between
// pages. A failed newPage ends the loop, yet OnEndPrinting and dc.end() still run.
bool CGridCtrl::Print(QPrinter& printer)
{
  QPainter dc;
  if (!dc.begin(&printer))
    return false;
  CGridPrintInfo info;
  info.rectDraw = QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  OnBeginPrinting(dc, info);
  bool ok = true;
  for (int page = 1; page <= info.nMaxPage && ok; ++page) {
    if (page > 1)
      ok = printer.newPage();
    info.nCurPage = page;
    if (ok)
      OnPrint(dc, info);
  }
  OnEndPrinting(dc, info);
  return dc.end() && ok;
}

void CGridCtrl::OnBeginPrinting(QPainter& dc, CGridPrintInfo& info)
{
  // A grid of headings only still prints one page: header and headings.
  info.nMaxPage = 1;
  info.nCurPage = 1;
  if (!dc.isActive() || !dc.device())
    return;
  // Sized in the pixels the column widths count, so text and cells keep their proportions.
  m_PrinterFont = QFont(QStringLiteral("Tahoma"));
  m_PrinterFont.setPixelSize(12);
  const QFontMetrics metrics(m_PrinterFont);
  const QString sample = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ");
  m_nPrintCharWidth = std::max(1, metrics.horizontalAdvance(sample) / 52);
  m_nPrintCharHeight = metrics.height();
  m_PrintDevicePage = QSize(dc.device()->width(), dc.device()->height());
  // Leaves four character widths of margin on either side. The height follows the device's aspect
  // ratio, so one scale serves both directions: a width of 1000 on a 4800 by 6800 device gives
  // 1000 * 6800 / 4800 = 1416.
  m_nPageWidth = GetVirtualWidth() + 8 * m_nPrintCharWidth;
  m_nPageHeight = static_cast<int>(static_cast<long long>(m_nPageWidth) * m_PrintDevicePage.height() /
                                   std::max(1, m_PrintDevicePage.width()));
  // Of the six character heights, three go to the header and the gap under it and two to the
  // footer, which leaves one free.
  m_nPrintBodyHeight = m_nPageHeight - 6 * m_nPrintCharHeight - GetFixedRowHeight();
  if (GetFixedRowCount() >= GetRowCount())
    return;
  int pages = 1;
  int used = 0;
  // A row that would overflow opens a new page and counts as its first. With a body of 100 and
  // five rows of 40, the third row brings the sum to 120 and starts page 2, and the fifth starts
  // page 3.
  for (int r = GetFixedRowCount(); r < GetRowCount(); ++r) {
    used += GetRowHeight(r);
    if (used > m_nPrintBodyHeight) {
      ++pages;
      used = GetRowHeight(r);
    }
  }
  info.nMaxPage = pages;
}

// Repeats the page break rule of OnBeginPrinting; the two must change together, or the pages drawn
// no longer match the count. Returns -1 when no row falls on the page, as in a grid of headings
// only.
int CGridCtrl::FirstRowOfPage(int page) const
{
  int current = 1;
  int used = 0;
  for (int r = GetFixedRowCount(); r < GetRowCount(); ++r) {
    used += GetRowHeight(r);
    if (used > m_nPrintBodyHeight) {
      ++current;
      used = GetRowHeight(r);
    }
    if (current == page)
      return r;
  }
  return -1;
}

void CGridCtrl::PrintGridLines(QPainter& dc, const QRect& cell, bool firstRow, bool topLine)
{
  dc.setPen(Qt::black);
  const int lines = GetGridLines();
  if (lines & 1) {
    dc.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    if (topLine)
      dc.drawLine(cell.left(), cell.top(), cell.right(), cell.top());
  }
  if (lines & 2) {
    const int top = firstRow ? cell.top() : cell.top() - 1;
    dc.drawLine(cell.right(), top, cell.right(), cell.bottom());
    if (cell.left() == 0)
      dc.drawLine(0, top, 0, cell.bottom());
  }
}

void CGridCtrl::OnPrint(QPainter& dc, CGridPrintInfo& info)
{
  if (!dc.isActive() || m_nPageWidth <= 0)
    return;
  dc.save();
  dc.setFont(m_PrinterFont);
  const int cw = m_nPrintCharWidth;
  const int ch = m_nPrintCharHeight;
  dc.setViewport(0, 0, m_PrintDevicePage.width(), m_PrintDevicePage.height());
  // The negative origin puts x = 0 four character widths in from the left edge, so the drawing
  // below can count from zero.
  dc.setWindow(-4 * cw, 0, m_nPageWidth, m_nPageHeight);

  info.rectDraw = QRect(0, 0, m_nPageWidth - 8 * cw, 2 * ch);
  PrintHeader(dc, info);
  dc.translate(0, 3 * ch);

  info.rectDraw.setBottom(GetFixedRowHeight() - 1);
  PrintColumnHeadings(dc, info);
  dc.translate(0, GetFixedRowHeight());

  const int first = FirstRowOfPage(info.nCurPage);
  if (first >= 0) {
    int y = 0;
    // A row that ends exactly at the body height still fits, as in the page count.
    for (int r = first; r < GetRowCount() && y + GetRowHeight(r) <= m_nPrintBodyHeight; ++r) {
      int x = 0;
      for (int c = 0; c < GetColumnCount(); ++c) {
        const QRect cell(x, y, GetColumnWidth(c), GetRowHeight(r));
        DrawCell(dc, r, c, cell, false);
        PrintGridLines(dc, cell, r == first, r == 0);
        x += GetColumnWidth(c);
      }
      y += GetRowHeight(r);
    }
  }

  // Drops the translations and the old window together; the new window has y = 0 two character
  // heights above the page's bottom edge, where the footer begins.
  dc.resetTransform();
  dc.setWindow(-4 * cw, 2 * ch - m_nPageHeight, m_nPageWidth, m_nPageHeight);
  info.rectDraw = QRect(0, 0, m_nPageWidth - 8 * cw, 2 * ch);
  PrintFooter(dc, info);
  dc.restore();
}

void CGridCtrl::PrintColumnHeadings(QPainter& dc, CGridPrintInfo&)
{
  dc.save();
  dc.setFont(m_PrinterFont);
  int y = 0;
  for (int r = 0; r < GetFixedRowCount(); ++r) {
    int x = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
      const QRect cell(x, y, GetColumnWidth(c), GetRowHeight(r));
      DrawFixedCell(dc, r, c, cell, false);
      PrintGridLines(dc, cell, r == 0, r == 0);
      x += GetColumnWidth(c);
    }
    y += GetRowHeight(r);
  }
  dc.restore();
}

void CGridCtrl::PrintHeader(QPainter& dc, CGridPrintInfo& info)
{
  dc.save();
  QFont bold = m_PrinterFont;
  bold.setBold(true);
  dc.setFont(bold);
  dc.setPen(Qt::black);
  const std::string& header = GetPrintHeader();
  if (!header.empty())
    dc.drawText(info.rectDraw, Qt::AlignCenter | Qt::TextSingleLine,
                QString::fromLatin1(header.data(), static_cast<qsizetype>(header.size())));
  else
    dc.drawText(info.rectDraw, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                QCoreApplication::applicationName());
  dc.drawLine(info.rectDraw.bottomLeft(), info.rectDraw.bottomRight());
  dc.restore();
}

void CGridCtrl::PrintFooter(QPainter& dc, CGridPrintInfo& info)
{
  dc.save();
  dc.setPen(Qt::black);
  dc.drawLine(info.rectDraw.topLeft(), info.rectDraw.topRight());
  QFont bold = m_PrinterFont;
  bold.setBold(true);
  dc.setFont(bold);
  const QRect rect = info.rectDraw.translated(0, m_nPrintCharHeight / 2);
  dc.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
              QStringLiteral("Page %1 of %2").arg(info.nCurPage).arg(info.nMaxPage));
  dc.drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
              QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd MMM d HH:mm:ss yyyy")));
  dc.restore();
}

// Replaces the header text once the pages are drawn, so a header set before Print serves that run
// only.
void CGridCtrl::OnEndPrinting(QPainter&, CGridPrintInfo&)
{
  m_PrinterFont = QFont();
  SetPrintHeader("");
}
