// One key layout of the keyboard document: a touch keyboard (pages of freely
// placed buttons on the scale's screen) or a scale's physical keyboard (a
// fixed grid of keys). It owns one page editor per page and keeps the
// layout's identity, the grid and paper geometry the document builds page
// editors from, the user's presentation choices and the function that turns
// a grid position into the scale's key number. The values for each kind of
// keyboard come from the keyboard-type records (KeyboardTypes.h).
#pragma once
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QSize>

#include <memory>
#include <string>
#include <vector>

class CKeyboardEditor;

// Key number of a 0-based grid position counted row by row, -1 for a
// position without a key.
using BUTTONMAPFUNCT = int (*)(UINT cell);

// The keyboard type of a physical keyboard; 0 to 2 are touch keyboards.
inline constexpr int KEYBOARD_TYPE_FIXED = 3;

class TZ418L2_EXPORT CKeyboard {
public:
  CKeyboard();
  virtual ~CKeyboard();
  CKeyboard(const CKeyboard&) = delete;
  CKeyboard& operator=(const CKeyboard&) = delete;

  // The document's map key: (ID << 16) | type, the low 16 bits of each.
  static DWORD MakeKey(int id, int type);
  DWORD MakeKey() const { return MakeKey(m_id, m_type); }

  // ---- Pages ---------------------------------------------------------
  // The keyboard owns its pages. A page that has a window must be taken out
  // of its parent before the keyboard goes.
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  // Null when the index is not below the count.
  CKeyboardEditor* GetPage(WORD index) const;
  CKeyboardEditor* GetCurrentPage() const { return GetPage(m_currentPage); }
  // Appends the page (null is refused) and returns it.
  CKeyboardEditor* AddTailPage(std::unique_ptr<CKeyboardEditor> page);
  // Deletes the page when this keyboard holds it; the current page number
  // stays as it is.
  BOOL RemovePage(CKeyboardEditor* page);
  WORD GetCurrentPageNum() const { return m_currentPage; }
  void SetCurrentPageNum(WORD page) { m_currentPage = page; }
  // Every page.
  void SetModified(BOOL modified);
  // True when any page is modified.
  BOOL IsModified() const;
  // Copies of the pages and settings under a new ID; the description gains
  // "(Copy)". The copy shows page 0 and has no button map function.
  std::unique_ptr<CKeyboard> Clone(int newId) const;

  // ---- Identity ------------------------------------------------------
  const std::string& GetDescription() const { return m_description; }
  void SetDescription(const std::string& description) { m_description = description; }
  int GetID() const { return m_id; }
  void SetID(int id) { m_id = id; }
  int GetType() const { return m_type; }
  void SetType(int type) { m_type = type; }

  // ---- Kind ----------------------------------------------------------
  static bool IsTouchKeyboard(int type) { return type != KEYBOARD_TYPE_FIXED; }
  bool IsTouchKeyboard() const { return IsTouchKeyboard(m_type); }
  // A physical keyboard of the TK family (IDs 5, 6, 7, 9, 10).
  bool IsTKKeyboard() const;
  // A physical keyboard outside the TK family: its keys count down.
  bool IsReversedNumbering() const;

  // ---- Layout --------------------------------------------------------
  int GetKeysPerPage() const { return m_keysPerPage; }
  void SetKeysPerPage(int keys) { m_keysPerPage = keys; }
  int GetMaxPages() const { return m_maxPages; }
  // 0 is kept as 1.
  void SetMaxPages(int pages) { m_maxPages = pages == 0 ? 1 : pages; }
  int GetPullTabPos() const { return m_pullTabPos; }
  void SetPullTabPos(int pos) { m_pullTabPos = pos; }

  float GetLeftMargin() const { return m_leftMargin; }
  void SetLeftMargin(float margin) { m_leftMargin = margin; }
  float GetTopMargin() const { return m_topMargin; }
  void SetTopMargin(float margin) { m_topMargin = margin; }
  float GetRightMargin() const { return m_rightMargin; }
  void SetRightMargin(float margin) { m_rightMargin = margin; }
  float GetBottomMargin() const { return m_bottomMargin; }
  void SetBottomMargin(float margin) { m_bottomMargin = margin; }
  float GetTabHeight() const { return m_tabHeight; }
  void SetTabHeight(float height) { m_tabHeight = height; }
  float GetTabWidth() const { return m_tabWidth; }
  void SetTabWidth(float width) { m_tabWidth = width; }
  float GetKeyboardHeight() const { return m_keyboardHeight; }
  void SetKeyboardHeight(float height) { m_keyboardHeight = height; }
  float GetKeyboardWidth() const { return m_keyboardWidth; }
  void SetKeyboardWidth(float width) { m_keyboardWidth = width; }
  float GetButtonWidth() const { return m_buttonWidth; }
  void SetButtonWidth(float width) { m_buttonWidth = width; }
  float GetButtonHeight() const { return m_buttonHeight; }
  void SetButtonHeight(float height) { m_buttonHeight = height; }

  // Columns and rows of the whole key grid.
  int GetHorizontalButtonCount() const { return m_horizontalButtons; }
  void SetHorizontalButtonCount(int count) { m_horizontalButtons = count; }
  int GetVerticalButtonCount() const { return m_verticalButtons; }
  void SetVerticalButtonCount(int count) { m_verticalButtons = count; }
  // The grid columns and rows that hold keys, inclusive.
  int GetStartColumn() const { return m_startColumn; }
  void SetStartColumn(int column) { m_startColumn = column; }
  int GetEndColumn() const { return m_endColumn; }
  void SetEndColumn(int column) { m_endColumn = column; }
  int GetStartRow() const { return m_startRow; }
  void SetStartRow(int row) { m_startRow = row; }
  int GetEndRow() const { return m_endRow; }
  void SetEndRow(int row) { m_endRow = row; }

  // 0 the button text is chosen by text, 1 by number.
  int GetButtonNumbers() const { return m_buttonNumbers; }
  void SetButtonNumbers(int numbers) { m_buttonNumbers = numbers; }
  // 0 keys sort by text, 1 by number.
  int GetSortType() const { return m_sortType; }
  void SetSortType(int sort) { m_sortType = sort; }
  // 1 small to 4 extra large; 0 without a size choice.
  int GetButtonSize() const { return m_buttonSize; }
  void SetButtonSize(int size) { m_buttonSize = size; }
  COLORREF GetBackgroundColour() const { return m_backgroundColour; }
  void SetBackgroundColour(COLORREF colour) { m_backgroundColour = colour; }
  BUTTONMAPFUNCT GetButtonMapFunct() const { return m_buttonMap; }
  void SetButtonMapFunct(BUTTONMAPFUNCT map) { m_buttonMap = map; }

  // ---- Derived sizes -------------------------------------------------
  float GetButtonBasedWidth() const { return static_cast<float>(m_horizontalButtons) * m_buttonWidth; }
  float GetButtonBasedHeight() const { return static_cast<float>(m_verticalButtons) * m_buttonHeight; }
  int GetColumnButtonCount() const { return m_endColumn - m_startColumn + 1; }
  int GetRowButtonCount() const { return m_endRow - m_startRow + 1; }
  // The LK 66 and LK 84 keyboards show their whole grid in 56-unit cells;
  // any other keyboard the page's own paper (a 0 x 0 size without a page).
  QSize GetVirtualSize(const CKeyboardEditor* page) const;

  // ---- Button maps of the physical keyboards with fixed numbering ------
  static int ButtonMap65(UINT cell);
  static int ButtonMap117(UINT cell);
  // 84 cells, the top right 6 x 3 block without keys: 66 keys.
  static int ButtonMap66(UINT cell);
  static int ButtonMap84(UINT cell);

private:
  std::vector<std::unique_ptr<CKeyboardEditor>> m_pages;
  WORD m_currentPage = 0;
  std::string m_description;
  int m_id = 0;
  int m_type = 0;
  int m_keysPerPage = 0;
  int m_maxPages = 1;
  int m_pullTabPos = 0;
  float m_leftMargin = 0.0f;
  float m_topMargin = 0.0f;
  float m_rightMargin = 0.0f;
  float m_bottomMargin = 0.0f;
  float m_tabHeight = 0.0f;
  float m_tabWidth = 0.0f;
  float m_keyboardHeight = 0.0f;
  float m_keyboardWidth = 0.0f;
  float m_buttonWidth = 0.0f;
  float m_buttonHeight = 0.0f;
  int m_horizontalButtons = 0;
  int m_verticalButtons = 0;
  int m_startColumn = -1;
  int m_endColumn = -1;
  int m_startRow = -1;
  int m_endRow = -1;
  int m_buttonNumbers = 0;
  int m_sortType = 0;
  int m_buttonSize = 0;
  COLORREF m_backgroundColour = 0xCDFAFF;
  BUTTONMAPFUNCT m_buttonMap = nullptr;
};
