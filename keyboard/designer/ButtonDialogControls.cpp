#include "keyboard/designer/ButtonDialogControls.h"

#include "keyboard/designer/KeyPaint.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionButton>

CColourButton::CColourButton(QWidget* parent) : QPushButton(parent)
{
  connect(this, &QPushButton::clicked, this, &CColourButton::Pick);
}

void CColourButton::SetColour(COLORREF colour)
{
  if (m_colour == colour)
    return;
  m_colour = colour;
  update();
}

void CColourButton::Pick()
{
  const QColor chosen = QColorDialog::getColor(KeyColour(m_colour), this);
  if (!chosen.isValid())
    return;
  SetColour(TzRGB(static_cast<BYTE>(chosen.red()), static_cast<BYTE>(chosen.green()), static_cast<BYTE>(chosen.blue())));
  Q_EMIT colourChosen(m_colour);
}

void CColourButton::paintEvent(QPaintEvent* event)
{
  QPushButton::paintEvent(event);
  QPainter painter(this);
  const QRect swatch = rect().adjusted(4, 3, -4, -3);
  painter.fillRect(swatch, KeyColour(m_colour));
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

CWidthSpin::CWidthSpin(QWidget* parent) : QSpinBox(parent)
{
  // Typing is not offered: the width changes in steps only.
  lineEdit()->setReadOnly(true);
}

void CWidthSpin::stepBy(int steps) { Q_EMIT stepped(steps); }
