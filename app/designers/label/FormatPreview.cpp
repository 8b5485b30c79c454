#include "app/designers/label/FormatPreview.h"

#include "app/designers/label/ExampleTexts.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelFormatModel.h"
#include "app/designers/label/LabelToolHost.h"
#include "platform/messages/AppMessages.h"
#include "convert/plu/PluItem.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/print/RectHelpers.h"
#include "platform/prompt/UserPrompt.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <stdexcept>

TZ_IMPLEMENT_DYNCREATE(CFormatPreview, CObject)

namespace {

using QSPrinterWrapper::PrintWrapper;

// The documents as the main window hands them out (WM_GET_EDITOR_DOC).
constexpr WPARAM kLabelDocument = 101;
constexpr WPARAM kSystemDocument = 102;
constexpr int kExampleTextsAtStart = 7;
constexpr int kLabelDesignerCat = 10;
// Window pixels between the image and the problem lines.
constexpr int kProblemGap = 8;

// Label units (0.1 mm) as millimetres with one decimal.
QString Millimetres(int units)
{
  return QString::number(units / 10.0, 'f', 1);
}

// A magnifying glass of our own: the hover cursor plain, the zoom cursors
// with a plus or a minus in the glass.
QCursor MagnifierCursor(int sign)
{
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 4));
  painter.drawEllipse(QPointF(12, 12), 8, 8);
  painter.drawLine(QPointF(18, 18), QPointF(28, 28));
  painter.setPen(QPen(Qt::black, 2));
  painter.drawEllipse(QPointF(12, 12), 8, 8);
  painter.setPen(QPen(Qt::black, 3));
  painter.drawLine(QPointF(18, 18), QPointF(28, 28));
  painter.setPen(QPen(Qt::black, 2));
  if (sign != 0)
    painter.drawLine(QPointF(8, 12), QPointF(16, 12));
  if (sign > 0)
    painter.drawLine(QPointF(12, 8), QPointF(12, 16));
  painter.end();
  return QCursor(picture, 12, 12);
}

// A document the main window hands out, or null.
CDocument* EditorDocument(QWidget* view, WPARAM which)
{
  QWidget* main = view->window();
  LRESULT answer = 0;
  if (!main || main == view || !SendAppMessage(main, WM_GET_EDITOR_DOC, which, 0, &answer))
    return nullptr;
  return reinterpret_cast<CDocument*>(answer);
}

} // namespace

CFormatPreview::CFormatPreview(QWidget* parent)
  : QAbstractScrollArea(parent), m_exampleTexts(kExampleTextsAtStart), m_hoverCursor(MagnifierCursor(0)),
    m_inCursor(MagnifierCursor(1)), m_outCursor(MagnifierCursor(-1))
{
  setObjectName(QStringLiteral("FormatPreview"));
  // The view paints everything itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(m_hoverCursor);
  m_engine.InitEngine();
  m_engine.SetupFont();
  m_engine.SetupLanguage();
}

CFormatPreview::~CFormatPreview() = default;

bool CFormatPreview::InLabelFrame() const
{
  return m_pLabelDoc && static_cast<CDocument*>(m_pLabelDoc) == GetDocument();
}

int* CFormatPreview::MagnificationIndex() const
{
  if (InLabelFrame())
    return &m_pLabelDoc->Settings().previewMagnification;
  if (m_previewMagnification)
    return &m_previewMagnification();
  return nullptr;
}

int CFormatPreview::GetMagnificationIndex() const
{
  const int* index = MagnificationIndex();
  return index ? *index : -1;
}

int CFormatPreview::GetScale() const
{
  const int* index = MagnificationIndex();
  return index ? kScales[std::clamp(*index, 0, kMaxIndex)] : kOtherScale;
}

void CFormatPreview::OnInitialUpdate()
{
  CView::OnInitialUpdate();
  if (auto* label = dynamic_cast<CLabelDoc*>(GetDocument()))
    m_pLabelDoc = label;
  else if (!m_pLabelDoc)
    m_pLabelDoc = dynamic_cast<CLabelDoc*>(EditorDocument(this, kLabelDocument));
  LoadExampleTexts(true);
  m_engine.InitCarcassTables();
  ComputeDotSizes();
  UpdateScrollSizes();
}

void CFormatPreview::LoadExampleTexts(bool designer)
{
  m_exampleTexts = exampletexts::LoadExampleTexts(m_engine, designer);
}

void CFormatPreview::OnLabelUpdate([[maybe_unused]] QWidget* sender, LPARAM hint, const LabelUpdate& update)
{
  // The label tab may be set up after this pane's.
  if (!m_pLabelDoc)
    m_pLabelDoc = dynamic_cast<CLabelDoc*>(EditorDocument(this, kLabelDocument));
  if (InLabelFrame()) {
    if (hint == labelhint::kReload)
      LoadExampleTexts(true);
    m_pFormat = m_pLabelDoc->GetCurFormat();
  } else if (m_pLabelDoc) {
    if (hint == labelhint::kReload)
      LoadExampleTexts(false);
    if (update.record) {
      m_pPluRecord = std::make_unique<CPLUItem>(*update.record);
      exampletexts::ApplyRecordTexts(m_exampleTexts, *m_pPluRecord, RegGetEditorDefaultLang());
      m_pFormat = m_pLabelDoc->FindFormat(m_pPluRecord->values.FormatNumber);
    } else {
      m_pFormat = nullptr;
    }
  } else {
    m_pFormat = nullptr;
  }

  if (!m_pFormat) {
    ShowNoFormat();
    return;
  }
  m_engine.SetPrintheadResolution(m_pLabelDoc->Settings().printerType != 0 ? 1 : 0);
  try {
    RenderFormat(*m_pFormat);
  } catch (const std::invalid_argument&) {
    // The image shown stays as it was.
    TzMessageBox(GetLangString(kLabelDesignerCat, "previewFieldWithoutText", 9090), TZ_MB_OK | TZ_MB_ICONSTOP);
    return;
  }
  if (hint == labelhint::kAll || hint == labelhint::kRender)
    MakeImage();
}

void CFormatPreview::RenderFormat(const CDesignerFormat& format)
{
  m_engine.SetLabelFormat(format.m_nRotation, static_cast<int>(format.m_nWidth),
                          QString::fromStdString(format.m_strDescription));
  m_barcodeCorners.clear();
  const std::vector<const CDrawObj*> positions = format.FieldPositions();
  const std::size_t rendered =
    std::min(positions.size(), static_cast<std::size_t>(std::max(0, format.Limits().maxLabelFields)));
  const int scaleType = m_pLabelDoc ? m_pLabelDoc->GetLimits().scaleType : RegGetScaleType();
  // The system document's logos as they are now.
  const CDIBPicture* picture = nullptr;
  if (auto* system = dynamic_cast<CPreviewLogoSource*>(EditorDocument(this, kSystemDocument)))
    picture = system->PreviewLogoPicture();

  for (std::size_t number = 0; number < rendered; ++number) {
    const CDrawObj* object = positions[number];
    if (!object)
      continue;
    const CField& field = object->m_field;
    const int index = static_cast<int>(number);
    if (field.m_nUsage >= m_exampleTexts.size())
      throw std::invalid_argument("a field's usage has no example text");
    QString text = m_exampleTexts[field.m_nUsage];
    if (field.m_nUsage == PrintWrapper::kUsageBarcode) {
      const exampletexts::BarcodeExample example = exampletexts::GetBarcodeExample(field.m_nParameter, scaleType);
      text = example.data;
      m_engine.SetBarcodeType(index, example.format);
    } else if (field.m_nUsage == PrintWrapper::kUsageLogo) {
      QSPrinterWrapper::bmp_template bitmap;
      const int logo = exampletexts::LogoNumberFor(field.m_nParameter, m_pPluRecord.get());
      m_engine.LoadLogo(exampletexts::LogoBitmapFor(logo, m_engine, picture, bitmap) ? &bitmap : nullptr, index);
    }
    // Edges as a format file keeps them: left, yBottom, right, yTop.
    const CRect edges = NormaliseForLines(object->m_position, field.m_nUsage == PrintWrapper::kUsageLine);
    if (field.m_nUsage == PrintWrapper::kUsageBarcode)
      m_barcodeCorners[index] = QPoint(edges.left, edges.bottom);
    m_engine.SetLabelField(field.m_nUsage, field.m_nRotation, edges.left, edges.bottom, edges.right, edges.top,
                           static_cast<char>(field.m_nFont), text, field.m_nParameter, index);
  }
}

void CFormatPreview::MakeImage()
{
  const std::unique_ptr<BYTE[]> bytes = m_engine.CreateImage();
  if (!bytes)
    return;
  const QSPrinterWrapper::BITMAP info = m_engine.get_InternalBitmap();
  QImage image(info.bmWidth, info.bmHeight, QImage::Format_Mono);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const std::size_t used = static_cast<std::size_t>((info.bmWidth + 7) / 8);
  for (int y = 0; y < info.bmHeight; ++y)
    std::memcpy(image.scanLine(y), bytes.get() + static_cast<std::size_t>(y) * info.bmWidthBytes, used);
  m_image = image;
  m_problemTexts.clear();
  const QString line = QString::fromStdString(GetLangString(kLabelDesignerCat, "previewBarcodeNotDrawn", 9091));
  for (const PrintWrapper::FieldProblem& problem : m_engine.FieldProblems()) {
    const auto corner = m_barcodeCorners.find(problem.fieldIndex);
    const QPoint at = corner != m_barcodeCorners.end() ? corner->second : QPoint();
    m_problemTexts.append(line.arg(Millimetres(at.x()), Millimetres(at.y()), problem.reason));
  }
  ComputeDotSizes();
  UpdateScrollSizes();
  viewport()->update();
}

void CFormatPreview::ComputeDotSizes()
{
  if (!m_pLabelDoc)
    return;
  const LabelSettings& settings = m_pLabelDoc->Settings();
  m_marginDots = PrintWrapper::Dots(settings.leftMargin);
  m_widthDots = PrintWrapper::Dots(settings.labelWidth);
  m_heightDots = PrintWrapper::Dots(settings.labelHeight);
}

QSize CFormatPreview::ContentSize() const
{
  const int scale = GetScale();
  QSize size((m_image.width() + kLeftOffset) * scale / 100, (m_image.height() + kTopOffset) * scale / 100);
  if (!m_problemTexts.isEmpty()) {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& text : m_problemTexts)
      widest = std::max(widest, metrics.horizontalAdvance(text));
    size.setWidth(std::max(size.width(), kLeftOffset * scale / 100 + widest));
    size.setHeight(size.height() + kProblemGap + static_cast<int>(m_problemTexts.size()) * metrics.lineSpacing());
  }
  return size;
}

void CFormatPreview::UpdateScrollSizes()
{
  const QSize content = ContentSize();
  const QSize page = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, content.width() - page.width()));
  horizontalScrollBar()->setPageStep(std::max(1, page.width()));
  horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
  verticalScrollBar()->setRange(0, std::max(0, content.height() - page.height()));
  verticalScrollBar()->setPageStep(std::max(1, page.height()));
  verticalScrollBar()->setSingleStep(std::max(1, page.height() / 10));
}

QRect CFormatPreview::OutlineRect() const
{
  if (m_image.isNull())
    return {};
  const int right = std::min(m_marginDots + m_widthDots, m_image.width());
  const int top = m_image.height() - std::min(m_image.height(), m_heightDots);
  return QRect(m_marginDots, top, std::max(0, right - m_marginDots), m_image.height() - top);
}

void CFormatPreview::paintEvent([[maybe_unused]] QPaintEvent* event)
{
  QPainter painter(viewport());
  if (!m_pFormat) {
    painter.fillRect(viewport()->rect(), QColor::fromRgb(kWorkspaceColour));
    return;
  }
  painter.fillRect(viewport()->rect(), Qt::white);
  if (m_image.isNull())
    return;
  const qreal scale = GetScale() / 100.0;
  painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  painter.scale(scale, scale);
  painter.translate(kLeftOffset, kTopOffset);
  painter.drawImage(QPoint(0, 0), m_image);
  QPen pen(QColor::fromRgb(kOutlineColour), 1, Qt::DotLine);
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const QRect outline = OutlineRect();
  // Edges on the first and the last dot inside, as the stock covers them.
  if (!outline.isEmpty())
    painter.drawRect(QRectF(outline.left(), outline.top(), outline.width() - 1, outline.height() - 1));

  // The problems at the window's own text size, under the scaled image.
  painter.resetTransform();
  painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  painter.setPen(QColor::fromRgb(kProblemColour));
  const QFontMetrics metrics(font());
  int baseline = (kTopOffset + m_image.height()) * GetScale() / 100 + kProblemGap + metrics.ascent();
  for (const QString& text : m_problemTexts) {
    painter.drawText(kLeftOffset * GetScale() / 100, baseline, text);
    baseline += metrics.lineSpacing();
  }
}

void CFormatPreview::resizeEvent(QResizeEvent* event)
{
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollSizes();
}

void CFormatPreview::scrollContentsBy([[maybe_unused]] int dx, [[maybe_unused]] int dy)
{
  viewport()->update();
}

void CFormatPreview::mouseMoveEvent(QMouseEvent* event)
{
  if (event->buttons() == Qt::NoButton)
    viewport()->setCursor(m_hoverCursor);
}

void CFormatPreview::Zoom(int step, const QCursor& cursor)
{
  int* index = MagnificationIndex();
  if (!index || *index + step < 0 || *index + step > kMaxIndex)
    return;
  *index += step;
  viewport()->setCursor(cursor);
  UpdateScrollSizes();
  viewport()->update();
}

void CFormatPreview::mousePressEvent(QMouseEvent* event)
{
  // The press holds the mouse until its release (Qt's implicit grab).
  if (event->button() == Qt::LeftButton)
    Zoom(1, m_inCursor);
  else if (event->button() == Qt::RightButton)
    Zoom(-1, m_outCursor);
}

void CFormatPreview::mouseDoubleClickEvent(QMouseEvent* event)
{
  // No double clicks: the second press zooms again.
  mousePressEvent(event);
}

void CFormatPreview::mouseReleaseEvent([[maybe_unused]] QMouseEvent* event) {}

bool CFormatPreview::IsCommandEnabled(UINT id) const
{
  if (!InLabelFrame())
    return false;
  if (id == ID_FILE_SAVE)
    return !m_pLabelDoc->Formats().empty();
  return id == ID_FILE_OPEN || id == ID_FILE_SAVE_TO || id == ID_CANCEL_EDIT;
}

bool CFormatPreview::OnCommand(UINT id)
{
  if (!InLabelFrame())
    return false;
  switch (id) {
  case ID_FILE_OPEN: m_pLabelDoc->OpenWithFileManager(); return true;
  case ID_FILE_SAVE_TO: m_pLabelDoc->SaveToWithFileManager(); return true;
  case ID_FILE_SAVE:
    if (IsCommandEnabled(ID_FILE_SAVE))
      m_pLabelDoc->SaveDocument();
    return true;
  case ID_CANCEL_EDIT:
    if (CLabelToolHost* host = m_pLabelDoc->GetToolHost())
      host->CancelEdit();
    return true;
  default: return false;
  }
}

void CFormatPreview::ShowNoFormat()
{
  m_image = QImage();
  m_problemTexts.clear();
  ComputeDotSizes();
  UpdateScrollSizes();
  viewport()->update();
}

LRESULT CFormatPreview::OnResetEditor()
{
  LoadExampleTexts(InLabelFrame());
  // The editors start afresh: the picture of what they held goes too.
  m_pFormat = nullptr;
  m_pPluRecord.reset();
  ShowNoFormat();
  return 1;
}

bool CFormatPreview::event(QEvent* event)
{
  if (CAppMessageEvent* message = AsAppMessage(event)) {
    switch (message->Message()) {
    case WM_SAVE_EDITOR:
      message->SetResult(InLabelFrame() ? m_pLabelDoc->SaveDocument(message->WParam()) : 2);
      return true;
    case WM_RESET_EDITOR: message->SetResult(OnResetEditor()); return true;
    default: break;
    }
  }
  return QAbstractScrollArea::event(event);
}
