/*
 * Paints the folder bar and turns Qt input into changes on m_model, which holds the folders,
 * items, selection and layout. A mouse press is hit-tested by the model and kept in m_pressHit and
 * m_pressIndex; the release decides whether it selects an item, opens a folder or scrolls. When
 * the model reports a change it calls back into NotifyOwner, which sends the owner a message and
 * hands the answer back, so a selection can be refused. Four timers meet in OnTimer for hot
 * tracking, scroll repeat, the icon pulse and the folder slide. The slide needs one picture taken
 * before the model changes folder and one after.
 */
#include "controls/widgets/OutlookCtrl.h"
#include "controls/widgets/Gradient.h"
#include "controls/widgets/SystemColors.h"
#include "core/widgets/Color.h"
#include "platform/messages/AppMessage.h"
#include "platform/wndclass/WndClassRegistry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>


const char* const COutlookCtrl::OUTBAR_CLASSNAME = "TZ418Outbar";

namespace {

// COLORREF keeps red in its lowest byte while Qt's packed colour keeps it above green and blue, so
// the channels are taken apart and not cast across.
QColor Q(COLORREF colour)
{
  return QColor(TzGetRValue(colour), TzGetGValue(colour), TzGetBValue(colour));
}

COLORREF Sys(TzSysColour which)
{
  return TzGetSysColor(which);
}

// A one-pixel frame: top and left in one colour, bottom and right in another.
void Frame3D(QPainter& painter, const QRect& rect, COLORREF topLeft, COLORREF bottomRight)
{
  // The strips overlap at the corners. The bottom and right ones are drawn last, so the top right
  // and bottom left pixels take the second colour.
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), Q(topLeft));
  painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), Q(topLeft));
  painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), Q(bottomRight));
  painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), Q(bottomRight));
}

// The label's lines: word-broken at width, at most maxLines, the last one
// ending in an ellipsis when the text goes on.
QStringList LabelLines(const QString& text, const QFont& font, int width, int maxLines)
{
  QTextLayout layout(text, font);
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before textLength is read, because it decides where the line breaks.
    line.setLineWidth(width);
    // The last permitted line takes all the remaining text, with its line breaks turned to spaces
    // by simplified, and is then elided. With maxLines 2, the first line is word-broken and the
    // second holds everything else, cut to width.
    if (lines.size() == maxLines - 1) {
      const QString rest = text.mid(line.textStart()).simplified();
      lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

} // namespace

bool COutlookCtrl::RegisterOutbarClass()
{
  // The registry gets a factory, so a bar created by class name is built with the parent it is
  // placed in.
  return CWndClassRegistry::Register(OUTBAR_CLASSNAME,
                                     [](QWidget* parent) -> QWidget* { return new COutlookCtrl(parent); });
}

COutlookCtrl::COutlookCtrl(QWidget* parent) : QWidget(parent)
{
  RegisterOutbarClass();
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  m_model.SetFont(font());
  // The model gets a callback and not a fixed size, so its layout can follow the widget as it is
  // resized.
  m_model.SetClientSizeSource([this] { return size(); });
  m_model.SetStyle(COutlookModel::StyleForColourCount(CColor::GetColourCount()));
  // The value returned here travels back into COutlookModel::SelectItem, where nonzero refuses the
  // selection.
  m_model.SetNotifier([this](UINT code, LPARAM lParam) { return NotifyOwner(code, lParam); });
  const std::pair<QTimer *, int> timers[] = {{&m_hotTimer, TIMER_HOT},
                                             {&m_scrollTimer, TIMER_SCROLL},
                                             {&m_pulseTimer, TIMER_PULSE},
                                             {&m_animTimer, TIMER_ANIMATION}};
  // The id is copied into each lambda by an init capture, since C++17 does not let a lambda
  // capture a structured binding by name.
  for (const auto& [timer, id] : timers)
    connect(timer, &QTimer::timeout, this, [this, id = id] { OnTimer(id); });
  // Only the hot and scroll timers have a fixed interval. The pulse and slide timers get theirs
  // when they are started.
  m_hotTimer.setInterval(HOT_INTERVAL_MS);
  m_scrollTimer.setInterval(SCROLL_INTERVAL_MS);
}

COutlookCtrl::~COutlookCtrl() = default;

// The style argument is ignored. Nothing here shows the bar, and setParent hides a widget, so
// under a parent that is already visible the caller must call show.
bool COutlookCtrl::Create(DWORD, const QRect& rect, QWidget* parent, int id, DWORD flags)
{
  if (parent && parent != parentWidget())
    setParent(parent);
  m_owner = parent;
  setObjectName(QStringLiteral("IDC_%1").arg(id));
  // The remove mask has all bits set, so flags replace the former set and are not merged into it.
  m_model.ModifyFlag(0xFFFFFFFF, flags);
  setGeometry(rect);
  return true;
}

QObject* COutlookCtrl::GetOwner() const
{
  // m_owner is a QPointer and turns null when the owner is destroyed; notifications then go to the
  // Qt parent.
  return m_owner ? m_owner.data() : parent();
}

LRESULT COutlookCtrl::NotifyOwner(UINT code, LPARAM lParam)
{
  // update only queues a repaint, so the bar is painted after the model and the owner have
  // finished with this notification.
  update();
  QObject* owner = GetOwner();
  // The result stays 0 when there is no owner to ask, and 0 lets a selection through.
  LRESULT result = 0;
  if (owner)
    SendAppMessage(owner, WM_OUTBAR_NOTIFY, static_cast<WPARAM>(code), lParam, &result);
  return result;
}

int COutlookCtrl::AddFolder(const char* name, DWORD data)
{
  const int index = m_model.AddFolder(name, data);
  update();
  return index;
}

void COutlookCtrl::AddFolderBar(const char* name, QWidget* child, DWORD data)
{
  const int index = m_model.AddFolder(name, data);
  // Reparenting comes before SetFolderChild, because setParent hides the widget and the model then
  // places and shows it in the bar's coordinates. A null child leaves an ordinary folder with
  // items.
  if (child && child->parentWidget() != this)
    child->setParent(this);
  m_model.SetFolderChild(index, child);
  update();
}

void COutlookCtrl::RemoveFolder(int folder)
{
  m_model.RemoveFolder(folder);
  update();
}

// Opens a folder, with a slide when the flags allow it. An index out of range is ignored here,
// while RemoveFolder lets the model raise an invalid-argument exception.
void COutlookCtrl::SetSelFolder(int folder)
{
  if (folder < 0 || folder >= GetFolderCount())
    return;
  // This has to be worked out before the model changes, since WillAnimate compares the target with
  // the folder still open. An empty area is left out because there is nothing to picture.
  const bool animate = m_model.WillAnimate(folder) && !m_model.GetInsideRect().isEmpty();
  const int from = GetSelFolder();
  if (animate)
    m_animOld = ItemAreaPixmap();
  // The model hides or shows child windows and notifies the owner in this call. The second picture
  // is taken afterwards, so it shows the restored selection and items the owner has added
  // meanwhile. Both pictures have the same height, because that is the client height less one
  // button height per folder, whichever is open.
  m_model.SetSelFolder(folder);
  if (animate) {
    m_animNew = ItemAreaPixmap();
    m_animForward = folder > from;
    m_animSteps = COutlookModel::AnimationOffsets(m_model.GetInsideRect().height());
    m_animOffset = 0;
    // While this is set, the model's KeyTargetFolder ignores Page Up and Page Down.
    m_model.SetAnimating(true);
    // WillAnimate has already ruled out a negative tick; 0 is valid and fires whenever the event
    // loop is idle.
    m_animTimer.start(static_cast<int>(m_model.GetAnimationTickCount()));
  }
  update();
}

CImageList* COutlookCtrl::SetFolderImageList(int folder, CImageList* list)
{
  CImageList* former = m_model.SetFolderImageList(folder, list);
  update();
  return former;
}

void* COutlookCtrl::InsertItem(int folder, int index, const char* text, int image, DWORD data)
{
  // The handle identifies the item for DeleteItem even after its index has shifted.
  void* handle = m_model.InsertItem(folder, index, text, image, data);
  update();
  return handle;
}

void COutlookCtrl::RemoveItem(int folder, int item)
{
  m_model.RemoveItem(folder, item);
  update();
}

bool COutlookCtrl::DeleteItem(void* handle)
{
  const bool deleted = m_model.DeleteItem(handle);
  update();
  return deleted;
}

void COutlookCtrl::SetItemImage(int folder, int item, int image)
{
  m_model.SetItemImage(folder, item, image);
  update();
}

bool COutlookCtrl::SelectItem(int item)
{
  // No update is needed here, because NotifyOwner asks for one whenever the model reports a
  // selection.
  return m_model.SelectItem(item);
}

void COutlookCtrl::SetSelItem(int item)
{
  // Unlike SelectItem, this does not ask or tell the owner.
  m_model.SetSelItem(item);
  update();
}

BOOL COutlookCtrl::SetImageList(UINT bitmapId, UINT bitmapId24, int size, int grow, COLORREF mask)
{
  // Both bitmaps are loaded first; the overload below then picks one by colour depth.
  return SetImageList(LoadBitmapResource(bitmapId), LoadBitmapResource(bitmapId24), size, grow, mask);
}

BOOL COutlookCtrl::SetImageList(const QImage& bitmap, const QImage& bitmap24, int size, int, COLORREF mask)
{
  // The list grows as needed, so the growth step has no use here.
  const QImage& source = CColor::IsColourMoreThan256() ? bitmap24 : bitmap;
  CImageList& list = m_model.OwnImageList();
  // A null bitmap is caught before Create runs, so a failed load leaves the present list as it
  // was.
  if (source.isNull() || !list.Create(size, size))
    return FALSE;
  const bool added = list.Add(source, mask) >= 0;
  update();
  return added ? TRUE : FALSE;
}

void COutlookCtrl::SetAnimSelHighlight(int ms)
{
  if (ms > 0) {
    m_pulseTimer.start(ms);
  } else {
    m_pulseTimer.stop();
    // Stopping in mid-pulse could leave the icon shifted, so the counter is run on to its rest
    // value -1. From 3 that takes eight steps: 4 to 10, then -1.
    while (m_model.PulseCounter() != -1)
      m_model.AdvancePulse();
    update();
  }
}

void COutlookCtrl::ModifyFlag(const DWORD& remove, const DWORD& add, UINT swpFlags)
{
  m_model.ModifyFlag(remove, add);
  // swpFlags is only tested for nonzero, which asks the parent's layout to look at the bar again.
  if (swpFlags)
    updateGeometry();
  update();
}

void COutlookCtrl::DisableControl(bool active)
{
  // The parameter has the opposite sense to the method's name: true makes the bar active. In this
  // class the setting changes only the item area's colour; the mouse and key handlers do not
  // consult it.
  m_model.SetInactive(!active);
  update();
}

COLORREF COutlookCtrl::ItemAreaColour() const
{
  const COLORREF base = COutlookModel::BaseColour(m_model.GetStyle(), Sys(TzSysColour::ButtonFace));
  // The base colour needs both keyboard focus and an active bar, which is why the focus handlers
  // repaint.
  return hasFocus() && !m_model.IsInactive() ? base : COutlookModel::InactiveColour(base);
}

void COutlookCtrl::OnTimer(int id)
{
  switch (id) {
  case TIMER_HOT:
    // The cursor is polled, so a highlight goes out even if no mouse event tells of the pointer
    // leaving. ClearHot also stops this timer.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
      ClearHot();
    break;
  case TIMER_SCROLL: {
    int index = -1;
    // Scrolling repeats only while the pointer is over the arrow that was pressed, and pauses when
    // it slides off. The first repeat comes after 300 ms, so a shorter click scrolls once, on
    // release.
    if (m_model.HitTestEx(mapFromGlobal(QCursor::pos()), index) == m_pressHit &&
        m_model.ScrollItems(m_pressHit == COutlookModel::htUpScroll ? -1 : 1))
      update();
    break;
  }
  case TIMER_PULSE:
    m_model.AdvancePulse();
    // Three pixels around the icon cover its frame, which lies two pixels out, and the one-pixel
    // pulse shift.
    if (m_model.GetSelItem() >= 0)
      update(m_model.GetIconRect(m_model.GetSelItem()).adjusted(-3, -3, 3, 3));
    break;
  case TIMER_ANIMATION:
    // The slide ends one tick after its last offset. The pictures are dropped then, and paintEvent
    // goes back to painting live contents.
    if (m_animSteps.empty()) {
      m_animTimer.stop();
      m_model.SetAnimating(false);
      m_animOld = m_animNew = QPixmap();
      m_animOffset = 0;
    } else {
      m_animOffset = m_animSteps.front();
      m_animSteps.erase(m_animSteps.begin());
    }
    update();
    break;
  default:
    break;
  }
}

void COutlookCtrl::ClearHot()
{
  m_hotTimer.stop();
  if (m_model.SetHot(-1, -1))
    update();
  // The hand cursor set over a folder button must go as well, even when nothing was hot.
  unsetCursor();
}

QPixmap COutlookCtrl::ItemAreaPixmap()
{
  const QRect inside = m_model.GetInsideRect();
  QPixmap pixmap(inside.size());
  pixmap.fill(Q(ItemAreaColour()));
  QPainter painter(&pixmap);
  // PaintItemArea works in the bar's coordinates; the shift brings the item area's corner to the
  // pixmap's origin.
  painter.translate(-inside.topLeft());
  PaintItemArea(painter, inside);
  return pixmap;
}

void COutlookCtrl::resizeEvent(QResizeEvent* event)
{
  // Only the open folder's child is resized; another one gets its geometry when its folder opens.
  // The count is tested first because GetFolderChild throws on a bar with no folders.
  if (QWidget* child = GetFolderCount() > 0 ? m_model.GetFolderChild() : nullptr)
    child->setGeometry(m_model.GetInsideRect());
  QWidget::resizeEvent(event);
}

void COutlookCtrl::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QRect inside = m_model.GetInsideRect();
  if (m_model.IsAnimating() && !m_animNew.isNull()) {
    // The new contents slide in over the old, one folder height per tick.
    painter.save();
    painter.setClipRect(inside);
    const int height = inside.height();
    const int direction = m_animForward ? 1 : -1;
    // The two pictures stay edge to edge. With height 100 and offset 30 going forward, the old one
    // is drawn 30 above the area's top and the new one 70 below it; going back, the signs are
    // swapped.
    painter.drawPixmap(inside.left(), inside.top() - direction * m_animOffset, m_animOld);
    painter.drawPixmap(inside.left(), inside.top() + direction * (height - m_animOffset), m_animNew);
    painter.restore();
  } else if (GetFolderCount() == 0 || !m_model.GetFolderChild()) {
    // An open folder with a child window skips this, as the child covers the area.
    painter.save();
    painter.setClipRect(inside);
    PaintItemArea(painter, inside);
    painter.restore();
  }
  for (int folder = 0; folder < GetFolderCount(); ++folder)
    PaintFolder(painter, folder);
}

void COutlookCtrl::PaintItemArea(QPainter& painter, const QRect& inside)
{
  const COLORREF colour = ItemAreaColour();
  if (m_model.GetStyle() == COutlookModel::STYLE_GRADIENT) {
    CGradient gradient(inside.width(), inside.height());
    const COLORREF bottom = CGradient::Shift(colour, -30);
    gradient.DrawVertical(painter, 250, 250, 249, TzGetRValue(bottom), TzGetGValue(bottom), TzGetBValue(bottom));
    gradient.BitBlt(painter, inside.left(), inside.top(), 0, 0, inside.width(), inside.height());
  } else {
    painter.fillRect(inside, Q(colour));
  }
  // With no folders only the background is drawn, since PaintItem looks up the open folder's image
  // list, which would throw.
  if (GetFolderCount() == 0)
    return;
  int first = 0;
  int last = -1;
  m_model.GetVisibleRange(first, last);
  for (int item = first; item <= last; ++item)
    PaintItem(painter, item, inside);
  // The arrows are painted after the items and so lie on top of them, matching HitTestEx, which
  // tests the arrows first.
  if (m_model.IsUpScrollShown())
    PaintScrollButton(painter, m_model.GetUpScrollRect(), true, m_pressHit == COutlookModel::htUpScroll);
  if (m_model.IsDownScrollShown())
    PaintScrollButton(painter, m_model.GetDownScrollRect(), false, m_pressHit == COutlookModel::htDownScroll);
}

void COutlookCtrl::PaintItem(QPainter& painter, int item, const QRect& inside)
{
  const QRect icon = m_model.GetIconRect(item);
  const CImageList* list = m_model.GetFolderImageList(GetSelFolder());
  const bool selected = item == GetSelItem();
  // The pulse moves the icon alone; the frame and label stay put.
  const QPoint shift = selected ? m_model.PulseOffset() : QPoint();
  const QRect frame = icon.adjusted(-2, -2, 2, 2);
  // On the light gradient the sunken frame alone hardly shows; a tint of the
  // highlight colour behind the icon marks the selected page at a glance.
  if (selected && (GetFlag() & COutlookModel::fSelHighlight)) {
    QColor tint = Q(Sys(TzSysColour::Highlight));
    tint.setAlpha(70);
    painter.fillRect(frame, tint);
  }
  list->Draw(painter, GetItemImage(item), icon.topLeft() + shift);
  const COLORREF light = Sys(TzSysColour::ButtonHighlight);
  const COLORREF shadow = Sys(TzSysColour::ButtonShadow);
  // A press takes precedence over hot, and hot over selected. Swapping the two colours makes the
  // frame look sunken for pressed and selected, and raised for hot.
  if (m_pressHit == COutlookModel::htItem && m_pressIndex == item)
    Frame3D(painter, frame, shadow, light);
  else if (m_model.GetHotItem() == item)
    Frame3D(painter, frame, light, shadow);
  else if (selected && (GetFlag() & COutlookModel::fSelHighlight))
    Frame3D(painter, frame, shadow, light);

  const QRect label = m_model.GetLabelRect(item);
  // Lines are laid out over the full inset width and not the label rectangle's own, so each one is
  // centred in the bar by itself.
  const int width = inside.width() - 2 * COutlookModel::kItemInset;
  const QStringList lines = LabelLines(QString::fromStdString(GetItemText(item)), font(), width,
                                       COutlookModel::kMaxLabelLines);
  painter.setFont(font());
  painter.setPen(Q(Sys(TzSysColour::ButtonText)));
  const int lineHeight = QFontMetrics(font()).lineSpacing();
  for (int i = 0; i < lines.size(); ++i)
    painter.drawText(QRect(inside.left() + COutlookModel::kItemInset, label.top() + i * lineHeight, width, lineHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, lines[i]);
}

void COutlookCtrl::PaintScrollButton(QPainter& painter, const QRect& rect, bool up, bool pushed)
{
  QStyleOption option;
  // initFrom also fills in rect and state, so it has to come before both are set.
  option.initFrom(this);
  option.rect = rect;
  option.state = QStyle::State_Enabled | (pushed ? QStyle::State_Sunken : QStyle::State_Raised);
  style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
  option.rect = rect.adjusted(2, 2, -2, -2);
  style()->drawPrimitive(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

void COutlookCtrl::PaintFolder(QPainter& painter, int folder)
{
  const QRect rect = m_model.GetFolderRect(folder);
  // The button stays pushed for as long as the mouse is held, even with the pointer elsewhere,
  // because only the release clears m_pressHit.
  const bool pushed = m_pressHit == COutlookModel::htFolder && m_pressIndex == folder;
  const bool hot = !pushed && m_model.GetHotFolder() == folder;
  const COLORREF face = Sys(TzSysColour::ButtonFace);
  const COLORREF light = Sys(TzSysColour::ButtonHighlight);
  const COLORREF shadow = Sys(TzSysColour::ButtonShadow);
  if (m_model.GetStyle() == COutlookModel::STYLE_GRADIENT) {
    // The top row is left out, as the frame's upper edge covers it.
    const QRect area = rect.adjusted(0, 1, 0, 0);
    CGradient gradient(area.width(), area.height());
    if (hot)
      gradient.DrawHighlighted(painter, CGradient::STYLE_GRADIENT);
    else
      gradient.DrawVerticalShaded(painter, CGradient::STYLE_GRADIENT,
                                  COutlookModel::BaseColour(COutlookModel::STYLE_GRADIENT, face));
    gradient.BitBlt(painter, area.left(), area.top(), 0, 0, area.width(), area.height());
    // A column of 2 by 2 grip dots, each light one partly covered by a shadow one up and to the
    // left. An area with top 1 and bottom 21 gets dots at y = 6, 10 and 14.
    for (int y = area.top() + 5; y < area.bottom() - 5; y += 4) {
      painter.fillRect(QRect(area.right() - 4, y, 2, 2), Q(light));
      painter.fillRect(QRect(area.right() - 5, y - 1, 2, 2), Q(shadow));
    }
    const COLORREF lightHighlight = CGradient::LightHighlight(Sys(TzSysColour::Highlight));
    Frame3D(painter, rect, hot || pushed ? lightHighlight : light, shadow);
  } else {
    painter.fillRect(rect, Q(face));
    if (pushed) {
      Frame3D(painter, rect, shadow, light);
    } else {
      Frame3D(painter, rect, light, shadow);
      // At rest the flat button has a second, inner frame. ThemeColour returns face unchanged when
      // its first argument is false, so only the shadow at the bottom and right shows against the
      // fill.
      if (!hot)
        Frame3D(painter, rect.adjusted(1, 1, -1, -1),
                COutlookModel::ThemeColour(false, Sys(TzSysColour::Highlight), face), shadow);
    }
  }
  PaintFolderName(painter, pushed ? rect.translated(1, 1) : rect,
                  QString::fromStdString(m_model.GetFolderName(folder)));
}

void COutlookCtrl::PaintFolderName(QPainter& painter, const QRect& rect, const QString& name)
{
  painter.setFont(font());
  painter.setPen(Q(Sys(TzSysColour::ButtonText)));
  const QFontMetrics metrics(font());
  // In a button 100 pixels wide, a name up to 90 is centred whole. A wider one is left-aligned and
  // cut until it fits 99 together with the dots; if nothing fits, the dots are drawn alone.
  if (metrics.horizontalAdvance(name) <= rect.width() - 10) {
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, name);
    return;
  }
  // Too wide: drop characters until the name and "..." fit.
  const QString dots = QStringLiteral("...");
  QString shortened = name;
  while (!shortened.isEmpty() && metrics.horizontalAdvance(shortened + dots) > rect.width() - 1)
    shortened.chop(1);
  painter.drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shortened + dots);
}

void COutlookCtrl::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  int index = -1;
  const int hit = m_model.HitTestEx(event->position().toPoint(), index);
  // A press on empty space still takes the focus but starts no press, so its release does nothing.
  if (hit == COutlookModel::htNothing)
    return;
  // Qt keeps the mouse with the bar until the release.
  m_pressHit = hit;
  m_pressIndex = index;
  if (hit == COutlookModel::htUpScroll || hit == COutlookModel::htDownScroll)
    m_scrollTimer.start();
  update();
}

void COutlookCtrl::mouseMoveEvent(QMouseEvent* event)
{
  int index = -1;
  const int hit = m_model.HitTestEx(event->position().toPoint(), index);
  if (hit == COutlookModel::htFolder)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
  // During a press the hot state is frozen, though the cursor shape above still follows the
  // pointer.
  if (m_pressHit != COutlookModel::htNothing)
    return;
  const bool changed =
      m_model.SetHot(hit == COutlookModel::htFolder ? index : -1, hit == COutlookModel::htItem ? index : -1);
  if (m_model.GetHotFolder() >= 0 || m_model.GetHotItem() >= 0)
    m_hotTimer.start();
  if (changed)
    update();
}

void COutlookCtrl::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton || m_pressHit == COutlookModel::htNothing) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // The press is copied and cleared before anything is acted on, because selecting calls out to
  // the owner, whose handler must not find the bar still pressed.
  const int pressHit = m_pressHit;
  const int pressIndex = m_pressIndex;
  m_pressHit = COutlookModel::htNothing;
  m_pressIndex = -1;
  m_scrollTimer.stop();
  int index = -1;
  const int hit = m_model.HitTestEx(event->position().toPoint(), index);
  // An item counts only if the release is over the item that was pressed; a folder button needs
  // the release on a folder other than the open one; an arrow needs the release on the same arrow.
  if (pressHit == COutlookModel::htItem && hit == COutlookModel::htItem && index == pressIndex)
    SelectItem(index);
  else if (pressHit == COutlookModel::htFolder && hit == COutlookModel::htFolder && index != GetSelFolder())
    SetSelFolder(index);
  else if ((pressHit == COutlookModel::htUpScroll || pressHit == COutlookModel::htDownScroll) && hit == pressHit)
    m_model.ScrollItems(pressHit == COutlookModel::htUpScroll ? -1 : 1);
  update();
}

void COutlookCtrl::leaveEvent(QEvent* event)
{
  ClearHot();
  QWidget::leaveEvent(event);
}

void COutlookCtrl::keyPressEvent(QKeyEvent* event)
{
  const int key = event->key();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    // Backtab, or Tab with Shift held, moves the focus backwards.
    focusNextPrevChild(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  // Folder keys are caught before OnKey, since the model would switch folders by itself without
  // the slide.
  if (const int target = m_model.KeyTargetFolder(key); target >= 0) {
    SetSelFolder(target);
    return;
  }
  // Page Down on the last folder has no target above, but OnKey still reports it as handled, so it
  // does not reach the parent.
  if (m_model.OnKey(key)) {
    update();
    return;
  }
  // Escape and the rest go on to the parent.
  QWidget::keyPressEvent(event);
}

void COutlookCtrl::focusInEvent(QFocusEvent* event)
{
  // The item area changes colour with the focus, here and in focusOutEvent.
  update();
  QWidget::focusInEvent(event);
}

void COutlookCtrl::focusOutEvent(QFocusEvent* event)
{
  update();
  QWidget::focusOutEvent(event);
}

void COutlookCtrl::changeEvent(QEvent* event)
{
  // The model measures labels with its own copy of the font, so a stale one would put rectangles
  // and hit tests out of step with the drawn text.
  if (event->type() == QEvent::FontChange)
    m_model.SetFont(font());
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::FontChange)
    update();
  QWidget::changeEvent(event);
}
