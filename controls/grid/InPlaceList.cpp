// In-place editor of combo cells and its edit part.
#include "controls/grid/InPlaceList.h"

#include "controls/grid/GridCell.h"
#include "controls/grid/GridCtrl.h"
#include "platform/ddx/DataExchange.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace {

bool IsTabKey(const QEvent* event)
{
  if (event->type() != QEvent::KeyPress)
    return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

} // namespace

CInPlaceList::CInPlaceList(CGridCtrl* grid, const QRect& rect, DWORD dwStyle, int row, int col, CGridCell* cell,
                           UINT nFirstChar, const std::string& initText)
    : QComboBox(grid), CInPlaceEditBase(*this, grid, IDC_INPLACE_LIST, row, col, initText, false, rect),
      m_dwStyle(dwStyle), m_nInitSel(cell ? cell->nComboSel : -1)
{
  setObjectName(DialogControlName(static_cast<int>(IDC_INPLACE_LIST)));
  const int entries = cell ? static_cast<int>(cell->comboStrings.size()) : 0;
  // The open list shows every entry without scrolling.
  const int scrollHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  m_Rect.setBottom(m_Rect.bottom() + scrollHeight + entries * rect.height());
  setMaxVisibleItems(std::max(entries, 1));
  if (!IsDropDownList()) {
    setEditable(true);
    setLineEdit(new CComboEdit(this));
    setInsertPolicy(QComboBox::NoInsert); // typed text is the result, not a new entry
  }
  if (grid)
    setFont(grid->GetFont());
  const QFontMetrics metrics(font());
  int widest = 0;
  if (cell)
    for (const std::string& entry : cell->comboStrings) {
      addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
      widest = std::max(widest, metrics.horizontalAdvance(count() > 0 ? itemText(count() - 1) : QString()));
    }
  m_nDropWidth = widest + scrollHeight + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
  // The selection field keeps the cell's height; the window grows to the list's width.
  setGeometry(rect.left(), rect.top(), std::max(rect.width(), m_nDropWidth), rect.height());
  view()->setMinimumWidth(m_nDropWidth);
  setCurrentIndex(cell && cell->nComboSel < count() ? cell->nComboSel : -1);
  if (!initText.empty() && isEditable())
    setEditText(QString::fromLatin1(initText.data(), static_cast<qsizetype>(initText.size())));
  show();
  setFocus(Qt::OtherFocusReason);
  if (IsDropDownList() || !lineEdit())
    return;
  QLineEdit* edit = lineEdit();
  if (nFirstChar == 1 || nFirstChar == VKEY_RETURN || nFirstChar == VKEY_BACK) {
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    if (nFirstChar == VKEY_BACK)
      edit->backspace();
  } else {
    edit->selectAll();
    if (!IsNavigationKey(nFirstChar) && nFirstChar >= 0x20 && nFirstChar <= 0xFF)
      edit->insert(QString(QChar(static_cast<char16_t>(nFirstChar))));
  }
}

bool CInPlaceList::event(QEvent* event)
{
  // Tab ends the edit here rather than moving through the dialog's controls.
  if (IsTabKey(event)) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QComboBox::event(event);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event)
{
  // Every key stays with the editor: none may reach the grid behind it.
  event->accept();
  if (HasEnded())
    return;
  const UINT vk = VirtualKey(event->key());
  if (IsExitKey(vk) && (event->modifiers() & Qt::ControlModifier)) {
    m_nLastChar = vk;
    EndEdit();
    return;
  }
  if (vk == VKEY_TAB || vk == VKEY_SPACE) {
    m_nLastChar = vk;
    EndEdit();
    return;
  }
  if (vk == VKEY_ESCAPE || vk == VKEY_RETURN)
    return; // these end on their release
  QComboBox::keyPressEvent(event);
  event->accept();
}

void CInPlaceList::keyReleaseEvent(QKeyEvent* event)
{
  event->accept();
  if (HasEnded())
    return;
  const UINT vk = VirtualKey(event->key());
  if (vk == VKEY_ESCAPE)
    setCurrentIndex(m_nInitSel < count() ? m_nInitSel : -1);
  if (vk == VKEY_ESCAPE || vk == VKEY_TAB || vk == VKEY_RETURN) {
    m_nLastChar = vk;
    EndEdit();
    return;
  }
  QComboBox::keyReleaseEvent(event);
}

void CInPlaceList::hidePopup()
{
  QComboBox::hidePopup();
  // A click on an entry closes the list before the entry is chosen: the edit
  // ends once that has happened.
  if (IsDropDownList() && !HasEnded())
    QMetaObject::invokeMethod(
        this, [this] { EndEdit(); }, Qt::QueuedConnection);
}

void CInPlaceList::focusOutEvent(QFocusEvent* event)
{
  QComboBox::focusOutEvent(event);
  // The open list taking the focus (its window may take it whole) is part of the edit.
  QWidget* next = QApplication::focusWidget();
  const bool toOwnList = view()->isVisible() || (next && next->window() == view()->window());
  if (!HasEnded() && event->reason() != Qt::PopupFocusReason && !toOwnList && !IsOwnPart(next))
    FocusLost(next);
}

void CInPlaceList::OnKillFocus(QWidget*)
{
  if (CGridCtrl* grid = Grid())
    if (CGridCell* cell = grid->GetCell(m_nRow, m_nCol))
      cell->nComboSel = currentIndex();
  SendEndNotification(currentText().toLatin1().toStdString());
}

// ---- the edit part

CComboEdit::CComboEdit(CInPlaceList* owner) : QLineEdit(owner), m_pOwner(owner)
{
  setObjectName(DialogControlName(static_cast<int>(CInPlaceEditBase::IDC_INPLACE_LIST)));
}

bool CComboEdit::event(QEvent* event)
{
  // Keys stay with the editor; the dialog never sees Tab.
  if (IsTabKey(event)) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QLineEdit::event(event);
}

void CComboEdit::keyPressEvent(QKeyEvent* event)
{
  const UINT vk = CInPlaceEditBase::VirtualKey(event->key());
  const bool passOn = (CInPlaceEditBase::IsExitKey(vk) && (event->modifiers() & Qt::ControlModifier)) ||
                      vk == CInPlaceEditBase::VKEY_TAB;
  if (passOn && m_pOwner) {
    m_pOwner->OnEditKeyDown(event);
    return;
  }
  QLineEdit::keyPressEvent(event);
  event->accept();
}

void CComboEdit::keyReleaseEvent(QKeyEvent* event)
{
  const UINT vk = CInPlaceEditBase::VirtualKey(event->key());
  if ((vk == CInPlaceEditBase::VKEY_ESCAPE || vk == CInPlaceEditBase::VKEY_TAB ||
       vk == CInPlaceEditBase::VKEY_RETURN) &&
      m_pOwner) {
    m_pOwner->OnEditKeyUp(event);
    return;
  }
  QLineEdit::keyReleaseEvent(event);
}

void CComboEdit::focusOutEvent(QFocusEvent* event)
{
  QLineEdit::focusOutEvent(event);
  QWidget* next = QApplication::focusWidget();
  if (m_pOwner && event->reason() != Qt::PopupFocusReason && next != m_pOwner && !m_pOwner->isAncestorOf(next))
    m_pOwner->OnEditKillFocus(next);
}
