// In-place editor of integer cells.
#include "controls/grid/InplaceIntEdit.h"

#include "controls/grid/GridCell.h"
#include "controls/grid/GridCtrl.h"
#include "platform/ddx/DataExchange.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

CInplaceIntEdit::CInplaceIntEdit(CGridCtrl* grid, const QRect& rect, DWORD alignment, int row, int col,
                                 const CGridCell& cell, UINT nFirstChar)
    : CIntegerEdit(nullptr), CInPlaceEditBase(*this, grid, IDC_INPLACE_INTEDIT, row, col, cell.szText, true, rect),
      m_nFirstWidth(rect.width())
{
  // The numeric field is always right-aligned; the cell's alignment does not apply.
  Create(alignment | kStyle, rect, grid, static_cast<int>(IDC_INPLACE_INTEDIT));
  if (grid)
    setFont(grid->GetFont());
  show();
  setFocus(Qt::OtherFocusReason);
  SetErrorMessage(cell.szErrorText.c_str());
  SetFormatting(cell.nDecimals, cell.cSeparator);
  SetRange(cell.nMin, cell.nMax, TRUE, FALSE);
  SetValue(cell.szText);
  m_sShownAtStart = text();
  m_nStartValue = GetLLValue(&m_nStartNegative);

  if (nFirstChar == 1 || nFirstChar == VKEY_RETURN || nFirstChar == VKEY_BACK) {
    setCursorPosition(std::min(static_cast<int>(cell.szText.size()), static_cast<int>(text().size())));
    if (nFirstChar == VKEY_BACK)
      OnChar(VKEY_BACK);
  } else if (IsNavigationKey(nFirstChar)) {
    selectAll();
  } else {
    selectAll();
    OnChar(nFirstChar);
  }
}

CInplaceIntEdit::~CInplaceIntEdit() = default;

void CInplaceIntEdit::OnChar(UINT nChar)
{
  if (nChar != VKEY_BACK && (nChar < 0x20 || nChar > 0xFF))
    return;
  const QString typed(QChar(static_cast<char16_t>(nChar)));
  QKeyEvent character(QEvent::KeyPress, nChar == VKEY_BACK ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                      typed);
  CIntegerEdit::keyPressEvent(&character);
  WidenToText();
}

void CInplaceIntEdit::WidenToText()
{
  const QFontMetrics metrics(font());
  const int wanted = metrics.horizontalAdvance(text()) + metrics.horizontalAdvance(QStringLiteral("88."));
  if (m_nFirstWidth >= wanted)
    return;
  int limit = wanted;
  if (const CGridCtrl* grid = Grid())
    limit = grid->GetClientRect().right() + 1 - x();
  resize(std::max(std::min(wanted, limit), m_nFirstWidth), height());
}

bool CInplaceIntEdit::event(QEvent* event)
{
  // Tab ends the edit here rather than moving through the dialog's controls.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    }
  }
  return CIntegerEdit::event(event);
}

void CInplaceIntEdit::keyPressEvent(QKeyEvent* event)
{
  // Every key stays with the editor: none may reach the grid behind it.
  event->accept();
  if (HasEnded())
    return;
  const UINT vk = VirtualKey(event->key());
  if (IsExitKey(vk) || vk == VKEY_TAB || vk == VKEY_SPACE) {
    m_nLastChar = vk;
    EndEdit();
    return;
  }
  if (vk == VKEY_ESCAPE) {
    SetLLValue(m_nStartValue, m_nStartNegative);
    m_nLastChar = vk;
    EndEdit();
    return;
  }
  if (vk == VKEY_RETURN)
    return; // ends on its release
  CIntegerEdit::keyPressEvent(event);
  event->accept();
  if (!event->text().isEmpty())
    WidenToText();
}

void CInplaceIntEdit::keyReleaseEvent(QKeyEvent* event)
{
  event->accept();
  if (HasEnded())
    return;
  const UINT vk = VirtualKey(event->key());
  if (vk == VKEY_TAB || vk == VKEY_RETURN || vk == VKEY_ESCAPE) {
    m_nLastChar = vk;
    EndEdit();
    return;
  }
  CIntegerEdit::keyReleaseEvent(event);
}

void CInplaceIntEdit::focusOutEvent(QFocusEvent* event)
{
  // A context menu or the popup taking the focus for a moment is no leaving.
  if (!HasEnded() && event->reason() != Qt::PopupFocusReason && !IsOwnPart(QApplication::focusWidget()))
    FocusLost(QApplication::focusWidget());
  // Default processing, without the numeric field's own leaving check: the grid's check applies.
  if (HasEnded())
    QLineEdit::focusOutEvent(event);
}

void CInplaceIntEdit::OnKillFocus(QWidget* newFocus)
{
  CGridCtrl* grid = Grid();
  const bool toCancel = newFocus && newFocus->objectName() == DialogControlName(2);
  if (Model().ValidateOnLeaving() && !toCancel && grid && grid->IsInplaceErrorCheck() && !OnValidate()) {
    grid->SetGridLocked(true);
    ShowErrorMsg();
    return;
  }
  if (grid)
    grid->SetGridLocked(false);
  const QString shown = text();
  // An untouched field reports the cell's own text, so the cell is not taken for changed.
  SendEndNotification(shown == m_sShownAtStart ? GetInitText() : shown.toLatin1().toStdString());
}
