// The grid's in-place editor of a scale-text cell: the scale-text editor over
// the cell, in the grid's language and bounded by the cell's text length,
// growing with its text (to the left in a right-to-left language).
#pragma once
#include "controls/grid/InPlaceEditBase.h"
#include "core/text/AEdit.h"
#include "tz418L1_export.h"

struct CGridCell;

class TZ418L1_EXPORT CInplaceTextEdit : public CAEdit, public CInPlaceEditBase
{
  Q_OBJECT

public:
  // Style of the window: child, visible, 0x1000 (the alignment is added).
  static constexpr DWORD kStyle = 0x50001000;

  // nFirstChar: 1 opened by the mouse (the arrows then move the caret), else
  // the character that opened it, typed into the editor.
  CInplaceTextEdit(CGridCtrl* grid, const QRect& rect, DWORD alignment, BYTE language, int row, int col,
                   const CGridCell& cell, UINT nFirstChar);

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void OnKillFocus(QWidget* newFocus) override;

private:
  // WM_CHAR of a character given by code (the opening one).
  void SendChar(UINT nChar);
  // The window grows to its text and never shrinks.
  void GrowToText();

  // The cell's longest text.
  DWORD m_nTextLength;
};
