#include "keyboard/designer/KeyboardPrint.h"

#include "controls/print/PrintInfo.h"
#include "core/app/AppCore.h"
#include "core/datafile/FilePaths.h"
#include "core/print/PrintValueFormat.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "keyboard/designer/ReportPage.h"
#include "keyboard/designer/SelectPrintType.h"
#include "platform/prompt/UserPrompt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCategory = 33;
// The LK keyboards print on the shape of their overlay sheets.
constexpr int kLK66 = 8;
constexpr int kLK84 = 11;
// Corner ellipse of the outlines.
constexpr double kCorner = 17.0 / 2;

QString Text(const char* key, UINT id) { return QString::fromStdString(GetLangString(kCategory, key, id)); }

int Round(double value) { return static_cast<int>(value + 0.5); }

int MulDiv(int number, int numerator, int denominator)
{
  if (denominator == 0)
    return -1;
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = (denominator < 0 ? -denominator : denominator) / 2;
  return static_cast<int>((product + (product < 0 ? -half : half)) / denominator);
}

QRectF Box(double left, double top, double right, double bottom) { return {left, top, right - left, bottom - top}; }

QRect DeviceRect(int left, int top, int right, int bottom) { return {left, top, right - left, bottom - top}; }

bool IsLKKeyboard(const CKeyboard* keyboard)
{
  return keyboard->GetType() == KEYBOARD_TYPE_FIXED &&
         (keyboard->GetID() == kLK66 || keyboard->GetID() == kLK84);
}

// No repaint of the page's window while its objects are drawn elsewhere.
class RedrawOff {
public:
  explicit RedrawOff(CKeyboardEditor* page) : m_page(page && page->HasWindow() ? page : nullptr)
  {
    if (m_page)
      m_page->setUpdatesEnabled(false);
  }
  ~RedrawOff()
  {
    if (m_page)
      m_page->setUpdatesEnabled(true);
  }
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;

private:
  CKeyboardEditor* m_page;
};

void Outline(QPainter* dc, const QRectF& rect) { dc->drawRoundedRect(rect, kCorner, kCorner); }

void DrawDescription(QPainter* dc, const QRectF& box, const CKeyboard* keyboard)
{
  dc->drawText(box.adjusted(0, 1, 0, -1), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
               QString::fromStdString(keyboard->GetDescription()));
}

} // namespace

CKeyboardPrint::CKeyboardPrint(QWidget* view, CKeyboardDoc* document)
    : CPrintView(view), m_view(view), m_doc(document)
{
  hide();
  SetPreviewTitle(Text("keyboardDesigner", 4100));
}

CKeyboardPrint::~CKeyboardPrint() = default;

// ---- Commands -----------------------------------------------------------------------------

int CKeyboardPrint::ChoosePrintKind()
{
  CSelectPrintType dialog(m_view);
  dialog.m_printType = m_report ? CSelectPrintType::kReport : CSelectPrintType::kOverlay;
  if (dialog.exec() != QDialog::Accepted)
    return -1;
  return dialog.m_printType;
}

bool CKeyboardPrint::StartPreview() { return OnFilePrintPreview(); }

bool CKeyboardPrint::OnPrintCommand()
{
  if (m_doc)
    m_doc->ClosePropertyDialog();
  bool printed = false;
  bool go = true;
  if (!m_previewStarted) {
    const int kind = ChoosePrintKind();
    go = kind >= 0;
    if (go) {
      m_report = kind != 0;
      std::vector<DWORD> keys;
      if (GetSelectedKeyboardCount(keys) == 0) {
        TzMessageBox(GetLangString(kCategory, "noPrintableSelected", 4240));
        go = false;
      }
    }
  }
  if (go) {
    // The job is named after the designer, not the document.
    SetDocumentTitle(Text("keyboardDesigner", 4100));
    printed = OnFilePrint();
    SetDocumentTitle(QString());
    if (m_view)
      m_view->update();
  }
  m_previewStarted = false;
  return printed;
}

bool CKeyboardPrint::OnPrintPreviewCommand()
{
  if (m_doc)
    m_doc->ClosePropertyDialog();
  m_previewStarted = false;
  const int kind = ChoosePrintKind();
  if (kind < 0)
    return false;
  m_report = kind != 0;
  std::vector<DWORD> keys;
  if (GetSelectedKeyboardCount(keys) < 1) {
    TzMessageBox(GetLangString(kCategory, "noPrintableSelected", 4240));
    return false;
  }
  if (!StartPreview())
    return false;
  m_previewStarted = true;
  return true;
}

// ---- Print steps --------------------------------------------------------------------------

bool CKeyboardPrint::OnPreparePrinting(CPrintInfo* pInfo)
{
  if (!pInfo || !pInfo->m_pPrinter)
    return false;
  // The job's orientation only: the default printer keeps its own.
  const auto orientation = m_report ? QPageLayout::Portrait : QPageLayout::Landscape;
  pInfo->m_pPrinter->setPageOrientation(orientation);
  pInfo->m_rectDraw = DeviceRect(0, 0, pInfo->m_pPrinter->width(), pInfo->m_pPrinter->height());
  pInfo->SetMinPage(1);
  if (!pInfo->m_bPreview && m_sheetCount != -1) {
    pInfo->SetFromPage(1);
    pInfo->SetToPage(static_cast<UINT>(m_sheetCount));
    pInfo->OfferPreviewPages(m_sheetCount);
  }
  if (!DoPreparePrinting(pInfo))
    return false;
  // A PDF file takes the job's settings afresh.
  pInfo->m_pPrinter->setPageOrientation(orientation);
  return true;
}

void CKeyboardPrint::OnBeginPrinting(QPainter* /*dc*/, CPrintInfo* pInfo)
{
  const QPaintDevice* device = pInfo ? pInfo->m_pPrinter : nullptr;
  if (!device || !m_doc)
    return;
  m_doc->ComputePageSize(device);
  m_printDate = QString::fromStdString(ReportTimeStamp());
  m_sheetCount = GetPrintableKeyboardCount(device);
  pInfo->SetMaxPage(static_cast<UINT>(std::max(m_sheetCount, 0)));
  SelectCurrentSheet(pInfo);
}

void CKeyboardPrint::SelectCurrentSheet(const CPrintInfo* pInfo)
{
  const int index = static_cast<int>(pInfo->m_nCurPage) - 1;
  if (index >= 0 && index < static_cast<int>(m_sheets.size()))
    m_currentSheet = m_sheets[static_cast<std::size_t>(index)];
}

void CKeyboardPrint::OnPrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
  if (!dc || !pInfo)
    return;
  const int index = static_cast<int>(pInfo->m_nCurPage) - 1;
  if (index < 0 || index >= static_cast<int>(m_sheets.size())) {
    pInfo->m_bContinuePrinting = false;
    return;
  }
  SelectCurrentSheet(pInfo);
  dc->resetTransform();
  if (!m_report)
    ScaleToPrinter(dc, pInfo);
}

void CKeyboardPrint::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
  if (!dc || !pInfo)
    return;
  if (m_report)
    PrintReport(dc, pInfo);
  else
    PrintKeyboard(dc, pInfo);
}

void CKeyboardPrint::OnEndPrinting(QPainter*, CPrintInfo*) {}

// ---- Geometry -----------------------------------------------------------------------------

int CKeyboardPrint::mmToLP(float millimetres, int resolution, float divisor)
{
  return static_cast<int>(millimetres * static_cast<float>(resolution) / divisor + 0.5f);
}

QPoint CKeyboardPrint::mmToDP(const QPaintDevice* device, float x, float y)
{
  const QSize resolution = CKeyboardDoc::GetResolution(device);
  return {Round(resolution.width() * static_cast<double>(x) / 25.4),
          Round(resolution.height() * static_cast<double>(y) / 25.4)};
}

QSize CKeyboardPrint::GetKeyboardSize(const CKeyboard* k)
{
  if (!k)
    return {};
  const float gw = static_cast<float>(k->GetHorizontalButtonCount()) * k->GetButtonWidth();
  const float gh = static_cast<float>(k->GetVerticalButtonCount()) * k->GetButtonHeight();
  float width = k->GetLeftMargin() + gw + k->GetRightMargin();
  float height = k->GetTopMargin() + gh + k->GetBottomMargin();
  switch (k->GetPullTabPos()) {
  case 1:
  case 3: width += k->GetTabWidth(); break;
  case 2:
  case 4: height += k->GetTabHeight(); break;
  default: break;
  }
  return {Round(width), Round(height)};
}

QPoint CKeyboardPrint::GetPageColAndRowCount(const QPaintDevice* device, const CKeyboard* k) const
{
  if (m_report || !m_doc || !k)
    return {1, 1};
  const QSize resolution = CKeyboardDoc::GetResolution(device);
  const CRect& page = m_doc->GetPageRect();
  if (resolution.width() <= 0 || resolution.height() <= 0)
    return {1, 1};
  const int pageWidth = Round(page.Width() * 25.4) / resolution.width();
  const int pageHeight = Round(page.Height() * 25.4) / resolution.height();
  if (pageWidth <= 0 || pageHeight <= 0)
    return {1, 1};
  const QSize size = GetKeyboardSize(k);
  const auto up = [](int value, int unit) { return std::max(1, (value + unit - 1) / unit); };
  return {up(size.width(), pageWidth), up(size.height(), pageHeight)};
}

int CKeyboardPrint::GetSelectedKeyboardCount(std::vector<DWORD>& keys) const
{
  keys.clear();
  const QListWidget* list = m_doc ? m_doc->GetKeyboardList() : nullptr;
  if (!list)
    return 0;
  for (int row = 0; row < list->count(); ++row) {
    const QListWidgetItem* item = list->item(row);
    if (!item || !item->isSelected())
      continue;
    const DWORD key = item->data(Qt::UserRole).toUInt();
    const CKeyboard* keyboard = m_doc->GetKeyboard(key);
    if (keyboard && (!keyboard->IsTouchKeyboard() || m_report))
      keys.push_back(key);
  }
  return static_cast<int>(keys.size());
}

int CKeyboardPrint::GetPrintableKeyboardCount(const QPaintDevice* device)
{
  m_sheets.clear();
  std::vector<DWORD> keys;
  GetSelectedKeyboardCount(keys);
  for (const DWORD key : keys) {
    CKeyboard* keyboard = m_doc->GetKeyboard(key);
    // A report lists every page of its keyboard on one sheet.
    if (m_report) {
      m_sheets.push_back({0, 0, 1, keyboard, keyboard->GetPage(0)});
      continue;
    }
    const QPoint tiling = GetPageColAndRowCount(device, keyboard);
    for (int p = 0; p < keyboard->GetPageCount(); ++p)
      for (int r = 0; r < tiling.y(); ++r)
        for (int c = 0; c < tiling.x(); ++c)
          m_sheets.push_back({c, r, tiling.x() * tiling.y(), keyboard, keyboard->GetPage(static_cast<WORD>(p))});
  }
  return static_cast<int>(m_sheets.size());
}

void CKeyboardPrint::ScaleToPrinter(QPainter* dc, CPrintInfo*)
{
  CKeyboard* k = m_currentSheet.keyboard;
  CKeyboardEditor* page = m_currentSheet.page;
  const QPaintDevice* device = dc->device();
  if (!k || !page || !device || !m_doc)
    return;
  const QSize border = CKeyboardDoc::GetBorderSize(device);
  const CRect& pageRect = m_doc->GetPageRect();
  const int pw = pageRect.Width();
  const int ph = pageRect.Height();
  QPoint origin(border.width() - m_currentSheet.column * pw, border.height() - m_currentSheet.row * ph);
  const QPoint grid =
      mmToDP(device, k->GetButtonBasedWidth(), k->GetButtonBasedHeight());
  const QSize virtualSize = k->GetVirtualSize(page);
  if (virtualSize.width() <= 0 || virtualSize.height() <= 0)
    return;
  const int extentX = MulDiv(grid.x(), 1000, virtualSize.width());
  const int extentY = MulDiv(grid.y(), 1000, virtualSize.height());
  const QSize keyboardSize = GetKeyboardSize(k);
  const QPoint size = mmToDP(device, static_cast<float>(keyboardSize.width()), static_cast<float>(keyboardSize.height()));
  // A keyboard smaller than the page is centred on it.
  origin += QPoint(std::max(0, (pw - size.x()) / 2), std::max(0, (ph - size.y()) / 2));
  dc->setTransform(QTransform(extentX / 1000.0, 0, 0, extentY / 1000.0, origin.x(), origin.y()));
}

// ---- Overlay ------------------------------------------------------------------------------

namespace {

// A point font of tenths, sized as the screen would make it: the logical
// units of an overlay are those of the page on the screen.
QFont OverlayFont(int points, const QPaintDevice* device, QSize screen)
{
  const int tenths = MulDiv(points, device ? device->logicalDpiY() : 96, 72);
  const int screenDpi = screen.height() > 0 ? screen.height() : 96;
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(std::max(1, MulDiv(tenths, screenDpi, 720)));
  return font;
}

} // namespace

void CKeyboardPrint::PrintKeyboard(QPainter* dc, CPrintInfo* pInfo)
{
  CKeyboard* k = m_currentSheet.keyboard;
  CKeyboardEditor* page = m_currentSheet.page;
  if (!k || !page || !m_doc)
    return;
  const bool lk = IsLKKeyboard(k);
  const QFont font = OverlayFont(lk ? 10 : 7, dc->device(), m_doc->GetScreenRes());
  dc->save();
  dc->setFont(font);
  // Hairlines at any scale, filled white as the sheets are.
  QPen pen(Qt::black);
  pen.setCosmetic(true);
  pen.setWidthF(std::max(1.0, dc->device()->logicalDpiX() / 200.0));
  dc->setPen(pen);
  dc->setBrush(Qt::white);
  if (lk)
    PrintLKSheets(dc, k, page, font);
  else
    PrintPage(dc, k, page, font);
  dc->restore();
  FinishSheet(dc, pInfo, font);
}

void CKeyboardPrint::PrintLKSheets(QPainter* dc, CKeyboard* k, CKeyboardEditor* page, const QFont&)
{
  const float b = k->GetButtonWidth();
  if (b <= 0)
    return;
  const int d = Round(560.0 / b);
  page->UnselectAll();
  const QRectF first = Box(0, 0, Round(5404 / b), Round(7000 / b));
  Outline(dc, first);
  DrawDescription(dc, Box(first.right() - 200, first.bottom() - 20, first.right(), first.bottom()), k);
  const bool lk84 = k->GetID() == kLK84;
  if (lk84) {
    // The side panel's sheet: the single-precision 5402.88, widened.
    const double side = static_cast<double>(5402.88f) / b;
    const QRectF second =
        Box(Round(side), Round(3668 / b), first.right() + Round(side), first.bottom()).translated(d, 0);
    Outline(dc, second);
    DrawDescription(dc, Box(second.right() - 200, second.bottom() - 20, second.right(), second.bottom()), k);
  }
  RedrawOff redraw(page);
  for (int i = 0; i < page->GetObjectCount(); ++i) {
    auto* button = dynamic_cast<CKeyButton*>(page->GetObject(i));
    if (!button)
      continue;
    const int key = CKeyboardTypes::GetActualKeyIndex(k, *button, 0);
    const WORD m66 = CKeyboardTypes::GetNormalisedLK66Matrix(key);
    if (const QPoint* offset = m66 != 0xFFFF ? CKeyboardTypes::GetLK66PrintOffset(m66) : nullptr) {
      CKeyButton copy;
      copy.Copy(button);
      copy.MoveRect(offset->x(), offset->y());
      copy.DrawObject(dc, 1.0);
    }
    if (!lk84)
      continue;
    const WORD m84 = CKeyboardTypes::GetNormalisedLK84Matrix(key);
    if (const QPoint* offset = m84 != 0xFFFF ? CKeyboardTypes::GetLK84PrintOffset(m84) : nullptr) {
      CKeyButton copy;
      copy.Copy(button);
      copy.MoveRect(offset->x() + d, offset->y());
      copy.DrawObject(dc, 1.0);
    }
  }
}

void CKeyboardPrint::PrintPage(QPainter* dc, CKeyboard* k, CKeyboardEditor* page, const QFont&)
{
  const QSize vs = page->GetVirtualSize();
  const double gw = k->GetButtonBasedWidth();
  const double gh = k->GetButtonBasedHeight();
  if (gw <= 0 || gh <= 0 || vs.isEmpty())
    return;
  const int left = Round(k->GetLeftMargin() * vs.width() / gw);
  const int right = Round(k->GetRightMargin() * vs.width() / gw);
  const int top = Round(k->GetTopMargin() * vs.height() / gh);
  const int bottom = Round(k->GetBottomMargin() * vs.height() / gh);
  const CRect sheet(0, 0, vs.width() + left + right, vs.height() + top + bottom);
  Outline(dc, Box(sheet.left, sheet.top, sheet.right, sheet.bottom));
  DrawPullTab(dc, k, sheet, vs);
  {
    // The description stays in the bottom margin, off the keys.
    dc->save();
    const double room = sheet.bottom - 1 - (top + vs.height());
    const double height = QFontMetricsF(dc->font()).height();
    if (room >= 1 && height > room) {
      QFont fitted = dc->font();
      fitted.setPixelSize(std::max(1, static_cast<int>(dc->font().pixelSize() * room / height)));
      dc->setFont(fitted);
    }
    DrawDescription(dc, Box(sheet.right - Round(vs.width() * 60 / gw), vs.height(), sheet.right, sheet.bottom), k);
    dc->restore();
  }

  const QTransform saved = dc->transform();
  const QPoint margin = mmToDP(dc->device(), k->GetLeftMargin(), k->GetTopMargin());
  dc->setTransform(saved * QTransform::fromTranslate(margin.x(), margin.y()));
  {
    RedrawOff redraw(page);
    page->Print(dc, CRect(0, 0, vs.width(), vs.height()), 1.0);
  }
  dc->setTransform(saved);
}

void CKeyboardPrint::DrawPullTab(QPainter* dc, const CKeyboard* k, const CRect& sheet, const QSize& vs)
{
  if (k->GetKeyboardWidth() <= 0 || k->GetKeyboardHeight() <= 0)
    return;
  const int w = Round(vs.width() * static_cast<double>(k->GetTabWidth()) / k->GetKeyboardWidth());
  const int h = Round(vs.height() * static_cast<double>(k->GetTabHeight()) / k->GetKeyboardHeight());
  CRect tab;
  QPointF from;
  QPointF to;
  switch (k->GetPullTabPos()) {
  case 1: {
    const int t = (sheet.Height() - h) / 2;
    tab = CRect(1 - w, t, 1, t + h);
    from = QPointF(sheet.left, tab.top + 8);
    to = QPointF(sheet.left, tab.bottom - 8);
    break;
  }
  case 2: {
    const int l = (sheet.Width() - w) / 2;
    tab = CRect(l, 1 - h, l + w, 1);
    from = QPointF(tab.left + 8, sheet.top);
    to = QPointF(tab.right - 8, sheet.top);
    break;
  }
  case 3: {
    const int t = (sheet.Height() - h) / 2;
    tab = CRect(sheet.right, t, sheet.right + w, t + h);
    from = QPointF(sheet.right, tab.top + 8);
    to = QPointF(sheet.right, tab.bottom - 8);
    break;
  }
  case 4: {
    const int l = (sheet.Width() - w) / 2;
    tab = CRect(l, sheet.bottom - 1, l + w, sheet.bottom - 1 + h);
    from = QPointF(tab.left + 8, sheet.bottom - 1);
    to = QPointF(tab.right - 8, sheet.bottom - 1);
    break;
  }
  default: return;
  }
  Outline(dc, Box(tab.left, tab.top, tab.right, tab.bottom));
  // The tab joins the sheet: the outline between them goes.
  const QPen saved = dc->pen();
  // Two units wide, and wide enough to cover the outlines' hairlines too.
  const double scale = std::max(1e-6, std::abs(dc->transform().m22()));
  QPen eraser{QColor(Qt::white)};
  eraser.setWidthF(2.0 + (saved.isCosmetic() ? 2 * saved.widthF() / scale : 0.0));
  dc->setPen(eraser);
  dc->drawLine(from, to);
  dc->setPen(saved);
}

void CKeyboardPrint::FinishSheet(QPainter* dc, CPrintInfo* pInfo, const QFont& font)
{
  const QPaintDevice* device = dc->device();
  const QSize border = CKeyboardDoc::GetBorderSize(device);
  const QRect drawRect = pInfo->m_rectDraw;
  const CRect draw(drawRect.left() - border.width(), drawRect.top() - border.height(),
                   drawRect.left() + drawRect.width() + border.width(),
                   drawRect.top() + drawRect.height() + border.height());
  const CRect& page = m_doc->GetPageRect();
  const QTransform toLogical = dc->transform().inverted();
  const QColor background(Qt::white);
  // Whatever the keyboard put outside the printable page is painted over.
  for (const QRect& strip : {DeviceRect(draw.left, draw.top, page.left, draw.bottom),
                             DeviceRect(page.right, draw.top, draw.right, draw.bottom),
                             DeviceRect(page.left, draw.top, page.right, page.top),
                             DeviceRect(page.left, page.bottom, page.right, draw.bottom)})
    dc->fillRect(toLogical.mapRect(QRectF(strip)), background);

  dc->save();
  dc->setFont(font);
  dc->setPen(Qt::black);
  dc->setBackgroundMode(Qt::TransparentMode);
  if (IsLKKeyboard(m_currentSheet.keyboard)) {
    const std::string path = m_doc->GetPathName();
    const QString name = path.empty() ? QString() : QString::fromStdString(GetNameFromPath(path.c_str()));
    dc->drawText(toLogical.mapRect(QRectF(drawRect)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, name);
  }
  // In the bottom strip, on the paper.
  const QRect footer = DeviceRect(page.left, page.bottom, page.right, drawRect.top() + drawRect.height());
  dc->drawText(toLogical.mapRect(QRectF(footer)), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
               QString::asprintf("Page %d of %d", static_cast<int>(pInfo->m_nCurPage),
                                 static_cast<int>(pInfo->GetMaxPage())));
  dc->restore();
}

// ---- Report -------------------------------------------------------------------------------

QString CKeyboardPrint::ReportValueText(BYTE assignment, LONGLONG value)
{
  if (assignment == 50)
    return QString::asprintf("%c", static_cast<char>(value & 0xFF));
  return QString::asprintf("%13lld", static_cast<long long>(value & 0x00FFFFFFFFFFFFFFLL));
}

std::vector<CKeyboardPrint::ReportEntry> CKeyboardPrint::GetReportEntries(const CKeyboard* k) const
{
  std::vector<ReportEntry> entries;
  if (!k)
    return entries;
  const std::size_t limit = static_cast<std::size_t>(kReportRows) * (kReportColumns / 3);
  for (int p = 0; p < k->GetPageCount() && entries.size() < limit; ++p) {
    CKeyboardEditor* page = k->GetPage(static_cast<WORD>(p));
    if (!page)
      continue;
    struct Keyed {
      int key;
      const CKeyButton* button;
    };
    std::vector<Keyed> keyed;
    // Of equal numbers the later object comes first: taken in reverse, kept
    // in order by a stable sort.
    for (int i = page->GetObjectCount() - 1; i >= 0; --i)
      if (const auto* button = dynamic_cast<const CKeyButton*>(page->GetObject(i)))
        keyed.push_back({CKeyboardTypes::GetActualKeyIndex(k, *button, p), button});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    const CRect area = page->GetButtonArea();
    for (const Keyed& entry : keyed) {
      const BYTE type = entry.button->GetAssignType();
      if (type == 0 || type == 255 || !CKeyboardDoc::InsideRect(area, entry.button->GetRect()))
        continue;
      entries.push_back({entry.key, type, entry.button->GetValue()});
      if (entries.size() >= limit)
        break;
    }
  }
  return entries;
}

void CKeyboardPrint::PrintReport(QPainter* dc, CPrintInfo* pInfo)
{
  CPage page(pInfo->m_rectDraw, dc, 8);
  page.SetFont(QStringLiteral("Arial"));
  PrintHeader(page);
  PrintKeyboardDetails(page);
  PrintFooter(page, pInfo);
}

void CKeyboardPrint::PrintHeader(CPage& page)
{
  const std::string path = m_doc ? m_doc->GetPathName() : std::string();
  const QString file = path.empty() ? Text("unknownFile", 4233) : QString::fromStdString(path);
  page.Print(20, 0, TEXT_CENTER | TEXT_BOLD, 7,
             QStringLiteral("%1 - %2, [%3]").arg(Text("keyboardReport", 4232), m_printDate, file));
}

void CKeyboardPrint::PrintFooter(CPage& page, CPrintInfo* pInfo)
{
  const int row = page.SetBottomMargin(0) - 14;
  page.Print(row, 0, TEXT_CENTER | TEXT_BOLD, 7,
             QString::asprintf("Page %d of %d", static_cast<int>(pInfo->m_nCurPage),
                               static_cast<int>(pInfo->GetMaxPage())));
}

void CKeyboardPrint::PrintKeyboardDetails(CPage& page)
{
  const CKeyboard* k = m_currentSheet.keyboard;
  if (!k)
    return;
  const int width = page.SetRightMargin(0);
  const int w = 2 * width / 3;
  const int left = (width - w) / 2;
  CPrintRegion* region = page.CreateRegion(50, left, 154, left + w, 0);
  region->DrawBorder();
  region->DrawTitle(Text("keyboardDetails", 4234), 10, TEXT_BOXED | TEXT_BOLD | TEXT_CENTER, 2);

  const QString byText = Text("byText", 4220);
  const QString byNumber = Text("byNumber", 4221);
  const struct {
    QString label;
    QString value;
  } lines[] = {
      {Text("identifier", 4117), QStringLiteral("- %1").arg(k->GetID())},
      {Text("description", 4118), QStringLiteral("- %1").arg(QString::fromStdString(k->GetDescription()))},
      {Text("type", 4140),
       QStringLiteral("- %1").arg(QString::fromStdString(CKeyboardTypes::GetKeyboardDefStr(k->GetID(), k->GetType())))},
      {Text("showPLU", 4235), QStringLiteral("- %1").arg(k->GetButtonNumbers() == 0 ? byText : byNumber)},
      {Text("sortOrder", 4219), QStringLiteral("- %1").arg(k->GetSortType() == 0 ? byText : byNumber)},
      {Text("buttonSize", 4222),
       QStringLiteral("- %1").arg(QString::fromStdString(CKeyboardTypes::GetButtonSizeStr(k->GetButtonSize())))},
  };
  int row = 12;
  for (const auto& line : lines) {
    page.Print(region, row, 10, TEXT_ELIDE | TEXT_LEFT, 7, line.label);
    row = page.Print(region, row, w / 3 + 10, TEXT_ELIDE | TEXT_LEFT, 7, line.value);
  }

  TABLEHEADER table;
  table.HeaderFill = 0;
  table.LineSize = 2;
  table.NumColumns = kReportColumns;
  table.NumRows = kReportRows;
  table.StartRow = 250;
  table.StartCol = 45;
  table.EndCol = 873;
  for (int i = 0; i < 3; ++i) {
    table.ColumnWidths.insert(table.ColumnWidths.end(), {28, 150, 98});
    table.ColumnTitles.insert(table.ColumnTitles.end(), {Text("key", 4231), Text("type", 4140), Text("value", 4143)});
    table.ColumnFlags.insert(table.ColumnFlags.end(), {0, 0, 0});
  }
  page.Table(&table);

  int r = 0;
  int c = 0;
  for (const ReportEntry& entry : GetReportEntries(k)) {
    page.Print(&table, r, c, 7, TEXT_RIGHT, QString::asprintf("%4d", entry.key));
    page.Print(&table, r, c + 1, 7, TEXT_LEFT,
               QString::fromStdString(CKeyboardTypes::GetAssignmentStr(entry.assignment)));
    page.Print(&table, r, c + 2, 7, TEXT_RIGHT, ReportValueText(entry.assignment, entry.value));
    c += 3;
    if (c == kReportColumns) {
      c = 0;
      ++r;
    }
  }
}
