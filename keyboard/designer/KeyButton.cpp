#include "keyboard/designer/KeyButton.h"

#include "keyboard/designer/KeyPaint.h"
#include "keyboard/diagram/DiagramPropertyDlg.h"

#include <QPainter>
#include <QRegion>

#include <stdexcept>

namespace {

CKeyButton::DialogMaker& Maker()
{
  static CKeyButton::DialogMaker maker;
  return maker;
}

} // namespace

void CKeyButton::SetDialogMaker(DialogMaker maker) { Maker() = std::move(maker); }

CKeyButton::CKeyButton() : m_items(nullptr)
{
  CKeyButton::ResetToDefault();
  SetKeyType(KEYOBJ_BUTTON);
}

CKeyButton::~CKeyButton() { DropPropertyDialog(); }

void CKeyButton::EnsurePropertyDialog()
{
  if (m_dialog || !Maker())
    return;
  std::unique_ptr<CDiagramPropertyDlg> dlg = Maker()();
  if (!dlg)
    return;
  m_dialog = dlg.release();
  // A window that took the dialog as its child may delete it first.
  m_dialogGone = QObject::connect(m_dialog.data(), &QObject::destroyed, [this] { SetPropertyDialog(nullptr, 0); });
  SetPropertyDialog(m_dialog.data(), kKeyButtonDialogTemplate);
}

void CKeyButton::DropPropertyDialog()
{
  QObject::disconnect(m_dialogGone);
  SetPropertyDialog(nullptr, 0);
  delete m_dialog.data();
}

void CKeyButton::ShowProperties(QWidget* parent, BOOL show)
{
  if (show)
    EnsurePropertyDialog();
  CKeyObject::ShowProperties(parent, show);
}

int CKeyButton::ShowPopup(QPoint screenPoint, QWidget* parent)
{
  // The menu offers "Properties" only for an object with a dialog.
  EnsurePropertyDialog();
  return CKeyObject::ShowPopup(screenPoint, parent);
}

std::unique_ptr<CKeyButton> CKeyButton::CreateObject(int type)
{
  auto obj = std::make_unique<CKeyButton>();
  return obj->From(type) ? std::move(obj) : nullptr;
}

void CKeyButton::ResetToDefault()
{
  CKeyObject::ResetToDefault();
  m_groupLeft = m_groupTop = m_groupRight = m_groupBottom = 0.0;
  m_assignType = 0;
  m_value = 0;
  m_code = 0;
  m_gtin = 0;
  m_lotNumber.clear();
  m_groupFlags = 0;
  m_members.assign(1, this);
  m_items.RemoveAll();
}

void CKeyButton::Copy(CKeyButton* source)
{
  if (!source || source == this)
    return;
  CKeyObject::Copy(source);
  m_assignType = source->m_assignType;
  m_value = source->m_value;
  m_code = source->m_code;
  m_gtin = source->m_gtin;
  m_lotNumber = source->m_lotNumber;
  m_groupLeft = source->m_groupLeft;
  m_groupTop = source->m_groupTop;
  m_groupRight = source->m_groupRight;
  m_groupBottom = source->m_groupBottom;
  m_groupFlags = source->m_groupFlags;
  for (const auto& item : source->m_items.GetData()) {
    auto* keyItem = dynamic_cast<CKeyObject*>(item.get());
    std::unique_ptr<CDiagramEntity> copy;
    if (keyItem) {
      if (auto made = CKeyFactory::Create(keyItem->GetKeyType())) {
        made->Copy(keyItem);
        copy = std::move(made);
      }
    } else {
      copy = item->Clone();
    }
    if (copy)
      m_items.Add(std::move(copy));
  }
  if (source->IsGroupLeader())
    m_members = source->m_members;
}

std::unique_ptr<CDiagramEntity> CKeyButton::Clone()
{
  auto obj = std::make_unique<CKeyButton>();
  obj->m_items.Clear();
  obj->Copy(this);
  return obj;
}

void CKeyButton::CopyLeaderPointer(CKeyButton* leader)
{
  for (CKeyButton* member : leader->m_members) {
    if (member == leader)
      continue;
    if (member->m_members.empty())
      throw std::invalid_argument("group member without a leader entry");
    member->m_members.front() = leader;
  }
}

void CKeyButton::SetGroupBounds(double left, double top, double right, double bottom)
{
  m_groupLeft = left;
  m_groupTop = top;
  m_groupRight = right;
  m_groupBottom = bottom;
}

void CKeyButton::SetGroupBounds(CRect rect)
{
  rect.NormalizeRect();
  SetGroupBounds(rect.left, rect.top, rect.right, rect.bottom);
}

CRect CKeyButton::GetGroupBounds(double zoom) const
{
  return CRect(TruncateZoomed(m_groupLeft * zoom), TruncateZoomed(m_groupTop * zoom), TruncateZoomed(m_groupRight * zoom),
               TruncateZoomed(m_groupBottom * zoom));
}

QSize CKeyButton::GetSize() const
{
  const CRect rect = GetRect();
  return QSize(rect.Width(), rect.Height());
}

bool CKeyButton::HasTextField() const
{
  for (const auto& item : m_items.GetData()) {
    const auto* keyItem = dynamic_cast<const CKeyObject*>(item.get());
    if (keyItem && keyItem->GetKeyType() == KEYOBJ_TEXT)
      return true;
  }
  return false;
}

int CKeyButton::GetHitCode(const QPoint& point, const CRect& rect) const
{
  return rect.PtInRect(point.x(), point.y()) ? HIT_BODY : HIT_NONE;
}

void CKeyButton::DrawGroup(QPainter* painter, double zoom)
{
  const int width = GetZoomedLineWidth(zoom);
  QRegion outline;
  for (const CKeyButton* member : m_members) {
    CRect rect = member->GetZoomRect(zoom);
    rect.NormalizeRect();
    outline = outline.united(KeyQRect(rect));
  }
  FillKeyRegion(painter, outline, GetColour());
  if (GetBorder())
    FrameKeyRegion(painter, outline, width, GetBorderColour());
}

void CKeyButton::Draw(QPainter* painter, CRect rect)
{
  const double zoom = GetZoom();
  if (GetGroup() == 0) {
    DrawAnObject(painter, rect, zoom);
  } else if (IsGroupLeader()) {
    DrawGroup(painter, zoom);
    DrawText(painter, rect, zoom);
    // The items are laid out on the whole group.
    const CRect group = GetGroupBounds(zoom);
    if (rect.Width() != group.Width()) {
      rect.left += group.left;
      rect.right = rect.left + group.Width();
    }
    if (rect.Height() != group.Height()) {
      rect.top += group.top;
      rect.bottom = rect.top + group.Height();
    }
  }
  for (const auto& item : m_items.GetData()) {
    auto* keyItem = dynamic_cast<CKeyObject*>(item.get());
    if (!keyItem)
      continue;
    CRect itemRect = keyItem->GetZoomRect(zoom);
    itemRect = CRect(itemRect.left + rect.left, itemRect.top + rect.top, itemRect.right + rect.left,
                     itemRect.bottom + rect.top);
    keyItem->DrawAnObject(painter, itemRect, zoom);
  }
}

void CKeyButton::DrawSelectionMarkers(QPainter* painter, CRect rect) const
{
  // A group shows markers only at its outer corners.
  struct Corner {
    UINT marker;
    DWORD joined;
  };
  static constexpr Corner kCorners[] = {
    {HIT_TOPLEFT, KEYGROUP_LEFT | KEYGROUP_TOP},
    {HIT_TOPRIGHT, KEYGROUP_TOP | KEYGROUP_RIGHT},
    {HIT_BOTTOMLEFT, KEYGROUP_LEFT | KEYGROUP_BOTTOM},
    {HIT_BOTTOMRIGHT, KEYGROUP_RIGHT | KEYGROUP_BOTTOM},
  };
  painter->setBrush(Qt::black);
  for (const Corner& corner : kCorners) {
    if (m_groupFlags & corner.joined)
      continue;
    const CRect square = GetSelectionMarkerRect(corner.marker, rect);
    painter->drawRect(QRect(square.left, square.top, square.Width() - 1, square.Height() - 1));
  }
}
