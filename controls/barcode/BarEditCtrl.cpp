/*
 * A line edit that lets CBarEditModel decide what may change. The widget's text is copied into the
 * model before the model works on it, and the model's text is copied back afterwards. Usage and
 * template changes go through event(), which does the same round trip.
 */
#include "controls/barcode/BarEditCtrl.h"

#include "platform/messages/AppMessage.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

CBarEditCtrl::CBarEditCtrl(QWidget* parent, CBarEditModel::TemplateSource source)
    : QLineEdit(parent), m_model(std::move(source))
{
  setAcceptDrops(false);
  setEnabled(false);
}

void CBarEditCtrl::Refresh()
{
  setText(QString::fromStdString(m_model.Text()));
  setEnabled(m_model.IsEnabled());
  // Must follow setText, which puts the cursor at the end of the text.
  setCursorPosition(m_model.RunStart());
}

void CBarEditCtrl::SetBarcode(ULONGLONG reference, ULONGLONG number, UINT usage, UINT templateNumber, int family)
{
  m_model.SetBarcode(reference, number, usage, templateNumber, family);
  Refresh();
}

ULONGLONG CBarEditCtrl::GetBarcode()
{
  m_model.SetText(text().toStdString());
  return m_model.GetBarcode();
}

void CBarEditCtrl::SetUsage(UINT usage) { SendAppMessage(this, WM_BAREDIT_SETUSAGE, usage, 0); }

void CBarEditCtrl::SetReferenceNumber(UINT templateNumber)
{
  SendAppMessage(this, WM_BAREDIT_SETREFERENCE, templateNumber, 0);
}

bool CBarEditCtrl::event(QEvent* event)
{
  if (auto* msg = AsAppMessage(event);
      msg && (msg->Message() == WM_BAREDIT_SETUSAGE || msg->Message() == WM_BAREDIT_SETREFERENCE)) {
    // The model takes the article digits from its own text, so what the user typed has to be there
    // before the usage or template changes.
    m_model.SetText(text().toStdString());
    if (msg->Message() == WM_BAREDIT_SETUSAGE)
      m_model.SetUsage(static_cast<UINT>(msg->WParam()));
    else
      m_model.SetReferenceNumber(static_cast<UINT>(msg->WParam()));
    Refresh();
    return true;
  }
  return QLineEdit::event(event);
}

void CBarEditCtrl::ClampSelection()
{
  const int cursor = cursorPosition();
  if (!hasSelectedText()) {
    setCursorPosition(m_model.ClampCaret(cursor));
    return;
  }
  // The anchor is the end of the selection opposite the cursor. With the run at [2, 7), anchor 0
  // and cursor 5 become 2 and 5, a length of 3; a negative length keeps a backward selection
  // backward.
  const int anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
  const int clampedAnchor = m_model.ClampCaret(anchor);
  setSelection(clampedAnchor, m_model.ClampCaret(cursor) - clampedAnchor);
}

void CBarEditCtrl::keyPressEvent(QKeyEvent* event)
{
  const int key = event->key();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    QLineEdit::keyPressEvent(event);
    ClampSelection();
    return;
  }
  const QString typed = event->text();
  // Keys without a single ASCII character, such as Home or End, are dropped here and never reach
  // QLineEdit.
  if (typed.size() != 1 || typed[0].unicode() >= 0x80)
    return;
  m_model.SetText(text().toStdString());
  // Typing over a selection replaces only its first character, since the length of the text is
  // fixed: 7 typed over the selected 123 of 12345 gives 72345.
  int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  const int selectionEnd = hasSelectedText() ? this->selectionEnd() : cursorPosition();
  if (!m_model.TypeDigit(static_cast<char>(typed[0].unicode()), caret, selectionEnd))
    return;
  setText(QString::fromStdString(m_model.Text()));
  setCursorPosition(caret);
}

void CBarEditCtrl::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    QLineEdit::mousePressEvent(event);
}

void CBarEditCtrl::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  QLineEdit::mouseReleaseEvent(event);
  // Setting the position also drops a selection made by dragging.
  setCursorPosition(m_model.ClampCaret(cursorPositionAt(event->position().toPoint())));
}

void CBarEditCtrl::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void CBarEditCtrl::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void CBarEditCtrl::focusInEvent(QFocusEvent* event)
{
  QLineEdit::focusInEvent(event);
  // Comes after the base handler, which selects the whole text when focus arrives by Tab.
  setCursorPosition(m_model.RunStart());
}

void CBarEditCtrl::focusOutEvent(QFocusEvent* event)
{
  QLineEdit::focusOutEvent(event);
  m_model.SetText(text().toStdString());
  m_model.ReadBack();
}
