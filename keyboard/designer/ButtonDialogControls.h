// Small controls of the button dialog: a push button that shows and picks a
// colour, and the border-width spin that reports each step instead of
// changing itself.
#pragma once
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QPushButton>
#include <QSpinBox>

class TZ418L2_EXPORT CColourButton : public QPushButton {
  Q_OBJECT
public:
  explicit CColourButton(QWidget* parent = nullptr);
  void SetColour(COLORREF colour);
  COLORREF GetColour() const { return m_colour; }

Q_SIGNALS:
  // The user picked a colour (already shown).
  void colourChosen(COLORREF colour);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void Pick();

  COLORREF m_colour = 0;
};

// The owner sets the value; a step only tells it which way.
class TZ418L2_EXPORT CWidthSpin : public QSpinBox {
  Q_OBJECT
public:
  explicit CWidthSpin(QWidget* parent = nullptr);
  void stepBy(int steps) override;

Q_SIGNALS:
  void stepped(int delta);

protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};
