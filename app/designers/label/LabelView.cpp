#include "app/designers/label/LabelView.h"

#include "app/designers/label/DragListCombo.h"
#include "app/designers/label/DrawRect.h"
#include "app/designers/label/DrawTool.h"
#include "app/designers/label/LabelArrange.h"
#include "app/designers/label/LabelClipboard.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelFieldTable.h"
#include "app/designers/label/LabelFormatModel.h"
#include "platform/messages/AppMessages.h"
#include "controls/print/PrintInfo.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "core/datafile/FilePaths.h"
#include "core/print/PrintOrientation.h"
#include "core/print/PrintValueFormat.h"
#include "platform/messages/AppMessage.h"
#include "platform/prompt/UserPrompt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

TZ_IMPLEMENT_DYNCREATE(CLabelView, CObject)

// Named, so that the unity build keeps these apart from other files' helpers.
namespace labelview {
namespace {

const QColor kStationery(255, 255, 0);
const QColor kGrid(0, 0, 128);
const QColor kOutline(0, 128, 0);
const QColor kBand(176, 196, 222);
const QColor kOverlap(255, 0, 0);
const QColor kBackground(255, 255, 255);
constexpr int kOutlineWidth = 4;
constexpr int kGridStep = 100;
constexpr int kBandFontHeight = 25;
constexpr int kPrintFontHeight = 24;
constexpr int kTrackerMargin = 6;
constexpr int kWheelStep = 120;
// 0.1 mm an inch: a printed logical unit is 0.1 mm on paper.
constexpr double kUnitsPerInchOnPaper = 254.0;
constexpr int kPrintLeft = 100;
constexpr int kMenuCategory = 50;

struct MenuEntry {
  UINT id;
  const char* text;
};
// The context menu (resource 1020); 0 is a separator.
constexpr MenuEntry kContextMenu[] = {
  {CLabelView::ID_CANCEL_EDIT, "Cancel Edit"},
  {0, ""},
  {CLabelView::ID_EDIT_CUT, "Cut"},
  {CLabelView::ID_EDIT_COPY, "Copy"},
  {CLabelView::ID_EDIT_PASTE, "Paste"},
  {0, ""},
  {CLabelView::ID_ALIGN_TOP, "Align Top"},
  {CLabelView::ID_ALIGN_BOTTOM, "Align Bottom"},
  {CLabelView::ID_ALIGN_LEFT, "Align Left"},
  {CLabelView::ID_ALIGN_RIGHT, "Align Right"},
  {0, ""},
  {CLabelView::ID_SAME_WIDTH, "Make Same Width"},
  {CLabelView::ID_SAME_HEIGHT, "Make Same Height"},
  {CLabelView::ID_SAME_SIZE, "Make Same Size"},
  {0, ""},
  {CLabelView::ID_CLEAN, "Clean"},
};

struct AlignRow {
  UINT id;
  labelarrange::Align command;
};
constexpr AlignRow kAlignCommands[] = {
  {CLabelView::ID_ALIGN_TOP, labelarrange::Align::Top},
  {CLabelView::ID_ALIGN_BOTTOM, labelarrange::Align::Bottom},
  {CLabelView::ID_ALIGN_LEFT, labelarrange::Align::Left},
  {CLabelView::ID_ALIGN_RIGHT, labelarrange::Align::Right},
  {CLabelView::ID_SAME_WIDTH, labelarrange::Align::SameWidth},
  {CLabelView::ID_SAME_HEIGHT, labelarrange::Align::SameHeight},
  {CLabelView::ID_SAME_SIZE, labelarrange::Align::SameSize},
};

struct Accelerator {
  int key;
  Qt::KeyboardModifiers modifiers;
  UINT id;
};
// Ctrl+A belongs to the form's list; Ctrl+Z has nothing to undo here.
const Accelerator kAccelerators[] = {
  {Qt::Key_Escape, Qt::NoModifier, CLabelView::ID_ESCAPE},
  {Qt::Key_C, Qt::ControlModifier, CLabelView::ID_EDIT_COPY},
  {Qt::Key_X, Qt::ControlModifier, CLabelView::ID_EDIT_CUT},
  {Qt::Key_Delete, Qt::NoModifier, CLabelView::ID_EDIT_CUT},
  {Qt::Key_V, Qt::ControlModifier, CLabelView::ID_EDIT_PASTE},
  {Qt::Key_Insert, Qt::NoModifier, CLabelView::ID_EDIT_PASTE},
  {Qt::Key_F2, Qt::NoModifier, CLabelView::ID_DESELECT},
};

// The command of a key, 0 when the key is not one of the view's.
UINT AcceleratorOf(const QKeyEvent& event)
{
  const Qt::KeyboardModifiers modifiers =
    event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  for (const Accelerator& accelerator : kAccelerators)
    if (accelerator.key == event.key() && accelerator.modifiers == modifiers)
      return accelerator.id;
  return 0;
}

// a x b / c rounded, as the system's mapping computes scroll sizes.
int MulDivInt(int a, int b, int c)
{
  return c == 0 ? 0 : static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

// A pen of the width in label units, never thinner than a device pixel, as
// the system's pens are.
QPen LabelPen(const QPainter& painter, const QColor& colour, int widthUnits, Qt::PenStyle style = Qt::SolidLine)
{
  const QTransform& t = painter.worldTransform();
  const double unit = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
  if (widthUnits * unit < 1.0)
    return QPen(colour, 0, style); // cosmetic: one device pixel
  return QPen(colour, widthUnits, style);
}

QString FromStd(const std::string& text)
{
  return QString::fromStdString(text);
}

bool IsPanelLogo(const CDrawRect& object)
{
  return object.m_field.m_nUsage == kUsageLogo &&
         (object.m_field.m_nParameter == kLargePanelLogo || object.m_field.m_nParameter == kSmallPanelLogo);
}

CRect Normalised(CRect r)
{
  r.NormalizeRect();
  return r;
}

QRect ToQRect(const CRect& r)
{
  return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).normalized();
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
  UINT flags = 0;
  if (buttons & Qt::LeftButton)
    flags |= mousekey::kLButton;
  if (buttons & Qt::RightButton)
    flags |= mousekey::kRButton;
  if (modifiers & Qt::ShiftModifier)
    flags |= mousekey::kShift;
  if (modifiers & Qt::ControlModifier)
    flags |= mousekey::kControl;
  return flags;
}

std::optional<labelarrange::Arrow> ArrowOf(int key)
{
  switch (key) {
  case Qt::Key_Left: return labelarrange::Arrow::Left;
  case Qt::Key_Right: return labelarrange::Arrow::Right;
  case Qt::Key_Up: return labelarrange::Arrow::Up;
  case Qt::Key_Down: return labelarrange::Arrow::Down;
  default: return std::nullopt;
  }
}

// A text drawn into a rectangle of label units, upright on the device
// whatever way the painter's y runs.
void DrawUprightText(QPainter& painter, const CRect& labelRect, const QString& text, const QString& face,
                     int heightUnits, int weight, bool turned)
{
  const QTransform transform = painter.worldTransform();
  const QRectF device = transform.mapRect(QRectF(ToQRect(labelRect)));
  const double unit = std::hypot(transform.m21(), transform.m22());
  QFont font(face);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(heightUnits * unit))));
  font.setWeight(static_cast<QFont::Weight>(weight));
  painter.save();
  painter.resetTransform();
  painter.setFont(font);
  painter.setPen(Qt::black);
  if (turned) {
    // Turned 270 degrees: read from the bottom up, centred in the band.
    painter.translate(device.center());
    painter.rotate(-90);
    const QRectF turnedBox(-device.height() / 2, -device.width() / 2, device.height(), device.width());
    painter.drawText(turnedBox, Qt::AlignCenter | Qt::TextSingleLine, text);
  } else {
    painter.drawText(device, Qt::AlignCenter | Qt::TextSingleLine, text);
  }
  painter.restore();
}

} // namespace
} // namespace labelview

using namespace labelview;

CLabelView::CLabelView()
{
  SetPreviewTitle(FromStd(GetLangString(10, "labelFormatReport", 6892)));
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  horizontalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setRange(0, 0);
}

CLabelView::~CLabelView()
{
  m_timer.stop();
  if (CLabelDoc* doc = GetLabelDoc(); doc && doc->GetToolHost() == this)
    doc->SetToolHost(nullptr);
}

CLabelDoc* CLabelView::GetLabelDoc() const
{
  return dynamic_cast<CLabelDoc*>(GetDocument());
}

void CLabelView::OnInitialUpdate()
{
  if (CLabelDoc* doc = GetLabelDoc()) {
    doc->SetToolHost(this);
    SetLabelScrollSizes(doc->GetFormatWidth(), doc->GetFormatHeight());
  }
}

// ---- Mapping -------------------------------------------------------------------------------

QTransform CLabelView::ScreenTransform(int formatHeight) const
{
  const CLabelDoc* doc = GetLabelDoc();
  const double unitsPerInch = doc ? std::max(1, doc->GetUnitsPerInch()) : 300.0;
  const double sx = viewport()->logicalDpiX() / unitsPerInch;
  const double sy = viewport()->logicalDpiY() / unitsPerInch;
  // Window origin (-20, height + 60): y grows upward.
  return QTransform(sx, 0, 0, -sy, kMarginLeft * sx - horizontalScrollBar()->value(),
                    (formatHeight + kMarginTop) * sy - verticalScrollBar()->value());
}

QTransform CLabelView::LabelTransform() const
{
  const CLabelDoc* doc = GetLabelDoc();
  return ScreenTransform(doc ? doc->GetFormatHeight() : 0);
}

QPoint CLabelView::LabelToWindow(QPoint labelPoint) const
{
  return LabelTransform().map(QPointF(labelPoint)).toPoint();
}

QPoint CLabelView::WindowToLabel(QPoint windowPoint) const
{
  return LabelTransform().inverted().map(QPointF(windowPoint)).toPoint();
}

CRect CLabelView::WindowToLabelRect(const CRect& windowRect) const
{
  const QPoint a = WindowToLabel(QPoint(windowRect.left, windowRect.top));
  const QPoint b = WindowToLabel(QPoint(windowRect.right, windowRect.bottom));
  return CRect(a.x(), a.y(), b.x(), b.y());
}

CRect CLabelView::LabelToWindowRect(const CRect& labelRect) const
{
  const QPoint a = LabelToWindow(QPoint(labelRect.left, labelRect.top));
  const QPoint b = LabelToWindow(QPoint(labelRect.right, labelRect.bottom));
  return Normalised(CRect(a.x(), a.y(), b.x(), b.y()));
}

void CLabelView::SetLabelScrollSizes(int width, int height)
{
  const CLabelDoc* doc = GetLabelDoc();
  const int unitsPerInch = doc ? std::max(1, doc->GetUnitsPerInch()) : 300;
  m_totalSize = QSize(MulDivInt(width + 2 * kMarginLeft, viewport()->logicalDpiX(), unitsPerInch),
                      MulDivInt(height + 2 * kMarginTop, viewport()->logicalDpiY(), unitsPerInch));
  const QSize page = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, m_totalSize.width() - page.width()));
  verticalScrollBar()->setRange(0, std::max(0, m_totalSize.height() - page.height()));
  horizontalScrollBar()->setPageStep(std::max(1, m_totalSize.width() / 10));
  verticalScrollBar()->setPageStep(std::max(1, m_totalSize.height() / 10));
  horizontalScrollBar()->setSingleStep(std::max(1, m_totalSize.width() / 100));
  verticalScrollBar()->setSingleStep(std::max(1, m_totalSize.height() / 100));
}

CRect CLabelView::GetStationeryRect(const CRect& extent, int rotation, int labelWidth, int labelHeight,
                                    int leftMargin)
{
  const LONG w = extent.right;
  const LONG h = extent.bottom;
  switch (rotation) {
  case 1: return CRect(0, std::max<LONG>(0, h - labelWidth - leftMargin), labelHeight, h - leftMargin);
  case 2: return CRect(std::max<LONG>(0, w - labelWidth - leftMargin), h - labelHeight, w - leftMargin, h);
  default: return CRect(leftMargin, 0, std::min<LONG>(w, leftMargin + labelWidth), labelHeight);
  }
}

// ---- Selection ---------------------------------------------------------------------------

bool CLabelView::IsSelected(const CDrawRect* object) const
{
  return object && std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
}

void CLabelView::Select(CDrawRect* object, bool add)
{
  if (!add) {
    OnLabelUpdate(nullptr, labelhint::kObjects, {});
    m_selection.clear();
  }
  if (object && !IsSelected(object)) {
    m_selection.push_back(object);
    InvalidateObject(object);
  }
}

void CLabelView::SelectWithinRect(const CRect& windowRect, bool add)
{
  if (!add)
    Select(nullptr, false);
  const CLabelDoc* doc = GetLabelDoc();
  if (!doc)
    return;
  const CRect rect = Normalised(WindowToLabelRect(windowRect));
  for (CDrawRect* object : doc->Objects())
    if (object->Intersects(rect) && !IsSelected(object)) {
      m_selection.push_back(object);
      InvalidateObject(object);
    }
}

void CLabelView::Deselect(CDrawRect* object)
{
  const auto it = std::find(m_selection.begin(), m_selection.end(), object);
  if (it == m_selection.end())
    return;
  InvalidateObject(object);
  m_selection.erase(it);
}

void CLabelView::InvalidateObject(const CDrawRect* object)
{
  if (!object)
    return;
  CRect r = LabelToWindowRect(object->m_position);
  const int margin = (IsEditing() && IsSelected(object) ? kTrackerMargin : 0) + 1;
  viewport()->update(ToQRect(r).adjusted(-margin, -margin, margin, margin));
}

// ---- Mouse capture and cursor ------------------------------------------------------------

void CLabelView::CaptureMouse()
{
  // A widget keeps the mouse while a button is held; the flag tells the tools.
  m_capture = true;
}

void CLabelView::ReleaseMouse()
{
  m_capture = false;
}

void CLabelView::SetToolCursor(int cursorShape)
{
  viewport()->setCursor(QCursor(static_cast<Qt::CursorShape>(cursorShape)));
}

void CLabelView::DrawFocusRect(const CRect& windowRect)
{
  // Drawn the same way twice, the rectangle is gone.
  const CRect r = Normalised(windowRect);
  if (m_focusRect && *m_focusRect == r)
    m_focusRect.reset();
  else
    m_focusRect = r;
  viewport()->update();
}

void CLabelView::CancelEdit()
{
  ReleaseMouse();
  if (CDrawTool* tool = CDrawTool::FindTool(CDrawTool::m_currentShape)) {
    tool->OnCancel();
    Select(nullptr, false);
    if (CLabelDoc* doc = GetLabelDoc())
      doc->UpdateAllViews(nullptr, labelhint::kAll);
  }
  CDrawTool::m_currentShape = CDrawTool::kSelectShape;
}

bool CLabelView::IsEditing() const
{
  const CLabelDoc* doc = GetLabelDoc();
  return doc && doc->GetCurFormat();
}

// ---- Updates -----------------------------------------------------------------------------

void CLabelView::OnLabelUpdate(QWidget*, LPARAM hint, const LabelUpdate& update)
{
  switch (hint) {
  case labelhint::kObject: InvalidateObject(update.object); break;
  case labelhint::kObjects: {
    const std::vector<CDrawRect*>& objects = update.objects ? *update.objects : m_selection;
    for (const CDrawRect* object : objects)
      InvalidateObject(object);
    break;
  }
  case labelhint::kRemoved:
    if (update.objects && update.objects != &m_selection) {
      // A copy: the list given may be the caller's and change under us.
      const std::vector<CDrawRect*> removed = *update.objects;
      for (CDrawRect* object : removed) {
        InvalidateObject(object);
        std::erase(m_selection, object);
      }
    }
    break;
  case labelhint::kEmbedded: break;
  case labelhint::kAll:
  case labelhint::kReload:
  case labelhint::kLivePosition:
    if (const CLabelDoc* doc = GetLabelDoc())
      SetLabelScrollSizes(doc->GetFormatWidth(), doc->GetFormatHeight());
    viewport()->update();
    break;
  default: break; // kRender, kReset: nothing to show here
  }
}

// ---- Object order and fill ---------------------------------------------------------------

void CLabelView::MoveSelectedToBack()
{
  MoveFirstSelected(true);
}

void CLabelView::MoveSelectedToFront()
{
  MoveFirstSelected(false);
}

// The first selected object to the head of the list (drawn first) or to its tail.
void CLabelView::MoveFirstSelected(bool toBack)
{
  CLabelDoc* doc = GetLabelDoc();
  CDesignerFormat* format = doc ? doc->GetCurFormat() : nullptr;
  if (!format || m_selection.empty())
    return;
  auto& objects = format->m_objects;
  const auto it = std::find_if(objects.begin(), objects.end(),
                               [&](const auto& object) { return object.get() == m_selection.front(); });
  if (it == objects.end())
    return;
  if (toBack)
    std::rotate(objects.begin(), it, it + 1);
  else
    std::rotate(it, it + 1, objects.end());
  InvalidateObject(m_selection.front());
}

void CLabelView::ToggleTransparent()
{
  for (CDrawRect* object : m_selection)
    object->SetFillBrush(object->GetFillBrush() == stockbrush::kNull ? stockbrush::kWhite : stockbrush::kNull);
}

// ---- Commands ----------------------------------------------------------------------------

bool CLabelView::IsCommandEnabled(UINT id) const
{
  const CLabelDoc* doc = GetLabelDoc();
  switch (id) {
  case ID_ALIGN_TOP:
  case ID_ALIGN_BOTTOM:
  case ID_ALIGN_LEFT:
  case ID_ALIGN_RIGHT:
  case ID_SAME_WIDTH:
  case ID_SAME_HEIGHT:
  case ID_SAME_SIZE: return m_selection.size() > 1;
  case ID_EDIT_COPY:
  case ID_EDIT_CUT: return !m_selection.empty();
  case ID_EDIT_PASTE: {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Anything may be offered: a paste of another program's data says it
    // cannot be used.
    return data && !data->formats().isEmpty();
  }
  case ID_FILE_SAVE: return doc && !doc->Formats().empty();
  case ID_EDIT_UNDO: return false;
  default: return true;
  }
}

bool CLabelView::OnCommand(UINT id)
{
  switch (id) {
  case ID_ALIGN_TOP:
  case ID_ALIGN_BOTTOM:
  case ID_ALIGN_LEFT:
  case ID_ALIGN_RIGHT:
  case ID_SAME_WIDTH:
  case ID_SAME_HEIGHT:
  case ID_SAME_SIZE: Align(id); return true;
  case ID_CLEAN: OnClean(); return true;
  case ID_DESELECT:
    OnLabelUpdate(nullptr, labelhint::kObjects, {});
    m_selection.clear();
    return true;
  case ID_CANCEL_EDIT:
  case ID_ESCAPE: CancelEdit(); return true;
  case ID_EDIT_COPY: OnCopy(); return true;
  case ID_EDIT_CUT: OnCut(); return true;
  case ID_EDIT_PASTE: OnPaste(); return true;
  case ID_FILE_PRINT: OnFilePrint(); return true;
  case ID_FILE_SAVE: OnSave(); return true;
  case ID_FILE_OPEN:
  case ID_FILE_SAVE_TO:
    if (m_fileManager)
      m_fileManager(id);
    return true;
  default: return false;
  }
}

void CLabelView::Align(UINT id)
{
  const auto row = std::find_if(std::begin(kAlignCommands), std::end(kAlignCommands),
                                [id](const AlignRow& r) { return r.id == id; });
  if (row == std::end(kAlignCommands) || m_selection.size() < 2)
    return;
  std::vector<CRect> rects;
  for (const CDrawRect* object : m_selection)
    rects.push_back(object->m_position);
  labelarrange::Apply(row->command, rects);
  // Positions change directly: the format is not marked changed.
  for (std::size_t n = 0; n < m_selection.size(); ++n) {
    InvalidateObject(m_selection[n]);
    m_selection[n]->m_position = rects[n];
    InvalidateObject(m_selection[n]);
  }
  if (CLabelDoc* doc = GetLabelDoc())
    doc->UpdateAllViews(this, labelhint::kAll);
}

void CLabelView::OnClean()
{
  CLabelDoc* doc = GetLabelDoc();
  if (!doc || !doc->GetCurFormat())
    return;
  doc->CleanFormat(*doc->GetCurFormat(), this);
  viewport()->update();
  doc->UpdateAllViews(this, labelhint::kAll);
}

std::vector<std::pair<UINT, QString>> CLabelView::ContextMenuEntries()
{
  std::vector<std::pair<UINT, QString>> entries;
  for (const MenuEntry& entry : kContextMenu) {
    if (entry.id == 0) {
      entries.emplace_back(0, QString());
      continue;
    }
    const std::string key = "m" + std::to_string(entry.id);
    const std::string translated = GetLangString(kMenuCategory, key.c_str(), 0);
    entries.emplace_back(entry.id, translated == key ? QString::fromLatin1(entry.text) : FromStd(translated));
  }
  return entries;
}

void CLabelView::ShowContextMenu(QPoint windowPoint)
{
  QMenu menu(this);
  for (const auto& [id, text] : ContextMenuEntries()) {
    if (id == 0) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(text);
    action->setData(id);
    action->setEnabled(IsCommandEnabled(id));
  }
  if (const QAction* chosen = menu.exec(viewport()->mapToGlobal(windowPoint)))
    OnCommand(chosen->data().toUInt());
}

// ---- Clipboard ---------------------------------------------------------------------------

void CLabelView::OnCopy()
{
  if (m_selection.empty())
    return;
  if (std::unique_ptr<QMimeData> data = labelclipboard::MakeMimeData(m_selection))
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void CLabelView::OnCut()
{
  CLabelDoc* doc = GetLabelDoc();
  if (!doc || m_selection.empty())
    return;
  OnCopy();
  doc->UpdateAllViews(this, labelhint::kRemoved, {nullptr, &m_selection, nullptr});
  OnLabelUpdate(nullptr, labelhint::kObjects, {});
  // The nutrition panels stay, and so does everything selected after one.
  const std::vector<CDrawRect*> selected = m_selection;
  for (CDrawRect* object : selected) {
    if (IsPanelLogo(*object))
      break;
    doc->RemoveObject(object);
  }
  m_selection.clear();
  doc->UpdateAllViews(this, labelhint::kAll);
}

void CLabelView::OnPaste()
{
  CLabelDoc* doc = GetLabelDoc();
  CDesignerFormat* format = doc ? doc->GetCurFormat() : nullptr;
  if (!format)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  OnLabelUpdate(nullptr, labelhint::kObjects, {});
  m_selection.clear();
  labelclipboard::Pasted pasted = labelclipboard::Read(QGuiApplication::clipboard()->mimeData(), doc);
  QApplication::restoreOverrideCursor();
  if (pasted.status != labelclipboard::Status::Ok) {
    TzMessageBox(GetLangString(3, "failedToCreateObject", 5542), TZ_MB_OK | TZ_MB_ICONSTOP);
    return;
  }
  const std::size_t limit = static_cast<std::size_t>(std::max(0, doc->GetLimits().maxLabelFields));
  if (format->m_objects.size() + pasted.objects.size() > limit) {
    TzMessageBox(GetLangString(3, "maxFields", 5506), TZ_MB_OK | TZ_MB_ICONSTOP);
    return;
  }
  for (std::unique_ptr<CDrawRect>& object : pasted.objects) {
    if (IsPanelLogo(*object))
      break;
    if (CDrawRect* added = doc->AddObject(std::move(object)))
      m_selection.push_back(added);
    else
      break;
  }
  format->m_changed = 1;
  doc->SetModifiedFlag(TRUE);
  doc->UpdateAllViews(nullptr, labelhint::kObjects, {nullptr, &m_selection, nullptr});
}

// ---- Drop --------------------------------------------------------------------------------

bool CLabelView::DropUsage(const QMimeData* data, QPoint windowPoint)
{
  CLabelDoc* doc = GetLabelDoc();
  const std::optional<daDList::Entry> entry = daDList::FromMimeData(data);
  if (!doc || !doc->GetCurFormat() || !entry)
    return false;
  if (m_chooseFieldUsage) {
    m_chooseFieldUsage(entry->data, entry->text);
  } else {
    const int usage = entry->data;
    CDrawTool::m_newFieldUsage = static_cast<BYTE>(usage);
    CDrawTool::m_newFieldRotation = 0;
    CDrawTool::m_currentShape =
      usage == kUsageLine ? CDrawRect::kLine : usage == kUsageBox ? CDrawRect::kHollowRectangle : CDrawRect::kRectangle;
  }
  bool made = false;
  if (CDrawTool* tool = CDrawTool::CurrentTool()) {
    if (tool->CreateDrawObj(this, windowPoint, QSize(50, 50))) {
      doc->KeepSelectionInBounds();
      doc->UpdateAllViews(this, labelhint::kAll);
      made = true;
    }
    tool->OnCancel();
  }
  viewport()->update();
  return made;
}

void CLabelView::dragEnterEvent(QDragEnterEvent* event)
{
  AcceptUsageDrag(event);
}

void CLabelView::dragMoveEvent(QDragMoveEvent* event)
{
  AcceptUsageDrag(event);
}

// Usages from the form's list are taken, as copies, while objects may be edited.
void CLabelView::AcceptUsageDrag(QDragMoveEvent* event)
{
  if (IsEditing() && event->mimeData()->hasFormat(QString::fromLatin1(daDList::kMimeFormat))) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CLabelView::dropEvent(QDropEvent* event)
{
  // The viewport's events come with viewport (window) points.
  if (DropUsage(event->mimeData(), event->position().toPoint())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// ---- Mouse -------------------------------------------------------------------------------

void CLabelView::OnLButtonDown(UINT flags, QPoint point)
{
  CLabelDoc* doc = GetLabelDoc();
  if (CDrawTool* tool = CDrawTool::CurrentTool())
    tool->OnLButtonDown(this, flags, point);
  if (doc)
    doc->UpdateAllViews(this, labelhint::kAll);
  m_timer.start(kTimerMs, this);
  m_tracking = true;
}

void CLabelView::OnLButtonUp(UINT flags, QPoint point)
{
  CLabelDoc* doc = GetLabelDoc();
  if (CDrawTool* tool = CDrawTool::CurrentTool())
    tool->OnLButtonUp(this, flags, point);
  if (doc && (doc->KeepSelectionInBounds() || m_selection.size() == 1))
    doc->UpdateAllViews(this, labelhint::kAll);
  m_tracking = false;
  m_timer.stop();
  viewport()->update();
}

void CLabelView::mousePressEvent(QMouseEvent* event)
{
  if (!IsEditing()) {
    CPrintScrollView::mousePressEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  UINT flags = MouseFlags(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) {
    OnLButtonDown(flags, point);
  } else if (event->button() == Qt::RightButton) {
    if (event->modifiers() & Qt::ShiftModifier) {
      // Shift and the right button drag as the left one does.
      OnLButtonDown(flags | mousekey::kLButton, point);
      m_rightDrag = true;
    } else {
      ShowContextMenu(point);
    }
  }
  event->accept();
}

void CLabelView::mouseMoveEvent(QMouseEvent* event)
{
  if (!IsEditing()) {
    CPrintScrollView::mouseMoveEvent(event);
    return;
  }
  if (!m_rightDrag) {
    if (CDrawTool* tool = CDrawTool::CurrentTool())
      tool->OnMouseMove(this, MouseFlags(event->buttons(), event->modifiers()), event->position().toPoint());
    if (m_tracking)
      if (CLabelDoc* doc = GetLabelDoc())
        doc->UpdateAllViews(nullptr, labelhint::kLivePosition);
  }
  event->accept();
}

void CLabelView::mouseReleaseEvent(QMouseEvent* event)
{
  if (!IsEditing()) {
    CPrintScrollView::mouseReleaseEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  const UINT flags = MouseFlags(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) {
    OnLButtonUp(flags, point);
  } else if (event->button() == Qt::RightButton) {
    OnLButtonUp(flags, point);
    m_rightDrag = false;
  }
  event->accept();
}

void CLabelView::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (!IsEditing()) {
    CPrintScrollView::mouseDoubleClickEvent(event);
    return;
  }
  if (event->button() == Qt::LeftButton)
    if (CDrawTool* tool = CDrawTool::CurrentTool())
      tool->OnLButtonDblClk(this, MouseFlags(event->buttons(), event->modifiers()), event->position().toPoint());
  event->accept();
}

void CLabelView::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != m_timer.timerId()) {
    CPrintScrollView::timerEvent(event);
    return;
  }
  // Shared by every label view: the preview renders only when the mouse moved.
  static QPoint lastSeen(0, 0);
  const QPoint now = QCursor::pos();
  if (m_tracking && now != lastSeen) {
    lastSeen = now;
    if (CLabelDoc* doc = GetLabelDoc())
      doc->UpdateAllViews(this, labelhint::kRender);
  }
}

void CLabelView::wheelEvent(QWheelEvent* event)
{
  const int lines = event->angleDelta().y() / kWheelStep;
  QScrollBar* bar = verticalScrollBar();
  for (int n = 0; n < std::abs(lines); ++n)
    bar->triggerAction(lines > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
  event->accept();
}

// ---- Keyboard ----------------------------------------------------------------------------

void CLabelView::keyPressEvent(QKeyEvent* event)
{
  if (const UINT command = AcceleratorOf(*event)) {
    if (IsCommandEnabled(command))
      OnCommand(command);
    event->accept();
    return;
  }
  const std::optional<labelarrange::Arrow> arrow = ArrowOf(event->key());
  CLabelDoc* doc = GetLabelDoc();
  if (!arrow || !doc) {
    CPrintScrollView::keyPressEvent(event);
    return;
  }
  event->accept();
  if (m_selection.empty())
    return;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  for (CDrawRect* object : m_selection) {
    InvalidateObject(object);
    object->m_position = labelarrange::Nudge(object->m_position, *arrow, shift, ctrl);
    InvalidateObject(object);
  }
  doc->SetModifiedFlag(TRUE);
  doc->UpdateAllViews(this, labelhint::kRender);
  OnLabelUpdate(this, labelhint::kAll, {});
}

void CLabelView::keyReleaseEvent(QKeyEvent* event)
{
  CLabelDoc* doc = GetLabelDoc();
  if (!ArrowOf(event->key()) || !doc) {
    CPrintScrollView::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (event->isAutoRepeat())
    return;
  doc->KeepSelectionInBounds();
  OnLabelUpdate(this, labelhint::kAll, {});
  doc->UpdateAllViews(this, labelhint::kObjects, {nullptr, &m_selection, nullptr});
  if (doc->WarnIfOverlap())
    viewport()->update();
}

// ---- Window ------------------------------------------------------------------------------

bool CLabelView::event(QEvent* event)
{
  if (CAppMessageEvent* message = AsAppMessage(event); message && message->Message() == WM_SAVE_EDITOR) {
    message->SetResult(OnSave(message->WParam()));
    return true;
  }
  // The view's keys are its own while it has the focus.
  if (event->type() == QEvent::ShortcutOverride && AcceleratorOf(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return CPrintScrollView::event(event);
}

void CLabelView::focusInEvent(QFocusEvent* event)
{
  CPrintScrollView::focusInEvent(event);
  // The selection shows its handles again.
  if (!m_selection.empty())
    OnLabelUpdate(nullptr, labelhint::kObjects, {});
}

void CLabelView::resizeEvent(QResizeEvent* event)
{
  CPrintScrollView::resizeEvent(event);
  if (const CLabelDoc* doc = GetLabelDoc())
    SetLabelScrollSizes(doc->GetFormatWidth(), doc->GetFormatHeight());
  viewport()->update();
}

void CLabelView::scrollContentsBy(int, int)
{
  viewport()->update();
}

LRESULT CLabelView::OnSave(WPARAM how)
{
  CLabelDoc* doc = GetLabelDoc();
  if (!doc)
    return 0;
  if (m_takeFormData && !m_takeFormData())
    return 2;
  return doc->SaveDocument(how);
}

// ---- Drawing -----------------------------------------------------------------------------

void CLabelView::paintEvent(QPaintEvent*)
{
  QPainter painter(viewport());
  OnDraw(&painter);
}

void CLabelView::OnDraw(QPainter* dc)
{
  const CLabelDoc* doc = GetLabelDoc();
  const CDesignerFormat* format = doc ? doc->GetCurFormat() : nullptr;
  if (!format) {
    dc->fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    return;
  }
  dc->fillRect(viewport()->rect(), kBackground);
  dc->save();
  dc->setTransform(LabelTransform());
  DrawFormat(*dc, *format, false);
  dc->restore();
  if (m_focusRect) {
    dc->setPen(QPen(Qt::black, 1, Qt::DotLine));
    dc->setBrush(Qt::NoBrush);
    dc->drawRect(ToQRect(*m_focusRect));
  }
}

void CLabelView::DrawFormat(QPainter& painter, const CDesignerFormat& format, bool printing) const
{
  const CLabelDoc* doc = GetLabelDoc();
  const CRect extent = format.GetExtent();
  const LONG width = extent.right - extent.left;
  const LONG height = extent.bottom - extent.top;
  if (!printing) {
    const LabelSettings& settings = doc->Settings();
    const CRect stock = GetStationeryRect(CRect(0, 0, width, height), format.m_nRotation, settings.labelWidth,
                                          settings.labelHeight, settings.leftMargin);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(QBrush(kStationery, Qt::DiagCrossPattern));
    painter.drawRect(ToQRect(stock));
    if (RegGetShowGrid()) {
      painter.setPen(LabelPen(painter, kGrid, 1, Qt::DotLine));
      for (LONG x = kGridStep; x < width; x += kGridStep)
        painter.drawLine(QPoint(x, 0), QPoint(x, height));
      for (LONG y = kGridStep; y < height; y += kGridStep)
        painter.drawLine(QPoint(0, y), QPoint(width, y));
    }
  }
  painter.setPen(LabelPen(painter, kOutline, kOutlineWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(0, 0), QPoint(width, height)));
  DrawStoreNameBand(painter, format);
  if (printing)
    return;
  const std::vector<CDrawRect*> objects = doc->Objects();
  for (const CDrawRect* object : objects)
    object->Draw(painter);
  // Fields that print over each other are outlined; lines and boxes may.
  painter.setPen(LabelPen(painter, kOverlap, 1));
  painter.setBrush(Qt::NoBrush);
  for (std::size_t a = 0; a < objects.size(); ++a) {
    const BYTE usageA = objects[a]->m_field.m_nUsage;
    if (usageA == kUsageLine || usageA == kUsageBox)
      continue;
    for (std::size_t b = a + 1; b < objects.size(); ++b) {
      const BYTE usageB = objects[b]->m_field.m_nUsage;
      if (usageB == kUsageLine || usageB == kUsageBox)
        continue;
      const QRect overlap = ToQRect(objects[a]->m_position).intersected(ToQRect(objects[b]->m_position));
      if (!overlap.isEmpty())
        painter.drawRect(overlap);
    }
  }
  if (IsEditing())
    for (const CDrawRect* object : m_selection)
      object->DrawTracker(painter, CDrawRect::kTrackerSelected);
}

void CLabelView::DrawStoreNameBand(QPainter& painter, const CDesignerFormat& format) const
{
  const CLabelDoc* doc = GetLabelDoc();
  if (!doc || doc->GetStoreNameDots() <= 0)
    return;
  const CRect band = Normalised(doc->StoreNameBand(format.GetExtent(), format.m_nRotation, true));
  painter.fillRect(ToQRect(band), kBand);
  DrawUprightText(painter, band, FromStd(GetLangString(4, "storeName", 6030)), QStringLiteral("Tahoma"),
                  kBandFontHeight, QFont::Normal, format.m_nRotation == 1);
}

// ---- Printing ----------------------------------------------------------------------------

void CLabelView::OnFilePrint()
{
  const QString title = PrintDocumentName();
  SetDocumentTitle(FromStd(GetLangString(10, "labelDesigner", 6906)));
  OnPagePrint();
  SetDocumentTitle(title);
}

bool CLabelView::OnPreparePrinting(CPrintInfo* pInfo)
{
  m_savedOrientation = static_cast<int>(SetPrintOrientation(DMORIENT_PORTRAIT));
  if (pInfo && pInfo->m_pPrinter)
    pInfo->m_pPrinter->setPageOrientation(QPageLayout::Portrait);
  if (pInfo)
    pInfo->OfferPreviewPages(m_printPages);
  if (DoPreparePrinting(pInfo))
    return true;
  // No run follows to give the orientation back.
  SetPrintOrientation(m_savedOrientation);
  return false;
}

void CLabelView::OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo)
{
  CPrintScrollView::OnBeginPrinting(dc, pInfo);
  CLabelDoc* doc = GetLabelDoc();
  if (doc)
    doc->SyncFormatExtent();
  m_printTime = ReportTimeStamp();
  if (!m_printFont) {
    m_printFont.emplace(QStringLiteral("Arial"));
    m_printFont->setPixelSize(kPrintFontHeight);
    m_printFont->setWeight(QFont::Bold);
  }
  // The page count is known before the first page, so every footer counts.
  const CDesignerFormat* format = doc ? doc->GetCurFormat() : nullptr;
  if (!pInfo || !pInfo->m_pPrinter || !format)
    return;
  QPrinter* printer = pInfo->m_pPrinter;
  const double scale = printer->resolution() / kUnitsPerInchOnPaper;
  const QRect paint = printer->pageLayout().paintRectPixels(printer->resolution());
  const int pageHeight = static_cast<int>(paint.height() / scale);
  const CRect extent = format->GetExtent();
  const int count = static_cast<int>(format->m_objects.size());
  m_printPages = labelfieldtable::PageCount(pageHeight, extent.bottom - extent.top, count);
  m_labelOnReportPage = m_printPages == 1;
  pInfo->SetMaxPage(static_cast<UINT>(m_printPages));
}

void CLabelView::OnPrepareDC(QPainter* dc, CPrintInfo* pInfo)
{
  if (pInfo && m_printPages > 0 && pInfo->m_nCurPage > static_cast<UINT>(m_printPages)) {
    pInfo->m_bContinuePrinting = false;
    return;
  }
  CPrintScrollView::OnPrepareDC(dc, pInfo);
}

void CLabelView::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
  const CLabelDoc* doc = GetLabelDoc();
  const CDesignerFormat* format = doc ? doc->GetCurFormat() : nullptr;
  if (!dc || !pInfo || !pInfo->m_pPrinter || !format || !m_printFont)
    return;
  const double scale = pInfo->m_pPrinter->resolution() / kUnitsPerInchOnPaper;
  dc->save();
  dc->translate(pInfo->m_rectDraw.topLeft());
  dc->scale(scale, scale);
  m_pageRect = QRect(0, 0, static_cast<int>(pInfo->m_rectDraw.width() / scale),
                     static_cast<int>(pInfo->m_rectDraw.height() / scale));
  dc->setFont(*m_printFont);
  dc->setPen(Qt::black);
  const int page = static_cast<int>(pInfo->m_nCurPage);
  const std::string file = doc->GetInName().empty() ? std::string() : GetNameFromPath(doc->GetInName().c_str());
  const std::string header = labelfieldtable::HeaderText(format->m_strDescription, format->m_nNumber,
                                                         format->m_nRotation, m_printTime, file);
  const int band = labelfieldtable::kBandHeight;
  dc->drawText(QRect(m_pageRect.left(), m_pageRect.top(), m_pageRect.width(), band),
               Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, FromStd(header));
  const int count = static_cast<int>(format->m_objects.size());
  const CRect extent = format->GetExtent();
  const int height = extent.bottom - extent.top;
  if (page == 1) {
    std::vector<const CDrawObj*> rows;
    for (const CDrawObj* object : format->FieldOrder())
      if (object && object->m_field.m_nUsage != 0)
        rows.push_back(object);
    labelfieldtable::Draw(*dc, m_pageRect, rows, count);
    if (m_labelOnReportPage)
      DrawLabelForPrint(*dc, *format, labelfieldtable::LabelTopOnPage(true, height, count));
  } else {
    DrawLabelForPrint(*dc, *format, labelfieldtable::LabelTopOnPage(false, height, count));
  }
  dc->setFont(*m_printFont);
  dc->setPen(Qt::black);
  dc->drawText(QRect(m_pageRect.left(), m_pageRect.bottom() - band, m_pageRect.width(), band),
               Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
               FromStd(labelfieldtable::FooterText(page, std::max(1, m_printPages))));
  dc->restore();
}

void CLabelView::DrawLabelForPrint(QPainter& painter, const CDesignerFormat& format, int labelTop) const
{
  const CRect extent = format.GetExtent();
  painter.save();
  // The label's top edge at labelTop below the page's top; y grows upward.
  painter.translate(kPrintLeft, labelTop + (extent.bottom - extent.top));
  painter.scale(1, -1);
  painter.setBackgroundMode(Qt::TransparentMode);
  DrawFormat(painter, format, true);
  // Numbered as the table's rows are.
  int number = 0;
  for (const CDrawObj* object : format.FieldOrder())
    if (const CDrawRect* field = dynamic_cast<const CDrawRect*>(object); field && field->m_field.m_nUsage != 0)
      field->DrawNumbered(painter, number++);
  painter.restore();
}

void CLabelView::OnEndPrinting(QPainter* dc, CPrintInfo* pInfo)
{
  m_printFont.reset();
  SetPrintOrientation(m_savedOrientation);
  CPrintScrollView::OnEndPrinting(dc, pInfo);
}
