// The progress bar of long operations: its done part is a band of colours
// from a start colour to an end colour, fixed to the bar's full width, with a
// text or the percentage centred on it. At or outside its bounds the bar is
// empty (button-face colour).
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <QWidget>

#include <string>

class QPainter;

class TZ418L1_EXPORT CGradProgressCtrl : public QWidget {
  Q_OBJECT
public:
  explicit CGradProgressCtrl(QWidget* parent = nullptr);
  ~CGradProgressCtrl() override;

  // Position within the range (kept inside it); each returns the former position.
  int SetPos(int pos);
  int OffsetPos(int delta);
  int StepIt();
  int GetPos() const { return m_pos; }
  // Range 0..100 at construction; an empty or inverted range is refused.
  void SetRange(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  // Returns the former step.
  int SetStep(int step);
  int GetStep() const { return m_step; }

  // The text shown on the bar; setting the same text again does not repaint.
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const { return m_text; }
  // Shows "<n>%" of the position instead of the text.
  void SetShowPercent(bool show);
  bool GetShowPercent() const { return m_showPercent; }

  void SetStartColour(COLORREF colour);
  void SetEndColour(COLORREF colour);
  void SetBkColour(COLORREF colour);
  void SetTextColour(COLORREF colour);
  COLORREF GetStartColour() const { return m_startColour; }
  COLORREF GetEndColour() const { return m_endColour; }
  COLORREF GetBkColour() const { return m_bkColour; }
  COLORREF GetTextColour() const { return m_textColour; }
  bool HasManyColours() const { return m_manyColours; }

  // The label painted for the current state: the percentage ("%.0f%%") or the text.
  std::string LabelText() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void PaintBand(QPainter& painter, int width, int height);

  bool m_manyColours;
  bool m_randomColours = true;
  std::string m_text;
  int m_lower = 0;
  int m_upper = 100;
  int m_step = 10;
  int m_pos = 0;
  COLORREF m_startColour = 0;
  COLORREF m_endColour = 0;
  COLORREF m_bkColour;
  COLORREF m_textColour = 0;
  bool m_showPercent = false;
};
