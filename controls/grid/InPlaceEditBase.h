// What the grid's in-place editors share: the cell they edit, the text that
// Escape puts back, the key that ended the edit, and the end notification
// (LVN_ENDLABELEDIT) that hands the result to the grid.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QPointer>
#include <QRect>

#include <string>

class CGridCtrl;
class QWidget;

// The record of the end notification: header, then the item (mask 5: text and data).
struct LV_DISPINFO
{
  QWidget* hwndFrom = nullptr;
  UINT idFrom = 0;
  int code = 0;
  UINT mask = 0;
  int iItem = 0;    // row
  int iSubItem = 0; // column
  std::string pszText;
  int cchTextMax = 0;
  LPARAM lParam = 0; // the key that ended the edit, 0 when none
};

class TZ418L1_EXPORT CInPlaceEditBase
{
public:
  // Control identifiers of the editors; the grid handles their notifications.
  static constexpr UINT IDC_INPLACE_INTEDIT = 1000;
  static constexpr UINT IDC_INPLACE_LIST = 1001;
  static constexpr UINT IDC_INPLACE_TEXTEDIT = 1002;

  // The Windows key codes an editor remembers as its ending key.
  static constexpr UINT VKEY_BACK = 0x08;
  static constexpr UINT VKEY_TAB = 0x09;
  static constexpr UINT VKEY_RETURN = 0x0D;
  static constexpr UINT VKEY_ESCAPE = 0x1B;
  static constexpr UINT VKEY_SPACE = 0x20;
  static constexpr UINT VKEY_PRIOR = 0x21;
  static constexpr UINT VKEY_NEXT = 0x22;
  static constexpr UINT VKEY_END = 0x23;
  static constexpr UINT VKEY_HOME = 0x24;
  static constexpr UINT VKEY_LEFT = 0x25;
  static constexpr UINT VKEY_UP = 0x26;
  static constexpr UINT VKEY_RIGHT = 0x27;
  static constexpr UINT VKEY_DOWN = 0x28;

  // The key code of a Qt key; 0 for keys the editors do not name.
  static UINT VirtualKey(int qtKey);
  static int QtKey(UINT vk);
  // Page Up to Down: the keys after which the grid moves on.
  static constexpr bool IsNavigationKey(UINT vk) { return vk >= VKEY_PRIOR && vk <= VKEY_DOWN; }
  // Page Up, Page Down and the arrows: the keys that leave an editor (Home and End stay inside).
  static constexpr bool IsExitKey(UINT vk) { return IsNavigationKey(vk) && vk != VKEY_HOME && vk != VKEY_END; }

  virtual ~CInPlaceEditBase();
  CInPlaceEditBase(const CInPlaceEditBase&) = delete;
  CInPlaceEditBase& operator=(const CInPlaceEditBase&) = delete;

  int GetRow() const { return m_nRow; }
  int GetColumn() const { return m_nCol; }
  UINT GetLastKey() const { return m_nLastChar; }
  bool GetExitOnArrows() const { return m_bExitOnArrow; }
  const QRect& GetEditRect() const { return m_Rect; }
  const std::string& GetInitText() const { return m_sInitText; }
  bool HasEnded() const { return m_bEnded; }
  // The grid is going away: the editor ends without reporting.
  void Abandon() { m_bEnded = true; }

protected:
  CInPlaceEditBase(QWidget& window, CGridCtrl* grid, UINT id, int row, int col, std::string initText,
                   bool exitOnArrows, const QRect& rect);

  // Gives the input focus back to the grid; the focus loss ends the edit.
  // Where no focus event follows (a window that is not active) the loss is
  // handled at once, so an edit always ends.
  void EndEdit();
  // Called by the window's focus-out handler.
  void FocusLost(QWidget* newFocus);
  // WM_KILLFOCUS of the editor.
  virtual void OnKillFocus(QWidget* newFocus) = 0;
  // Reports text and the last key to the grid once, then lets the window go.
  void SendEndNotification(const std::string& text);
  // newFocus is the editor itself or one of its parts.
  bool IsOwnPart(const QWidget* widget) const;

  CGridCtrl* Grid() const { return m_pGrid.data(); }

  QWidget& m_window;
  QPointer<CGridCtrl> m_pGrid;
  UINT m_nID;
  int m_nRow;
  int m_nCol;
  std::string m_sInitText;
  UINT m_nLastChar = 0;
  bool m_bExitOnArrow;
  QRect m_Rect;

private:
  bool m_bEnded = false;
  int m_nFocusLosses = 0;
};
