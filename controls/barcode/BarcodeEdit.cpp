/*
 * Sends key presses through the model's typing rules and tells the combo about changed text and
 * lost focus. A key press is first tested as a key that leaves the entry, then as a character for
 * TypeChar, and otherwise gets ordinary line edit handling. Once Detach has cleared m_combo, the
 * field works as a plain line edit.
 */
#include "controls/barcode/BarcodeEdit.h"

#include "controls/barcode/BarcodeCombo.h"
#include "core/widgets/TitleTip.h"
#include "platform/ddx/DataExchange.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

CBarcodeEdit::CBarcodeEdit(CBarcodeCombo* combo) : QLineEdit(combo), m_combo(combo), m_tip(new CTitleTip)
{
  setObjectName(DialogControlName(kControlId));
  m_tip->Create(combo);
  // Without tracking, move events come only while a button is down, and the title tip needs them
  // with none pressed.
  setMouseTracking(true);
  // A disabled field shows on the button face.
  QPalette pal = palette();
  pal.setColor(QPalette::Disabled, QPalette::Base, pal.color(QPalette::Button));
  setPalette(pal);
}

CBarcodeEdit::~CBarcodeEdit() = default;

BOOL CBarcodeEdit::IsVariableBarcode(int type) { return CBarcodeTemplateCheck::IsVariableType(type); }

bool CBarcodeEdit::IsFixedLength() const { return m_combo && m_combo->m_model.IsFixedLength(); }

void CBarcodeEdit::keyPressEvent(QKeyEvent* event)
{
  if (!m_combo) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const int key = event->key();
  if (CBarcodeCombo::IsValidatingKey(key) && !(event->modifiers() & Qt::AltModifier)) {
    // Returning without the base class leaves the event accepted, so it does not travel on to the
    // combo.
    if (!m_combo->ValidateOrStop())
      return;
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Delete would shorten a pattern whose length must stay.
  if (key == Qt::Key_Delete && IsFixedLength())
    return;
  const QString typed = event->text();
  // Stays 0 for keys without one printable ASCII character, such as Left, which then work as
  // usual.
  char ch = 0;
  if (key == Qt::Key_Backspace)
    ch = '\b';
  else if (typed.size() == 1 && typed[0].unicode() >= 0x20 && typed[0].unicode() < 0x7F)
    ch = static_cast<char>(typed[0].unicode());
  if (ch == 0) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  std::string text = this->text().toStdString();
  int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  switch (m_combo->m_model.TypeChar(ch, text, caret)) {
  case CBarcodeComboModel::TypedResult::Ignored:
    return;
  case CBarcodeComboModel::TypedResult::Changed:
    // setText emits no textEdited and moves the caret to the end, so the caret is set again and
    // the combo told directly.
    setText(QString::fromStdString(text));
    setCursorPosition(caret);
    m_combo->OnEditTextChanged();
    return;
  case CBarcodeComboModel::TypedResult::PassOn:
    QLineEdit::keyPressEvent(event);
    m_combo->OnEditTextChanged();
    return;
  }
}

void CBarcodeEdit::CollapseSelection()
{
  if (!IsFixedLength())
    return;
  int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  const QString shown = text();
  // A caret in front of a 'C' steps left: in "02AAAAVPPPPPC" 12 becomes 11. Setting the position
  // also drops the selection.
  if (caret > 0 && caret < shown.size() && shown[caret] == QLatin1Char('C'))
    --caret;
  setCursorPosition(caret);
}

void CBarcodeEdit::mousePressEvent(QMouseEvent* event)
{
  QLineEdit::mousePressEvent(event);
  CollapseSelection();
}

void CBarcodeEdit::mouseReleaseEvent(QMouseEvent* event)
{
  QLineEdit::mouseReleaseEvent(event);
  CollapseSelection();
}

void CBarcodeEdit::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CBarcodeEdit::mouseMoveEvent(QMouseEvent* event)
{
  if (m_combo && !(event->buttons() & Qt::LeftButton))
    m_tip->Show(this, mapTo(m_combo, event->position().toPoint()), 0, -1);
  QLineEdit::mouseMoveEvent(event);
}

void CBarcodeEdit::focusOutEvent(QFocusEvent* event)
{
  QLineEdit::focusOutEvent(event);
  // Opening a popup or switching windows is not leaving the field, so neither starts a check.
  if (m_combo && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
    m_combo->OnEditLeaving(QApplication::focusWidget());
}
