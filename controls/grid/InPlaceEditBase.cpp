// Shared end-of-edit handling of the grid's in-place editors.
#include "controls/grid/InPlaceEditBase.h"

#include "controls/grid/GridCell.h"
#include "controls/grid/GridCtrl.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace {

// Translates between Qt and Windows key codes, and ends an in-place edit by handing its text, cell
// and last key to the grid. EndEdit moves the focus to the grid, the focus loss reaches FocusLost,
// and the editor's own OnKillFocus decides whether to call SendEndNotification or stay open. Once
// m_bEnded is set, further calls on that path return at once.
struct KeyPair
{
  int qt;
  UINT vk;
};

// The order matters to QtKey, which takes the first match: VKEY_TAB gives Key_Tab, not
// Key_Backtab, and VKEY_RETURN gives Key_Return, not Key_Enter.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, CInPlaceEditBase::VKEY_BACK}, {Qt::Key_Tab, CInPlaceEditBase::VKEY_TAB},
    {Qt::Key_Backtab, CInPlaceEditBase::VKEY_TAB},    {Qt::Key_Return, CInPlaceEditBase::VKEY_RETURN},
    {Qt::Key_Enter, CInPlaceEditBase::VKEY_RETURN},   {Qt::Key_Escape, CInPlaceEditBase::VKEY_ESCAPE},
    {Qt::Key_Space, CInPlaceEditBase::VKEY_SPACE},    {Qt::Key_PageUp, CInPlaceEditBase::VKEY_PRIOR},
    {Qt::Key_PageDown, CInPlaceEditBase::VKEY_NEXT},  {Qt::Key_End, CInPlaceEditBase::VKEY_END},
    {Qt::Key_Home, CInPlaceEditBase::VKEY_HOME},      {Qt::Key_Left, CInPlaceEditBase::VKEY_LEFT},
    {Qt::Key_Up, CInPlaceEditBase::VKEY_UP},          {Qt::Key_Right, CInPlaceEditBase::VKEY_RIGHT},
    {Qt::Key_Down, CInPlaceEditBase::VKEY_DOWN},
};

} // namespace

UINT CInPlaceEditBase::VirtualKey(int qtKey)
{
  for (const KeyPair& key : kKeys)
    if (key.qt == qtKey)
      return key.vk;
  return 0;
}

int CInPlaceEditBase::QtKey(UINT vk)
{
  for (const KeyPair& key : kKeys)
    if (key.vk == vk)
      return key.qt;
  return 0;
}

CInPlaceEditBase::CInPlaceEditBase(QWidget& window, CGridCtrl* grid, UINT id, int row, int col, std::string initText,
                                   bool exitOnArrows, const QRect& rect)
    : m_window(window), m_pGrid(grid), m_nID(id), m_nRow(row), m_nCol(col), m_sInitText(std::move(initText)),
      m_bExitOnArrow(exitOnArrows), m_Rect(rect)
{
}

CInPlaceEditBase::~CInPlaceEditBase() = default;

void CInPlaceEditBase::EndEdit()
{
  if (m_bEnded)
    return;
  const int losses = m_nFocusLosses;
  if (CGridCtrl* grid = Grid())
    grid->setFocus(Qt::OtherFocusReason);
  // An OnKillFocus that refused to close leaves m_bEnded false but the count raised, so it is not
  // run a second time.
  if (!m_bEnded && m_nFocusLosses == losses)
    FocusLost(Grid());
}

void CInPlaceEditBase::FocusLost(QWidget* newFocus)
{
  if (m_bEnded)
    return;
  ++m_nFocusLosses;
  OnKillFocus(newFocus);
}

bool CInPlaceEditBase::IsOwnPart(const QWidget* widget) const
{
  return widget && (widget == &m_window || m_window.isAncestorOf(widget));
}

void CInPlaceEditBase::SendEndNotification(const std::string& text)
{
  if (m_bEnded)
    return;
  // Set before hide(), whose focus loss can come back into FocusLost and would report the edit
  // twice.
  m_bEnded = true;
  LV_DISPINFO info;
  info.hwndFrom = &m_window;
  info.idFrom = m_nID;
  info.code = GVN_ENDLABELEDIT;
  info.mask = GVIF_TEXT | GVIF_PARAM;
  info.iItem = m_nRow;
  info.iSubItem = m_nCol;
  info.pszText = text;
  info.cchTextMax = static_cast<int>(text.size());
  info.lParam = static_cast<LPARAM>(m_nLastChar);
  // Hidden first: the grid may open the next editor, which must not lose its
  // focus to this one going away.
  m_window.hide();
  if (CGridCtrl* grid = Grid())
    grid->OnEndInPlaceEdit(info);
  // Deferred, because the editor's own event handlers can still be running further up the call
  // chain.
  m_window.deleteLater();
}
