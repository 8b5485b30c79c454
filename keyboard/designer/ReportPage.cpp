#include "keyboard/designer/ReportPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

int DeviceDpi(const QPainter* dc)
{
  const QPaintDevice* device = dc ? dc->device() : nullptr;
  return device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
}

} // namespace

// ---- CPrintRegion ---------------------------------------------------------------------

CPrintRegion::CPrintRegion(CPage* page, int top, int left, int bottom, int right, UINT flags)
    : m_page(page), m_top(top), m_left(left), m_bottom(bottom), m_right(right), m_flags(flags)
{
}

void CPrintRegion::DrawBorder()
{
  QPainter* dc = m_page->Dc();
  if (!dc)
    return;
  dc->save();
  dc->setPen(QPen(Qt::black, std::max(1.0, m_page->Scale())));
  dc->setBrush(Qt::NoBrush);
  dc->drawRect(m_page->ToDevice(QRect(QPoint(m_left, m_top), QPoint(m_right, m_bottom))));
  dc->restore();
}

void CPrintRegion::DrawTitle(const QString& title, int size, UINT flags, int lineWidth)
{
  QPainter* dc = m_page->Dc();
  if (!dc || title.isEmpty())
    return;
  const int height = m_page->LineHeight(size);
  QFont font(m_page->GetFont());
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * DeviceDpi(dc) / 72.0))));
  font.setBold((flags & TEXT_BOLD) != 0);
  const int textWidth =
      static_cast<int>(std::ceil(QFontMetricsF(font, dc->device()).horizontalAdvance(title) / m_page->Scale()));
  const int width = std::min(m_right - m_left, textWidth + height);
  const int left = (flags & TEXT_CENTER) ? m_left + (m_right - m_left - width) / 2 : m_left + height / 2;
  const QRect box(left, m_top - height / 2, width, height);
  if (flags & TEXT_BOXED) {
    dc->save();
    dc->setPen(QPen(Qt::black, std::max(1.0, lineWidth * m_page->Scale())));
    dc->setBrush(Qt::white);
    dc->drawRect(m_page->ToDevice(box));
    dc->restore();
  }
  m_page->DrawText(box, (flags & ~(TEXT_LEFT | TEXT_RIGHT)) | TEXT_CENTER, size, title);
}

// ---- CPage ------------------------------------------------------------------------------

CPage::CPage(const QRect& drawRect, QPainter* dc, int /*mapMode*/)
    : m_draw(drawRect), m_dc(dc),
      m_scale(drawRect.width() > 0 ? static_cast<double>(drawRect.width()) / kReportPageWidth : 1.0),
      m_rightMargin(kReportPageWidth),
      m_bottomMargin(static_cast<int>(drawRect.height() / m_scale))
{
}

CPage::~CPage() = default;

int CPage::SetRightMargin(int margin)
{
  const int previous = m_rightMargin;
  if (margin != 0)
    m_rightMargin = margin;
  return previous;
}

int CPage::SetBottomMargin(int margin)
{
  const int previous = m_bottomMargin;
  if (margin != 0)
    m_bottomMargin = margin;
  return previous;
}

CPrintRegion* CPage::CreateRegion(int top, int left, int bottom, int right, UINT flags)
{
  m_regions.push_back(std::make_unique<CPrintRegion>(this, top, left, bottom, right, flags));
  return m_regions.back().get();
}

QRect CPage::ToDevice(const QRect& units) const
{
  const auto x = [this](int v) { return m_draw.left() + static_cast<int>(std::lround(v * m_scale)); };
  const auto y = [this](int v) { return m_draw.top() + static_cast<int>(std::lround(v * m_scale)); };
  return QRect(QPoint(x(units.left()), y(units.top())), QPoint(x(units.left() + units.width()) - 1,
                                                               y(units.top() + units.height()) - 1));
}

int CPage::LineHeight(int size) const
{
  // A point is 1/72 inch; the line gets a fifth more for its leading.
  const double pixels = size * DeviceDpi(m_dc) / 72.0 * 1.2;
  return std::max(1, static_cast<int>(std::ceil(pixels / m_scale)));
}

void CPage::DrawText(const QRect& box, UINT flags, int size, const QString& text, int room)
{
  if (!m_dc)
    return;
  QFont font(m_face);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * DeviceDpi(m_dc) / 72.0))));
  font.setBold((flags & TEXT_BOLD) != 0);
  Qt::Alignment align = Qt::AlignVCenter;
  if (flags & TEXT_CENTER)
    align |= Qt::AlignHCenter;
  else if (flags & TEXT_RIGHT)
    align |= Qt::AlignRight;
  else
    align |= Qt::AlignLeft;
  const QRect device = ToDevice(box);
  QString shown = text;
  if ((flags & TEXT_ELIDE) && room > 0)
    shown = QFontMetricsF(font, m_dc->device())
                .elidedText(text, Qt::ElideRight, room * m_scale);
  m_dc->save();
  m_dc->setFont(font);
  m_dc->setPen(Qt::black);
  m_dc->drawText(device, static_cast<int>(align) | Qt::TextSingleLine | Qt::TextDontClip, shown);
  m_dc->restore();
}

int CPage::Print(int row, int column, UINT flags, int size, const QString& text)
{
  const int height = LineHeight(size);
  DrawText(QRect(column, row, std::max(1, m_rightMargin - column), height), flags, size, text);
  return row + height;
}

int CPage::Print(CPrintRegion* region, int row, int column, UINT flags, int size, const QString& text)
{
  if (!region)
    return Print(row, column, flags, size, text);
  const int height = LineHeight(size);
  const int left = region->Left() + column;
  const int width = std::max(1, region->Right() - left - 2);
  DrawText(QRect(left, region->Top() + row, width, height), flags, size, text, width);
  return row + height;
}

void CPage::Table(TABLEHEADER* table)
{
  if (!table || !m_dc || table->NumColumns <= 0)
    return;
  const int titleHeight = LineHeight(table->TitleSize) + 4;
  table->RowHeight = LineHeight(table->TitleSize) + 2;
  table->FirstRowTop = table->StartRow + titleHeight;
  const int bottom = table->FirstRowTop + table->NumRows * table->RowHeight;
  const int left = table->StartCol;
  const int right = table->EndCol;

  m_dc->save();
  if (table->HeaderFill > 0) {
    const int grey = 255 - 32 * std::min(table->HeaderFill, 4);
    m_dc->fillRect(ToDevice(QRect(left, table->StartRow, right - left, titleHeight)), QColor(grey, grey, grey));
  }
  m_dc->setBrush(Qt::NoBrush);
  m_dc->setPen(QPen(Qt::black, std::max(1.0, m_scale / 2)));
  for (int r = 0; r <= table->NumRows; ++r) {
    const QRect line = ToDevice(QRect(left, table->FirstRowTop + r * table->RowHeight, right - left, 1));
    m_dc->drawLine(line.left(), line.top(), line.right(), line.top());
  }
  int x = left;
  for (int c = 0; c < table->NumColumns; ++c) {
    const int width = c < static_cast<int>(table->ColumnWidths.size()) ? table->ColumnWidths[c] : 0;
    if (c > 0) {
      const QRect line = ToDevice(QRect(x, table->StartRow, 1, bottom - table->StartRow));
      m_dc->drawLine(line.left(), line.top(), line.left(), line.bottom());
    }
    const QString title = c < static_cast<int>(table->ColumnTitles.size()) ? table->ColumnTitles[c] : QString();
    DrawText(QRect(x + 3, table->StartRow, std::max(1, width - 6), titleHeight), TEXT_BOLD | TEXT_CENTER,
             table->TitleSize, title);
    x += width;
  }
  m_dc->setPen(QPen(Qt::black, std::max(1.0, table->LineSize * m_scale)));
  m_dc->drawRect(ToDevice(QRect(left, table->StartRow, right - left, bottom - table->StartRow)));
  m_dc->restore();
}

int CPage::Print(TABLEHEADER* table, int row, int column, int size, UINT flags, const QString& text)
{
  if (!table || table->RowHeight <= 0 || row < 0 || row >= table->NumRows || column < 0 ||
      column >= table->NumColumns || column >= static_cast<int>(table->ColumnWidths.size()))
    return row;
  int x = table->StartCol;
  for (int c = 0; c < column; ++c)
    x += table->ColumnWidths[c];
  const int width = std::max(1, table->ColumnWidths[column] - 6);
  const UINT own = column < static_cast<int>(table->ColumnFlags.size()) ? table->ColumnFlags[column] : 0;
  DrawText(QRect(x + 3, table->FirstRowTop + row * table->RowHeight, width, table->RowHeight), flags | own, size,
           text);
  return row + 1;
}
