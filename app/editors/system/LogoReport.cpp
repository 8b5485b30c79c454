/*
 * Prints the logo report: a title, boxed entries with thumbnail and details, and a page footer.
 * BeginPrinting compacts the picture's logos and derives the scale, font, entry height and page
 * count that PrepareDC, Print and DrawEntry then read, so it has to run before a page is drawn.
 * Sizes after the scaling step are logical units, not device dots. In actual-size mode a page
 * holds one logo at its bitmap size with its entry below; otherwise entries fill two columns, row
 * by row.
 */
#include "app/editors/system/LogoReport.h"

#include "controls/print/PrintInfo.h"
#include "core/app/AppCore.h"
#include "core/images/DIBPicture.h"
#include "core/images/Dib.h"
#include "core/images/LogoObject.h"
#include "core/print/PrintValueFormat.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <vector>

// Named, so that the unity build keeps these apart from other files' helpers.
namespace logoreport {
namespace {

// Bold on the numeric weight scale of Qt 6, which Print casts to QFont::Weight.
constexpr int kBold = 700;
constexpr double kFontPoints = 9.0;

QString FromStd(const std::string& text)
{
  return QString::fromStdString(text);
}

std::string Label(const char* key, UINT id)
{
  return GetLangString(11, key, id) + ": ";
}

std::string UsageText(DWORD usage)
{
  // The whole mask is compared, so header and footer together need their own case, and a
  // combination not listed yields an empty text.
  switch (usage) {
  case LOGO_RECEIPT_HEADER: return GetLangString(11, "signOn", 7008);
  case LOGO_RECEIPT_FOOTER: return GetLangString(11, "signOff", 7009);
  case LOGO_RECEIPT_HEADER | LOGO_RECEIPT_FOOTER:
    return GetLangString(11, "signOn", 7008) + "/" + GetLangString(11, "signOff", 7009);
  case LOGO_LARGE_NUTRITION: return GetLangString(11, "largeNutri", 7012);
  case LOGO_SMALL_NUTRITION: return GetLangString(11, "smallNutri", 7011);
  case LOGO_SAFE_HANDLING: return GetLangString(11, "safeHandling", 7025);
  default: return {};
  }
}

// The text lines of a logo's entry.
std::vector<std::string> EntryLines(const CLogoObject& logo)
{
  // At most five lines result, and BeginPrinting reserves height for exactly five; a further line
  // here needs that factor raised too.
  std::vector<std::string> lines;
  lines.push_back(Label("fileName", 7016) + logo.GetFileName());
  if (!logo.IsNutriOrSafe())
    lines.push_back(Label("reference", 7026) + logo.GetReferenceString());
  if (logo.GetUsage() != 0)
    lines.push_back(Label("usage", 7027) + UsageText(logo.GetUsage()));
  lines.push_back(Label("size", 7028) + logo.GetFormattedSize());
  char bytes[48];
  // A logo without a DIB is listed with 0 Bytes.
  const std::size_t size = logo.GetDib() ? logo.GetDib()->GetBlock().size() : 0;
  std::snprintf(bytes, sizeof bytes, "%zu Bytes", size);
  lines.push_back(Label("memoryUsed", 7029) + bytes);
  return lines;
}


} // namespace
} // namespace logoreport

void CLogoReport::PreparePrinting(CPrintInfo* info)
{
  if (!info)
    return;
  info->SetMinPage(1);
  // This runs before BeginPrinting counts the pages, so the number offered is whatever the member
  // holds at that moment.
  info->OfferPreviewPages(m_pageCount);
}

void CLogoReport::BeginPrinting(CDIBPicture& picture, CPrintInfo* info)
{
  if (!info || !info->m_pPrinter)
    return;
  QPrinter* printer = info->m_pPrinter;
  const double deviceDpi = std::max(1, printer->resolution());
  // With actual size a logical unit is one dot of the print head, else one
  // screen pixel, so the thumbnails print as the page shows them.
  m_scale = deviceDpi / (m_bActualSize ? kHeadDpi : kScreenDpi);
  // Dividing the scale out again gives the dpi of the chosen mode, whatever the printer's
  // resolution.
  const double logicalDpi = deviceDpi / m_scale;
  if (!m_font) {
    m_font.emplace(QStringLiteral("Arial"));
    // The size is set in pixels because the painter is scaled later; a point size would follow the
    // device resolution and then be enlarged again. At 96 logical dpi, 9 points give 12.5, cut to
    // 12 pixels.
    m_font->setPixelSize(std::max(1, static_cast<int>(logoreport::kFontPoints * logicalDpi / 72.0 + 0.5)));
  }
  const QFontMetrics metrics(*m_font);
  m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('A')));
  m_lineHeight = std::max(1, metrics.height());
  const QRect area = info->m_rectDraw.isValid() ? info->m_rectDraw : QRect(0, 0, printer->width(), printer->height());
  const int areaHeight = static_cast<int>(area.height() / m_scale);
  // Never lower than its five text lines.
  m_entryHeight = std::max(picture.GetThumbSize().height(), 5 * m_lineHeight) + 2 * m_lineHeight;
  // Four line heights stay free for title and footer. With a line of 15, an entry of 130 and an
  // area of 1000, 940 / 145 gives 6 rows, so 12 logos a page. At least one row is kept, which also
  // keeps the page division below from dividing by zero.
  const int rows = std::max(1, (areaHeight - 4 * m_lineHeight) / (m_entryHeight + m_lineHeight));
  m_logosPerPage = 2 * rows;
  // Must precede the count; Print fetches its logos by compacted index.
  picture.CompactLogos();
  const int logos = picture.GetCompactedSize();
  // Rounds up: at 12 a page, 24 logos take 2 pages and 25 take 3.
  m_pageCount = m_bActualSize ? logos : (logos + m_logosPerPage - 1) / m_logosPerPage;
  // Every run knows its pages, so the footers count them.
  m_pageCount = std::max(1, m_pageCount);
  info->SetMaxPage(static_cast<UINT>(m_pageCount));
  info->m_nCurPage = 1;
  // Taken once per run, so the titles of all its pages show the same time.
  m_time = ReportTimeStamp();
}

void CLogoReport::PrepareDC(QPainter* dc, CPrintInfo* info) const
{
  // Ends the run once the current page passes the last; an unknown count never stops it here.
  if (info && m_pageCount != kUnknownPages && info->m_nCurPage > static_cast<UINT>(m_pageCount))
    info->m_bContinuePrinting = false;
  (void)dc;
}

void CLogoReport::Print(CDIBPicture& picture, const std::string& filePath, QPainter* dc, CPrintInfo* info) const
{
  if (!dc || !info || !m_font)
    return;
  dc->save();
  const QRect device = info->m_rectDraw;
  // Moved before scaling, since the offset is in device units.
  dc->translate(device.topLeft());
  dc->scale(m_scale, m_scale);
  const QRect area(0, 0, static_cast<int>(device.width() / m_scale), static_cast<int>(device.height() / m_scale));
  dc->setBackgroundMode(Qt::TransparentMode);

  QFont bold = *m_font;
  bold.setWeight(static_cast<QFont::Weight>(logoreport::kBold));
  dc->setFont(bold);
  std::string title = GetLangString(11, "logoReport", 7024) + " - " + m_time;
  if (!filePath.empty())
    title += ", [" + QFileInfo(logoreport::FromStd(filePath)).fileName().toStdString() + "]";
  dc->drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, logoreport::FromStd(title));

  // The entries fill the width of the page drawn on.
  const int width = (area.width() - m_charWidth) / 2;
  const int page = static_cast<int>(info->m_nCurPage);
  const int logos = picture.GetCompactedSize();
  if (m_bActualSize) {
    if (page >= 1 && page <= logos) {
      CLogoObject* logo = picture.GetCompactedElement(page - 1);
      const int bmpWidth = logo->GetBmpSize().width();
      const int bmpHeight = logo->GetBmpSize().height();
      // Centres bitmap, one-line gap and entry as one block.
      const int y = (area.height() - m_lineHeight - m_entryHeight - bmpHeight) / 2;
      logo->BltBmpDib(dc, (area.width() - bmpWidth) / 2, y);
      DrawEntry(*dc, *logo, QRect((area.width() - width) / 2, y + bmpHeight + m_lineHeight, width, m_entryHeight));
    }
  } else {
    // Pages count from 1. With 12 a page, page 2 starts at index 12, and index 15 lands in row 1,
    // column 1.
    const int first = (page - 1) * m_logosPerPage;
    for (int n = first; n < logos && n < first + m_logosPerPage; ++n) {
      const int row = (n - first) / 2;
      const int column = (n - first) % 2;
      DrawEntry(*dc, *picture.GetCompactedElement(n),
                QRect(column * (width + m_charWidth), row * (m_entryHeight + m_lineHeight) + 2 * m_lineHeight, width,
                      m_entryHeight));
    }
  }

  // DrawEntry leaves the regular font set, so bold is selected again for the footer.
  dc->setFont(bold);
  char footer[64];
  std::snprintf(footer, sizeof footer, "Page %d of %d", page, static_cast<int>(info->GetMaxPage()));
  dc->drawText(area, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, QString::fromLatin1(footer));
  dc->restore();
}

void CLogoReport::DrawEntry(QPainter& dc, CLogoObject& logo, const QRect& box) const
{
  dc.setFont(*m_font);
  dc.setPen(QPen(Qt::black, 2, Qt::SolidLine));
  dc.setBrush(Qt::NoBrush);
  dc.drawRect(box);
  // The margin of one line above and below is the two line heights BeginPrinting adds to the entry
  // height.
  const QRect inner = box.adjusted(m_charWidth, m_lineHeight, -m_charWidth, -m_lineHeight);
  // The thumbnail keeps a third of the width for itself, the texts the rest.
  const QSize thumb = logo.GetThumbSize().scaled(QSize(inner.width() / 3, inner.height()), Qt::KeepAspectRatio);
  const int thumbTop = inner.top() + (inner.height() - thumb.height()) / 2;
  if (!logo.GetThumbBmp().isNull())
    CDib::BltStretchDIBits(&dc, logo.GetThumbBmp(), inner.left(), thumbTop, thumb.width(), thumb.height());
  const std::vector<std::string> lines = logoreport::EntryLines(logo);
  // Text starts after the scaled thumbnail's real width, so a narrow logo leaves it more room.
  const int left = inner.left() + thumb.width() + m_charWidth;
  int top = inner.top() + (inner.height() - static_cast<int>(lines.size()) * m_lineHeight) / 2;
  for (const std::string& line : lines) {
    dc.drawText(QRect(left, top, std::max(1, inner.right() - left), m_lineHeight),
                Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, logoreport::FromStd(line));
    top += m_lineHeight;
  }
}
