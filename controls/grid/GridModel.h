// The grid control's data: rows of owned cells, sizes, column types, settings,
// focus, selected set and modified flags. Tests drive it without a window; the
// grid window (CGridCtrl) attaches as its view for redraws and notifications.
#pragma once
#include "tz418L1_export.h"
#include "controls/grid/CellID.h"
#include "controls/grid/GridCell.h"

#include <QColor>
#include <QFont>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the model asks of the window that shows it.
class IGridView
{
public:
  virtual ~IGridView() = default;
  virtual bool RedrawCell(int row, int col) = 0;
  virtual void InvalidateGrid() = 0;
  virtual void ResetScrollBars() = 0;
  virtual LRESULT NotifyParent(int row, int col, int code) = 0;

protected:
  IGridView() = default;
  IGridView(const IGridView&) = default;
  IGridView& operator=(const IGridView&) = default;
};

class TZ418L1_EXPORT CGridModel
{
public:
  CGridModel(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
  virtual ~CGridModel();
  CGridModel(const CGridModel&) = delete;
  CGridModel& operator=(const CGridModel&) = delete;

  void SetView(IGridView* view) { m_view = view; }

  // Structure
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return static_cast<int>(m_colWidths.size()); }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  bool SetRowCount(int nRows);
  bool SetColumnCount(int nCols);
  bool SetFixedRowCount(int nFixedRows);
  bool SetFixedColumnCount(int nFixedCols);
  int InsertColumn(const std::string& heading, UINT nFormat, int nColumn = -1, UINT nType = GVET_NOEDIT);
  int InsertRow(const std::string& heading, int nRow = -1);
  bool DeleteRow(int nRow);
  bool DeleteColumn(int nColumn);
  bool DeleteAllRows();
  void DeleteAllItems();

  int GetRowHeight(int nRow) const;
  bool SetRowHeight(int nRow, int height);
  int GetColumnWidth(int nCol) const;
  bool SetColumnWidth(int nCol, int width);
  int GetColumnType(int nCol) const;
  bool SetColumnType(int nCol, int nType);

  // Fonts and margins
  void SetFont(const QFont& font);
  const QFont& GetFont() const { return m_font; }
  void SetMargins(int margin);
  int GetMargin() const { return m_nMargin; }
  int GetDefaultRowHeight() const { return m_nDefRowHeight; }
  int GetDefaultColumnWidth() const { return m_nDefColWidth; }
  // The text's size in the grid font plus the margins on both sides.
  QSize GetTextExtent(const std::string& text) const;

  // Cells
  bool IsValid(int nRow, int nCol) const;
  bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  bool IsValid(const CCellRange& range) const;
  CCellRange GetCellRange() const { return {0, 0, GetRowCount() - 1, GetColumnCount() - 1}; }
  CGridCell* GetCell(int nRow, int nCol) const;
  bool SetCell(int nRow, int nCol, std::unique_ptr<CGridCell> cell);

  bool GetItem(GV_ITEM& item) const;
  bool GetItem(GV_ITEM& item, int nRow, int nCol, UINT mask) const;
  bool SetItem(const GV_ITEM& item);
  bool SetItemText(int nRow, int nCol, const std::string& text, bool bRedraw = false);
  std::string GetItemText(int nRow, int nCol) const;
  bool SetItemData(int nRow, int nCol, DWORD data);
  DWORD GetItemData(int nRow, int nCol) const;
  bool SetItemImage(int nRow, int nCol, int image);
  int GetItemImage(int nRow, int nCol) const;
  bool SetItemFormat(int nRow, int nCol, UINT nFormat);
  UINT GetItemFormat(int nRow, int nCol) const;
  bool SetItemState(int nRow, int nCol, UINT state);
  UINT GetItemState(int nRow, int nCol) const;
  bool SetCellType(int nRow, int nCol, UINT nType);
  UINT GetCellType(int nRow, int nCol) const;

  bool SetIntegerItem(int nRow, int nCol, int nMin, int nMax, BYTE nDecimals);
  bool SetItemInt(int nRow, int nCol, int value, bool bRedraw = false);
  int GetItemInt(int nRow, int nCol) const;
  void SetIntEditError(int nRow, int nCol, const std::string& text);
  // The text an integer cell of this range shows for value.
  static std::string FormatItemInt(int value, int nMax, BYTE nDecimals, char separator);

  void SetComboList(int nRow, int nCol, const std::vector<std::string>& strings);
  void SetComboList(int nRow, int nCol, const std::vector<std::string>& strings, const std::vector<DWORD>& data);
  // Throws std::out_of_range for a negative index, as the list would.
  void SetCurSelComboList(int nRow, int nCol, int index);
  void SetCurSelByDataComboList(int nRow, int nCol, DWORD key);
  int GetCurSelComboList(int nRow, int nCol) const;
  // Throws std::out_of_range when the cell has no valid selection.
  DWORD GetCurSelComboListData(int nRow, int nCol) const;

  void SetPeltoItemText(int nRow, int nCol, const std::string& text, bool bRedraw = false);
  void SetPeltoItemTextLength(int nRow, int nCol, int length, bool bRedraw = false);
  int GetPeltoItemTextLength(int nRow, int nCol) const;
  bool GrayBkItem(int nRow, int nCol, bool bGray);

  void SetModified(bool bModified = true, int nRow = -1, int nCol = -1);
  bool GetModified(int nRow = -1, int nCol = -1) const;

  virtual void EmptyCell(CGridCell* cell, int nRow, int nCol);
  int GetSelectedCount() const { return static_cast<int>(m_selected.size()); }
  // Cells of the selected set by key column * 65536 + row.
  const std::map<DWORD, CCellID>& GetSelectedCells() const { return m_selected; }
  static DWORD CellKey(int nRow, int nCol) { return static_cast<DWORD>(nCol) * 65536u + static_cast<DWORD>(nRow); }

  // Settings
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  // Moves the focus state bit; rows and columns of 0 or more are raised past the
  // fixed ones. Returns the previous focus cell.
  CCellID SetFocusCell(int nRow, int nCol);
  CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }

  // Selection (only while selection is enabled).
  void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol);
  void SetSelectedRange(const CCellRange& range)
  {
    SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol());
  }
  // Empties the selection, cells kept from an earlier one included.
  void ResetSelectedRange()
  {
    m_prevSelected.clear();
    SetSelectedRange(-1, -1, -1, -1);
  }
  // The cells a new selection keeps (a Ctrl-click adds to what was selected):
  // emptied, or filled with the current selection.
  void SetPrevSelection(bool bKeepCurrent);
  int GetPrevSelectedCount() const { return static_cast<int>(m_prevSelected.size()); }
  void SelectAllCells();
  // Bounding range of the selected set; (rows, columns, -1, -1) when it is empty.
  CCellRange GetSelectedCellRange() const;
  // Nearest cell from cell in one direction (0x100 up, 0x200 down, 0x400 left,
  // 0x800 right) whose state has a bit asked (0x01 focused, 0x02 selected).
  CCellID GetNextItem(const CCellID& cell, UINT flags) const;

  // Case-sensitive byte order of the column's texts, rows low..high (high -1: the last).
  bool SortTextItems(int nCol, bool bAscending);
  bool SortTextItems(int nCol, bool bAscending, int low, int high);
  // The same order by the cells' item data, as compare(data 1, data 2, data) gives it.
  using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);
  bool SortItems(PFNLVCOMPARE pfnCompare, int nCol, bool bAscending, LPARAM data = 0);
  bool SortItems(PFNLVCOMPARE pfnCompare, int nCol, bool bAscending, LPARAM data, int low, int high);

  // Clipboard text: the selected cells of the selection's bounding range, TAB
  // between columns, CR LF between rows; false when nothing is selected.
  virtual bool CopyTextFromGrid(std::string& text) const;
  // Empties every selected cell.
  virtual void CutSelectedText();
  // Writes TAB / CR LF separated text from cell on, as an edit would: only into
  // editable, non-fixed cells whose type takes the field, bounded by the
  // scale-text length, the integer range and the combo entries; written cells
  // are marked modified and reported. True when a cell took a field.
  virtual bool PasteTextToGrid(const CCellID& cell, const std::string& text);
  // A pasted field as an integer cell's value; false when it is no number of the cell's form or range.
  static bool ParseItemInt(const std::string& field, const CGridCell& cell, int& value);

  // An editor's result: a changed text is stored (as scale text from editor
  // 1002), marked modified and reported with -106.
  virtual void OnEndEditCell(int nRow, int nCol, const std::string& text, UINT nID);
  void SetTextColor(QColor c) { m_crTextColour = c; }
  QColor GetTextColor() const { return m_crTextColour; }
  void SetTextBkColor(QColor c) { m_crTextBkColour = c; }
  QColor GetTextBkColor() const { return m_crTextBkColour; }
  void SetBkColor(QColor c) { m_crBkColour = c; }
  QColor GetBkColor() const { return m_crBkColour; }
  void SetFixedTextColor(QColor c) { m_crFixedTextColour = c; }
  QColor GetFixedTextColor() const { return m_crFixedTextColour; }
  void SetFixedBkColor(QColor c) { m_crFixedBkColour = c; }
  QColor GetFixedBkColor() const { return m_crFixedBkColour; }
  void SetGridLines(int n);
  int GetGridLines() const { return m_nGridLines; }
  void SetEditable(bool b = true) { m_bEditable = b; }
  bool IsEditable() const { return m_bEditable; }
  void SetListMode(bool b = true) { m_bListMode = b; }
  bool GetListMode() const { return m_bListMode; }
  void EnableSelection(bool b = true);
  bool IsSelectable() const { return m_bEnableSelection; }
  void EnableDragAndDrop(bool b = true) { m_bAllowDragAndDrop = b; }
  bool GetDragAndDrop() const { return m_bAllowDragAndDrop; }
  void SetRowResize(bool b = true) { m_bAllowRowResize = b; }
  bool GetRowResize() const { return m_bAllowRowResize; }
  void SetColumnResize(bool b = true) { m_bAllowColumnResize = b; }
  bool GetColumnResize() const { return m_bAllowColumnResize; }
  void SetHeaderSort(bool b = true) { m_bSortOnClick = b; }
  bool GetHeaderSort() const { return m_bSortOnClick; }
  void SetGridLocked(bool b = true) { m_bGridLocked = b; }
  bool IsGridLocked() const { return m_bGridLocked; }
  void SetInplaceErrorCheck(bool b = true) { m_bInplaceErrorCheck = b; }
  bool IsInplaceErrorCheck() const { return m_bInplaceErrorCheck; }
  void SetDefaultLanguage(BYTE language) { m_nLanguage = language; }
  BYTE GetDefaultLanguage() const { return m_nLanguage; }
  void SetPrintHeader(const std::string& text) { m_szPrintHeader = text; }
  const std::string& GetPrintHeader() const { return m_szPrintHeader; }
  bool IsRedrawAllowed() const { return m_bAllowDraw; }
  void SetRedrawAllowed(bool b) { m_bAllowDraw = b; }
  int SetMouseMode(int mode)
  {
    const int old = m_nMouseMode;
    m_nMouseMode = mode;
    return old;
  }
  int GetMouseMode() const { return m_nMouseMode; }

protected:
  bool RedrawCell(int nRow, int nCol);
  // The quicksort of the rows low..high by one column's keys; compare answers <0, 0, >0.
  template <class Key, class Compare>
  bool QuickSortRows(int nCol, bool bAscending, int low, int high, Key (*keyOf)(const CGridCell&),
                     const Compare& compare);
  void AfterStructureChange();
  void RebuildSelectedSet();
  LRESULT Notify(int nRow, int nCol, int code);

private:
  IGridView* m_view = nullptr;
  std::vector<std::vector<std::unique_ptr<CGridCell>>> m_rows;
  std::vector<int> m_rowHeights;
  std::vector<int> m_colWidths;
  std::vector<int> m_colTypes;
  int m_nFixedRows = 0;
  int m_nFixedCols = 0;
  CCellID m_idCurrentCell;
  std::map<DWORD, CCellID> m_selected;
  std::map<DWORD, CCellID> m_prevSelected;

  QFont m_font;
  int m_nMargin = 4;
  int m_nDefRowHeight = 30;
  int m_nDefColWidth = 0;
  QColor m_crTextColour;
  QColor m_crTextBkColour;
  QColor m_crBkColour;
  QColor m_crFixedTextColour;
  QColor m_crFixedBkColour;
  int m_nGridLines = 3;
  bool m_bEditable = true;
  bool m_bListMode = false;
  bool m_bEnableSelection = false;
  bool m_bAllowDragAndDrop = false;
  bool m_bAllowRowResize = false;
  bool m_bAllowColumnResize = false;
  bool m_bSortOnClick = false;
  bool m_bGridLocked = false;
  bool m_bInplaceErrorCheck = true;
  BYTE m_nLanguage = 0;
  std::string m_szPrintHeader;
  bool m_bAllowDraw = true;
  int m_nMouseMode = 0;
  bool m_bModified = false;
};
