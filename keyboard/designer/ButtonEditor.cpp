#include "keyboard/designer/ButtonEditor.h"

#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPaint.h"
#include "keyboard/diagram/DiagramEntityContainer.h"

#include <QPainter>

#include <algorithm>

namespace {

// Pushes the extent [a, b] (either way round) back inside [0, limit],
// keeping its length where it fits and cutting it to the limit where not.
void KeepInside(double& a, double& b, double limit)
{
  const bool forward = a <= b;
  double low = forward ? a : b;
  double high = forward ? b : a;
  if (high <= limit)
    return;
  const double length = high - low;
  high = limit;
  low = std::max(limit - length, 0.0);
  a = forward ? low : high;
  b = forward ? high : low;
}

CRect UnionRect(const CRect& a, const CRect& b)
{
  const bool aEmpty = a.Width() <= 0 || a.Height() <= 0;
  const bool bEmpty = b.Width() <= 0 || b.Height() <= 0;
  if (aEmpty)
    return bEmpty ? CRect() : b;
  if (bEmpty)
    return a;
  return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

} // namespace

CButtonEditor::CButtonEditor() = default;

CButtonEditor::~CButtonEditor() { m_groupRegion = QRegion(); }

BOOL CButtonEditor::Create(UINT id, const QRect& rect, QWidget* parent, CDiagramEntityContainer* data)
{
  const BOOL created =
    CDiagramEditor::Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL, rect, parent, data);
  if (created)
    SetDlgCtrlID(static_cast<int>(id));
  return created;
}

void CButtonEditor::EnableBorder(BOOL enable)
{
  m_borderEnabled = enable;
  Redraw();
}

void CButtonEditor::SetVirtualSize(const QSize& size)
{
  CDiagramEditor::SetVirtualSize(size);
  if (!m_resizeContainerObjects)
    return;
  const QSize paper = GetVirtualSize();
  int count = 0;
  while (CDiagramEntity* obj = GetObject(count++)) {
    double left = obj->GetLeft();
    double top = obj->GetTop();
    double right = obj->GetRight();
    double bottom = obj->GetBottom();
    KeepInside(left, right, paper.width());
    KeepInside(top, bottom, paper.height());
    // An object that fits keeps its exact place.
    if (left != obj->GetLeft() || right != obj->GetRight() || top != obj->GetTop() || bottom != obj->GetBottom())
      obj->SetRect(left, top, right, bottom);
  }
}

void CButtonEditor::SetGroup(CKeyboardContainer* page, int group)
{
  m_groupData.clear();
  CRect all;
  CKeyButton* leader = nullptr;
  if (page && group != 0) {
    for (const auto& obj : page->GetData()) {
      auto* button = dynamic_cast<CKeyButton*>(obj.get());
      if (!button || button->GetGroup() != group)
        continue;
      all = UnionRect(all, button->GetRect());
      m_groupData.push_back(button);
      if (button->IsGroupLeader())
        leader = button;
    }
  }
  if (!leader) {
    // Members without a leader have no outline to edit on.
    m_groupData.clear();
    m_groupRect = CRect(-1, -1, -1, -1);
    m_groupRegion = QRegion();
    Redraw();
    return;
  }
  m_groupRect = all;
  m_groupData.erase(std::find(m_groupData.begin(), m_groupData.end(), leader));
  m_groupData.insert(m_groupData.begin(), leader);
  SetVirtualSize(QSize(static_cast<int>(leader->GetGroupRight()) - static_cast<int>(leader->GetGroupLeft()),
                       static_cast<int>(leader->GetGroupBottom()) - static_cast<int>(leader->GetGroupTop())));
  SetGroupRegion(GetZoom());
  Redraw();
}

void CButtonEditor::SetGroupRegion(double zoom)
{
  if (m_groupData.empty() || m_groupRect.left == -1)
    return;
  QRegion region;
  for (const CKeyButton* member : m_groupData) {
    const CRect rect = member->GetRect();
    const LONG x = rect.left - m_groupRect.left;
    const LONG y = rect.top - m_groupRect.top;
    const CRect zoomed(RoundZoomed(x * zoom), RoundZoomed(y * zoom), RoundZoomed((x + rect.Width()) * zoom),
                       RoundZoomed((y + rect.Height()) * zoom));
    region = region.united(KeyQRect(zoomed));
  }
  m_groupRegion = region;
}

void CButtonEditor::SetZoom(double zoom)
{
  // The base keeps the zoom within its limits; the outline follows the zoom
  // that was kept.
  CDiagramEditor::SetZoom(zoom);
  SetGroupRegion(GetZoom());
}

LRESULT CButtonEditor::NotifyParent(UINT code) { return SendEditorNotify(this, m_ctrlId, code); }

void CButtonEditor::DrawBackground(QPainter* dc, CRect rect, double zoom)
{
  const int width = RoundZoomed(m_borderWidth * zoom);
  QRegion region;
  if (m_groupData.empty()) {
    CDiagramEditor::DrawBackground(dc, rect, zoom);
    region = QRegion(KeyQRect(rect));
  } else {
    region = m_groupRegion;
  }
  FillKeyRegion(dc, region, GetBackgroundColor());
  if (m_borderEnabled)
    FrameKeyRegion(dc, region, width, m_borderColour);
}

void CButtonEditor::OnLButtonDown(UINT flags, QPoint point)
{
  CDiagramEditor::OnLButtonDown(flags, point);
  NotifyParent(BEN_LBUTTONDOWN);
}

void CButtonEditor::OnLButtonUp(UINT flags, QPoint point)
{
  CDiagramEditor::OnLButtonUp(flags, point);
  NotifyParent(BEN_LBUTTONUP);
}

void CButtonEditor::OnMouseMove(UINT flags, QPoint point)
{
  CDiagramEditor::OnMouseMove(flags, point);
  NotifyParent(BEN_MOVE);
}

void CButtonEditor::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
  CDiagramEditor::OnKeyDown(key, repeat, flags);
  NotifyParent(BEN_MOVE);
}
