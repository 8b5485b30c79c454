#include "keyboard/designer/KeyPageEditor.h"

#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPaint.h"

#include <QPainter>

#include <map>

namespace {

Qt::BrushStyle HatchOf(int pattern)
{
  switch (pattern) {
  case HS_HORIZONTAL: return Qt::HorPattern;
  case HS_VERTICAL: return Qt::VerPattern;
  case HS_FDIAGONAL: return Qt::FDiagPattern;
  case HS_CROSS: return Qt::CrossPattern;
  case HS_DIAGCROSS: return Qt::DiagCrossPattern;
  default: return Qt::BDiagPattern;
  }
}

} // namespace

CKeyboardEditor::CKeyboardEditor(CKeyboardClipboard* clip) : m_container(std::make_unique<CKeyboardContainer>())
{
  SetSnapToGrid(TRUE);
  SetZoomMin(0.4);
  SetZoomFactor(0.01);
  SetDiagramEntityContainer(m_container.get());
  if (clip)
    m_container->SetClipboardHandler(clip);
}

CKeyboardEditor::~CKeyboardEditor()
{
  // The buttons go before the window: their dialogs may be its children.
  SetDiagramEntityContainer(nullptr);
  m_container.reset();
  DestroyWindow();
}

BOOL CKeyboardEditor::Create(UINT id, const QRect& rect, QWidget* parent, CDiagramEntityContainer* data)
{
  const BOOL created =
    CDiagramEditor::Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rect, parent, data ? data : m_container.get());
  if (created)
    SetDlgCtrlID(static_cast<int>(id));
  return created;
}

void CKeyboardEditor::SetClipboardHandler(CKeyboardClipboard* clip) { m_container->SetClipboardHandler(clip); }

void CKeyboardEditor::SetPhysicalKeyboard(int columns, int rows)
{
  m_physicalKeyboardSize = QSize(m_physicalButtonSize.width() * columns, m_physicalButtonSize.height() * rows);
  SetVirtualSize(m_physicalKeyboardSize);
}

void CKeyboardEditor::SetButtonArea(int left, int top, int right, int bottom)
{
  m_buttonArea = CRect(left, top, right, bottom);
}

void CKeyboardEditor::DrawBackground(QPainter* dc, CRect rect, double zoom)
{
  if (m_buttonArea == CRect()) {
    CDiagramEditor::DrawBackground(dc, rect, zoom);
    return;
  }
  dc->fillRect(KeyQRect(rect), KeyColour(m_keyMaskColour));
  dc->fillRect(KeyQRect(rect), QBrush(KeyColour(GetGridColor()), HatchOf(m_keyMaskPattern)));
  const CRect area(RoundZoomed(m_buttonArea.left * zoom), RoundZoomed(m_buttonArea.top * zoom),
                   RoundZoomed(m_buttonArea.right * zoom), RoundZoomed(m_buttonArea.bottom * zoom));
  CDiagramEditor::DrawBackground(dc, area, zoom);
}

void CKeyboardEditor::SetupScrollbars()
{
  if (!HasWindow() || m_settingUpScrollbars)
    return;
  m_settingUpScrollbars = true;
  // Showing or hiding a bar changes the client area; the nested call that
  // causes is ignored, so the bars are set once more for the area they left.
  for (int pass = 0; pass < 2; ++pass) {
    const CRect client = GetClientRect();
    const QSize virt = GetVirtualSize();
    const double zoom = GetZoom();
    const int w = RoundZoomed((virt.width() + m_physicalButtonSize.width()) * zoom);
    const int h = RoundZoomed((virt.height() + m_physicalButtonSize.height()) * zoom);

    ScrollInfo horz;
    const bool wide = w > client.right;
    if (wide) {
      horz.max = w;
      horz.page = client.right;
    }
    ScrollInfo vert;
    const bool tall = h > client.bottom;
    if (tall) {
      vert.max = h;
      vert.page = client.bottom;
    }
    SetScrollInfo(SB_HORZ, horz, SIF_RANGE | SIF_PAGE);
    SetScrollInfo(SB_VERT, vert, SIF_RANGE | SIF_PAGE);
    const DWORD horzBit = WS_HSCROLL;
    const DWORD vertBit = WS_VSCROLL;
    ModifyStyle((wide ? 0 : horzBit) | (tall ? 0 : vertBit), (wide ? horzBit : 0) | (tall ? vertBit : 0));
    if (GetClientRect() == client)
      break;
  }
  m_settingUpScrollbars = false;
}

void CKeyboardEditor::OnLButtonDown(UINT flags, QPoint point)
{
  CDiagramEditor::OnLButtonDown(flags, point);
  // A button already on top stays where it is: a click alone is no edit.
  if (GetSelectCount() == 1 && GetSelectedObject() != GetObject(GetObjectCount() - 1))
    Front();
}

void CKeyboardEditor::OnLButtonDblClk(UINT flags, QPoint point)
{
  ShowProperties();
  CDiagramEditor::OnLButtonDblClk(flags, point);
}

void CKeyboardEditor::OnLButtonUp(UINT flags, QPoint point)
{
  CDiagramEditor::OnLButtonUp(flags, point);
  NotifyParent(BEN_LBUTTONUP);
}

LRESULT CKeyboardEditor::NotifyParent(UINT code) { return SendEditorNotify(this, m_ctrlId, code); }

void CKeyboardEditor::ShowProperties()
{
  CDiagramEntity* obj = GetSelectedObject();
  if (obj && GetSelectCount() > 1 && obj->GetGroup() > 0) {
    CDiagramEntity* leader = nullptr;
    for (const auto& held : m_container->GetData()) {
      const auto* button = dynamic_cast<const CKeyButton*>(held.get());
      if (button && button->GetGroup() == obj->GetGroup() && button->IsGroupLeader()) {
        leader = held.get();
        break;
      }
    }
    if (!leader)
      return;
    GetSelectedObject()->Select(FALSE);
    obj = leader;
  }
  if (obj) {
    obj->Select(TRUE);
    obj->ShowProperties(this, TRUE);
  }
}

void CKeyboardEditor::RemoveButtonEditDialogs()
{
  for (const auto& obj : m_container->GetData())
    obj->ShowProperties(this, FALSE);
}

std::unique_ptr<CKeyboardEditor> CKeyboardEditor::Clone() const
{
  auto copy = std::make_unique<CKeyboardEditor>();
  copy->m_physicalButtonSize = m_physicalButtonSize;
  copy->m_physicalKeyboardSize = m_physicalKeyboardSize;
  copy->m_buttonArea = m_buttonArea;
  copy->m_keyMaskPattern = m_keyMaskPattern;
  copy->m_keyMaskColour = m_keyMaskColour;
  copy->SetGridSize(GetGridSize());
  copy->SetBackgroundColor(GetBackgroundColor());

  // The copies keep the page order; each copied group then leads its own
  // copied members.
  std::map<const CKeyButton*, CKeyButton*> copies;
  std::vector<CKeyButton*> leaders;
  for (const auto& obj : m_container->GetData()) {
    auto clone = obj->Clone();
    clone->SetGroup(obj->GetGroup());
    if (auto* button = dynamic_cast<CKeyButton*>(clone.get())) {
      copies[dynamic_cast<const CKeyButton*>(obj.get())] = button;
      if (button->IsGroupLeader())
        leaders.push_back(button);
    }
    copy->m_container->Add(std::move(clone));
  }
  for (CKeyButton* leader : leaders) {
    std::vector<CKeyButton*> members;
    for (CKeyButton* member : leader->GetGroupMembers()) {
      const auto found = copies.find(member);
      if (found != copies.end())
        members.push_back(found->second);
    }
    leader->GetGroupMembers() = members;
    CKeyButton::CopyLeaderPointer(leader);
  }
  return copy;
}
