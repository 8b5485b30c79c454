// In-place editor of scale-text cells.
#include "controls/grid/InplaceTextEdit.h"

#include "controls/grid/GridCell.h"
#include "controls/grid/GridCtrl.h"
#include "core/app/AppCore.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace {

struct MenuText
{
  const char* key;
  UINT defaultId;
};

// The context menu's entries 0 to 4.
constexpr MenuText kMenuTexts[] = {
    {"cut", 7290}, {"copy", 7243}, {"paste", 7291}, {"delete", 7206}, {"selectAll", 7304},
};

} // namespace

CInplaceTextEdit::CInplaceTextEdit(CGridCtrl* grid, const QRect& rect, DWORD alignment, BYTE language, int row,
                                   int col, const CGridCell& cell, UINT nFirstChar)
    : CAEdit(grid), CInPlaceEditBase(*this, grid, IDC_INPLACE_TEXTEDIT, row, col, cell.szText, nFirstChar != 1, rect),
      m_nTextLength(static_cast<DWORD>(std::max(cell.nTextLength, 0)))
{
  if (!Create(alignment | kStyle, rect, grid, IDC_INPLACE_TEXTEDIT)) {
    Abandon();
    deleteLater();
    return;
  }
  SetDefaultLanguage(language);
  for (int i = 0; i < static_cast<int>(std::size(kMenuTexts)); ++i)
    SetPopupMenuText(i, GetLangString(13, kMenuTexts[i].key, kMenuTexts[i].defaultId).c_str());
  SetLimitText(m_nTextLength);
  SetWindowTextA(cell.szText.c_str());
  show();
  setFocus(Qt::OtherFocusReason);
  GrowToText();
  SendChar(nFirstChar);
}

void CInplaceTextEdit::SendChar(UINT nChar)
{
  // The mouse (1) and a move from a neighbouring editor (0) type nothing.
  if (nChar != VKEY_BACK && (nChar < 0x20 || nChar > 0xFF))
    return;
  QKeyEvent character(QEvent::KeyPress, nChar == VKEY_BACK ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                      QString(QChar(static_cast<char16_t>(nChar))));
  keyPressEvent(&character);
}

void CInplaceTextEdit::GrowToText()
{
  const std::string text = GetWindowTextA();
  const QSize extent = GetThisTextExtent(text);
  // A single-line editor takes no more characters than its line shows, so it
  // grows a character ahead of its text while the cell allows more (the cell
  // before the first character and the frame count too).
  int wanted = extent.width();
  if (GetTextLength() < m_nTextLength)
    wanted += 2 * CellSize().width() + 2 * frameWidth();
  bool grown = false;
  if (wanted > m_Rect.width()) {
    if (GetReadingDirection() == READ_RIGHT_TO_LEFT)
      m_Rect.setLeft(m_Rect.right() + 1 - wanted);
    else
      m_Rect.setWidth(wanted);
    grown = true;
  }
  if (extent.height() > m_Rect.height()) {
    m_Rect.setBottom(m_Rect.top() + extent.height() + 60);
    grown = true;
  }
  if (!grown)
    return;
  setGeometry(m_Rect);
  // The editor lays its line out (and sets its limit) for the new width.
  SetWindowTextA(text.c_str());
}

bool CInplaceTextEdit::event(QEvent* event)
{
  // Tab ends the edit here rather than moving through the dialog's controls.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    }
  }
  return CAEdit::event(event);
}

void CInplaceTextEdit::keyPressEvent(QKeyEvent* event)
{
  // Every key stays with the editor: none may reach the grid behind it.
  event->accept();
  if (HasEnded())
    return;
  const UINT vk = VirtualKey(event->key());
  if (IsExitKey(vk) && (m_bExitOnArrow || (event->modifiers() & Qt::ControlModifier))) {
    m_nLastChar = vk;
    EndEdit();
    return;
  }
  if (vk == VKEY_TAB) {
    m_nLastChar = vk;
    EndEdit();
    return;
  }
  if (vk == VKEY_ESCAPE) {
    SetWindowTextA(GetInitText().c_str());
    m_nLastChar = vk;
    EndEdit();
    return;
  }
  if (vk == VKEY_RETURN)
    return; // the editor holds one cell's text: Enter ends the edit on its release
  CAEdit::keyPressEvent(event);
  event->accept();
  if (!event->text().isEmpty())
    GrowToText();
}

void CInplaceTextEdit::keyReleaseEvent(QKeyEvent* event)
{
  event->accept();
  if (HasEnded())
    return;
  const UINT vk = VirtualKey(event->key());
  // Not remembered: an edit left with Enter reports no key.
  if (vk == VKEY_TAB || vk == VKEY_RETURN || vk == VKEY_ESCAPE) {
    EndEdit();
    return;
  }
  CAEdit::keyReleaseEvent(event);
}

void CInplaceTextEdit::focusOutEvent(QFocusEvent* event)
{
  CAEdit::focusOutEvent(event);
  // A context menu taking the focus for a moment is no leaving.
  if (!HasEnded() && event->reason() != Qt::PopupFocusReason && !IsOwnPart(QApplication::focusWidget()))
    FocusLost(QApplication::focusWidget());
}

void CInplaceTextEdit::OnKillFocus(QWidget*)
{
  SendEndNotification(GetWindowTextA());
}
