// The report-style list used across the tools. It keeps its own copy of
// every row's texts (a CListItem record per row) and draws each row itself:
// one of three highlight widths, right alignment by column from the row's
// mask. Its header (CHeaderCtrlEx) shows the sort arrow and flips the sort
// state on a click; the owner orders the rows (SortItems) when told
// (SortColumnChanged).
//
// After a left click (without Alt) and after every key press the list posts
// LVN_SELCHANGED_EX to its parent: message WM_NOTIFY, wParam the list's
// control id, lParam the code LVN_SELCHANGED_EX. It also emits SelChangedEx.
// An Alt+left click on a cell starts editing that row's label.
#pragma once
#include "core/widgets/HeaderCtrlEx.h"
#include "core/widgets/ListCtrlModel.h"
#include "core/widgets/ListItem.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

#ifndef WM_NOTIFY
inline constexpr UINT WM_NOTIFY = 0x004E;
#endif
inline constexpr LPARAM LVN_SELCHANGED_EX = 4096;

// Item states.
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;

// A column description for InsertColumn.
struct LVCOLUMN {
  int fmt = LVCFMT_LEFT;
  int cx = 100;
  std::string pszText;
  int iSubItem = -1;
};

class TZ418L1_EXPORT CListCtrlEx : public QTreeView {
  Q_OBJECT
public:
  // Highlight modes.
  enum { HIGHLIGHT_NORMAL = 0, HIGHLIGHT_ALLCOLUMNS = 1, HIGHLIGHT_ROW = 2 };
  // Shown by GetTrueItemText for a display position that no column has.
  static constexpr const char16_t* kNoColumnText = u"We better never fall through to here!";

  explicit CListCtrlEx(QWidget* parent = nullptr);
  ~CListCtrlEx() override;

  // The control id sent with notifications.
  void SetDlgCtrlID(int id) { m_nCtrlId = id; }
  int GetDlgCtrlID() const { return m_nCtrlId; }

  // Rows. Each Add inserts at position when 0 <= position <= rows, else at
  // the end, and returns the row's index; -1 when the header has fewer
  // columns than the texts given. 8-bit texts are converted to Unicode.
  int Add(const std::string& text0, const std::string& text1, int position, DWORD data, DWORD mask);
  int Add(const std::string& text0, const std::string& text1, const std::string& text2, const std::string& text3,
          int position, DWORD data, DWORD mask);
  int Add(const std::string& text0, const std::u16string& text1, int position, DWORD data, DWORD mask);
  // Appended, item data 0.
  int Add(const std::string& text0, const std::string& text1, const std::u16string& text2, DWORD mask);
  int Add(const std::string& text0, const std::string& text1, const std::u16string& text2, const std::string& text3,
          int position, DWORD data, DWORD mask);
  // Every header column from the other record (empty past its end), with its mask.
  int Add(const CListItem& other, int position, DWORD data);
  // A row without a record, as the framework inserts one.
  int InsertItem(int row, const std::string& text);

  // One column of a record; a null record or a column outside it throws
  // std::invalid_argument.
  static void SetString(CListItem* record, int column, const std::u16string& text);
  static void SetString(CListItem* record, int column, const std::string& text);
  // Stores the text in the row's record and in the list item; FALSE when
  // the row has no record (the item's own text still changes).
  BOOL SetItemText(int row, int column, const std::string& text);
  BOOL SetUnicodeItemText(int row, int column, const std::u16string& text);
  // The text shown in the cell.
  std::u16string GetItemText(int row, int column) const;
  // Copies the row's record (texts, item data, mask); FALSE without one.
  BOOL GetRowData(CListItem& out, int row) const;
  // The record; null without one. The list owns it.
  const CListItem* GetRowRecord(int row) const;
  DWORD GetItemData(int row) const;
  BOOL SetItemData(int row, DWORD data);

  // The first row, from row 0, whose text in the column begins with text,
  // ignoring case; -1 if none. Rows without a record or without that column
  // are passed over.
  int FindItem(int column, const std::u16string& text) const;
  int FindItem(int column, const std::string& text) const;
  int FindItem(int column, const char* text) const;

  // The text of the column displayed at that position, or kNoColumnText.
  std::u16string GetTrueItemText(int row, int displayPosition) const;
  // The width of the column displayed at that position; 0 if none.
  int GetTrueColumnWidth(int displayPosition) const;

  int GetItemCount() const;
  BOOL DeleteItem(int row);
  BOOL DeleteAllItems();
  UINT GetItemState(int row, UINT mask) const;
  BOOL SetItemState(int row, UINT state, UINT mask);
  // Orders the rows by their records (see CListCtrlModel::Sort).
  BOOL SortItems(const std::function<int(const CListItem*, const CListItem*)>& compare);

  // Selection. A row < 0 changes every row, stopping at the first failure.
  BOOL SetSel(int row, BOOL select);
  // Writes up to maxItems selected rows, in row order, to items; the number written.
  int GetSelItems(int maxItems, int* items) const;
  std::vector<int> GetSelItems() const;
  int GetCurSel() const;

  // Columns and header.
  int InsertColumn(int index, const std::string& heading, int format = LVCFMT_LEFT, int width = -1,
                   int subItem = -1);
  int InsertColumn(int index, const LVCOLUMN& column);
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  void EnableSortIcon(int enable, int sortColumn);
  void EnableSortColumn(bool sortable, int column);
  void SetSortColumn(int sortColumn);
  int GetSortColumn() const;
  CHeaderCtrlEx* GetHeaderCtrl() const { return m_pHeader; }
  void SetHeaderFont(const QFont& font);

  // Look.
  void ShowHighLite(bool on);
  void SetHighlightType(int mode);
  int GetHighlightType() const { return m_nHighlight; }
  // The style that shows the selection always: selected rows keep their
  // highlight while the list has no focus (without it they show only with
  // the focus).
  void SetShowSelectionAlways(bool always);
  bool GetShowSelectionAlways() const { return m_showSelectionAlways; }
  void SetTextColor(COLORREF colour);
  void SetTextBkColor(COLORREF colour);
  void SetBkColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_clrText; }
  COLORREF GetTextBkColor() const { return m_clrTextBk; }
  COLORREF GetBkColor() const { return m_clrBkgnd; }

Q_SIGNALS:
  void SelChangedEx();
  // The header's sort column value after a click on a heading.
  void SortColumnChanged(int sortColumn);

protected:
  // Draws one row (the owner-drawn row of the report view).
  virtual void DrawItem(QPainter& painter, int row, const QRect& rowRect) const;

  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  int AddRecord(std::unique_ptr<CListItem> record, int position, DWORD data, DWORD mask);
  std::unique_ptr<CListItem> NewRecord() const;
  void NotifySelChanged();
  void ApplyColours();
  QModelIndex RowIndex(int row) const;

  int m_nHighlight = HIGHLIGHT_ROW;
  bool m_showSelectionAlways = false;
  COLORREF m_clrText = 0;
  COLORREF m_clrTextBk = 0;
  COLORREF m_clrBkgnd = 0;
  COLORREF m_clrHighlightText = 0;
  COLORREF m_clrHighlight = 0;
  CHeaderCtrlEx* m_pHeader = nullptr;
  CListCtrlModel* m_pModel = nullptr;
  int m_nCtrlId = 0;
};
