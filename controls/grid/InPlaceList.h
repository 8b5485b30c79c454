// The grid's in-place editor of a combo cell: a drop-down list over the cell,
// tall enough to show every entry, that writes the chosen entry back into the
// cell. CComboEdit is the edit part of the list styles that have one.
#pragma once
#include "controls/grid/InPlaceEditBase.h"
#include "tz418L1_export.h"

#include <QComboBox>
#include <QLineEdit>

struct CGridCell;

class TZ418L1_EXPORT CInPlaceList : public QComboBox, public CInPlaceEditBase
{
  Q_OBJECT

public:
  // List styles: with an edit field, and the plain drop-down list the grid uses.
  static constexpr DWORD CBS_DROPDOWN = 2;
  static constexpr DWORD CBS_DROPDOWNLIST = 3;
  // Window style: child, visible, border, vertical scroll bar, automatic horizontal scroll.
  static constexpr DWORD kStyle = 0x50A00040;

  CInPlaceList(CGridCtrl* grid, const QRect& rect, DWORD dwStyle, int row, int col, CGridCell* cell,
               UINT nFirstChar, const std::string& initText = {});

  // The open list's width: the widest entry, a scroll bar and two spaces.
  int GetDropWidth() const { return m_nDropWidth; }

  // CBN_CLOSEUP: closing the open list of a drop-down list ends the edit.
  void hidePopup() override;
  // Keys the edit part passes on, and its focus loss.
  void OnEditKeyDown(QKeyEvent* event) { keyPressEvent(event); }
  void OnEditKeyUp(QKeyEvent* event) { keyReleaseEvent(event); }
  void OnEditKillFocus(QWidget* newFocus) { FocusLost(newFocus); }

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void OnKillFocus(QWidget* newFocus) override;

private:
  bool IsDropDownList() const { return (m_dwStyle & 3) == CBS_DROPDOWNLIST; }

  DWORD m_dwStyle;
  int m_nInitSel;
  int m_nDropWidth = 0;
};

class TZ418L1_EXPORT CComboEdit : public QLineEdit
{
  Q_OBJECT

public:
  explicit CComboEdit(CInPlaceList* owner);

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  CInPlaceList* m_pOwner;
};
