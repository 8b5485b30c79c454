// The grid's in-place editor of an integer cell: the keypad-style numeric
// field over the cell, bounded by the cell's range. While its value is out of
// range (and the grid's in-place error check is on) it refuses to close and
// locks the grid.
#pragma once
#include "controls/grid/InPlaceEditBase.h"
#include "controls/widgets/IntegerEdit.h"
#include "tz418L1_export.h"

struct CGridCell;

class TZ418L1_EXPORT CInplaceIntEdit : public CIntegerEdit, public CInPlaceEditBase
{
  Q_OBJECT

public:
  // Style of the window: child, visible, 0x1000, the integer edit's border.
  static constexpr DWORD kStyle = 0x50001200;

  // nFirstChar: 1 opened by the mouse, else the character that opened it.
  CInplaceIntEdit(CGridCtrl* grid, const QRect& rect, DWORD alignment, int row, int col, const CGridCell& cell,
                  UINT nFirstChar);
  ~CInplaceIntEdit() override;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void OnKillFocus(QWidget* newFocus) override;

private:
  // WM_CHAR: the character goes to the numeric field, which then widens to its text.
  void OnChar(UINT nChar);
  void WidenToText();

  int m_nFirstWidth;
  // What the field showed when it opened: left unchanged, the cell keeps its own text.
  QString m_sShownAtStart;
  // The value it opened with, which Escape puts back (the range check reads the value, not the text).
  std::int64_t m_nStartValue = 0;
  int m_nStartNegative = 0;
};
