// Data of the grid control: structure, cells, typed cells and modified flags.
#include "controls/grid/GridModel.h"

#include "core/text/AEdit.h"

#include <QFontMetrics>
#include <QPalette>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>

// Builds the grid through its own setters, in an order that matters. Rows come first and are still
// empty; SetColumnCount then fills each with cells. The fixed counts follow, because setting them
// earlier would enlarge the grid to hold them. From here on each place in m_rows holds a cell, and
// the height, width and type arrays keep the same lengths as the grid.
CGridModel::CGridModel(int nRows, int nCols, int nFixedRows, int nFixedCols) : m_font(QStringLiteral("Tahoma"), 9)
{
  const QPalette palette;
  m_crTextColour = palette.color(QPalette::WindowText);
  m_crTextBkColour = palette.color(QPalette::Base);
  m_crBkColour = palette.color(QPalette::Dark);
  m_crFixedTextColour = palette.color(QPalette::WindowText);
  m_crFixedBkColour = palette.color(QPalette::Button);
  SetRowCount(nRows);
  SetColumnCount(nCols);
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);
}

CGridModel::~CGridModel() = default;

// ---- view hooks

bool CGridModel::RedrawCell(int nRow, int nCol)
{
  // False means that nothing was drawn: there is no view, drawing is off, or the view refused.
  // Setters that return this result have stored their value by then.
  return m_view && m_bAllowDraw ? m_view->RedrawCell(nRow, nCol) : false;
}

// Changes to the number of rows or columns end here, after the arrays and the selected set agree
// again, since the view may read them at once.
void CGridModel::AfterStructureChange()
{
  if (m_view && m_bAllowDraw) {
    m_view->ResetScrollBars();
    m_view->InvalidateGrid();
  }
}

LRESULT CGridModel::Notify(int nRow, int nCol, int code)
{
  // Unlike redraws, notifications go out even while drawing is off.
  return m_view ? m_view->NotifyParent(nRow, nCol, code) : 0;
}

// Rows and columns move when others are inserted or removed; the set follows the cells.
void CGridModel::RebuildSelectedSet()
{
  // Cells kept from an earlier selection have moved too: that set ends here.
  m_prevSelected.clear();
  // The GVIS_SELECTED bits in the cells are the source; m_selected is an index built from them.
  // Its keys come from row and column, so each shift of cells makes them stale.
  m_selected.clear();
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c)
      if (m_rows[r][c]->state & GVIS_SELECTED)
        m_selected[CellKey(r, c)] = CCellID(r, c);
}

// ---- structure

bool CGridModel::SetRowCount(int nRows)
{
  if (nRows < 0)
    return false;
  if (nRows == GetRowCount())
    return true;
  // The fixed count and the focus are cut back first, so neither points at a row that is about to
  // go.
  if (m_nFixedRows > nRows)
    m_nFixedRows = nRows;
  if (m_idCurrentCell.row >= nRows)
    m_idCurrentCell = CCellID();
  // The cells are emptied while they still exist and their positions still hold.
  for (int r = nRows; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c)
      EmptyCell(m_rows[r][c].get(), r, c);
  // Taken before the resize, as the loop below needs it to find the new rows.
  const int oldRows = GetRowCount();
  m_rows.resize(nRows);
  m_rowHeights.resize(nRows, m_nDefRowHeight);
  // The resize leaves null pointers, which this loop replaces to keep the rule that each place
  // holds a cell. These are default cells: unlike in InsertRow, nothing is taken from the column
  // type or the row above.
  for (int r = oldRows; r < nRows; ++r) {
    m_rows[r].resize(GetColumnCount());
    for (auto& cell : m_rows[r])
      cell = std::make_unique<CGridCell>();
  }
  RebuildSelectedSet();
  AfterStructureChange();
  return true;
}

bool CGridModel::SetColumnCount(int nCols)
{
  if (nCols < 0)
    return false;
  if (nCols == GetColumnCount())
    return true;
  if (m_nFixedCols > nCols)
    m_nFixedCols = nCols;
  if (m_idCurrentCell.col >= nCols)
    m_idCurrentCell = CCellID();
  const int oldCols = GetColumnCount();
  for (int r = 0; r < GetRowCount(); ++r) {
    for (int c = nCols; c < oldCols; ++c)
      EmptyCell(m_rows[r][c].get(), r, c);
    m_rows[r].resize(nCols);
    for (int c = oldCols; c < nCols; ++c)
      m_rows[r][c] = std::make_unique<CGridCell>();
  }
  m_colWidths.resize(nCols, m_nDefColWidth);
  // New columns get type 0, which OnEditCell and PasteTextToGrid treat as not editable.
  m_colTypes.resize(nCols, 0);
  RebuildSelectedSet();
  AfterStructureChange();
  return true;
}

bool CGridModel::SetFixedRowCount(int nFixedRows)
{
  if (nFixedRows < 0)
    return false;
  // A grid too small for the fixed rows is enlarged, so the fixed count cannot exceed the row
  // count.
  if (GetRowCount() < nFixedRows && !SetRowCount(nFixedRows))
    return false;
  // The focus may not rest on a heading, so it is cleared when its row becomes fixed.
  if (m_idCurrentCell.row >= 0 && m_idCurrentCell.row < nFixedRows)
    m_idCurrentCell = CCellID();
  m_nFixedRows = nFixedRows;
  if (m_view && m_bAllowDraw)
    m_view->InvalidateGrid();
  return true;
}

bool CGridModel::SetFixedColumnCount(int nFixedCols)
{
  if (nFixedCols < 0)
    return false;
  // As with rows, the grid grows when it has fewer columns than are to be fixed.
  if (GetColumnCount() < nFixedCols && !SetColumnCount(nFixedCols))
    return false;
  if (m_idCurrentCell.col >= 0 && m_idCurrentCell.col < nFixedCols)
    m_idCurrentCell = CCellID();
  m_nFixedCols = nFixedCols;
  if (m_view && m_bAllowDraw)
    m_view->InvalidateGrid();
  return true;
}

// Inserts before nColumn, or appends for -1, and returns the new column's index. An index equal to
// the column count is refused, so an empty grid accepts only -1.
int CGridModel::InsertColumn(const std::string& heading, UINT nFormat, int nColumn, UINT nType)
{
  if (nColumn >= GetColumnCount() || nColumn < -1)
    return -1;
  // The heading is stored in row 0, so that row must exist.
  if (GetRowCount() < 1)
    SetRowCount(1);
  const int col = nColumn < 0 ? GetColumnCount() : nColumn;
  m_colWidths.insert(m_colWidths.begin() + col, m_nDefColWidth);
  m_colTypes.insert(m_colTypes.begin() + col, static_cast<int>(nType));
  for (auto& row : m_rows) {
    auto cell = std::make_unique<CGridCell>();
    cell->nFormat = nFormat;
    row.insert(row.begin() + col, std::move(cell));
  }
  m_rows[0][col]->szText = heading;
  // Replaces the default width set above with one that fits the heading.
  m_colWidths[col] = GetTextExtent(heading).width();
  RebuildSelectedSet();
  AfterStructureChange();
  return col;
}

// Inserts before nRow, or appends for -1, and returns the new row's index. The cells take their
// type from the column and their format from the row above; the heading goes into column 0 and
// sets the height.
int CGridModel::InsertRow(const std::string& heading, int nRow)
{
  if (nRow >= GetRowCount() || nRow < -1)
    return -1;
  if (GetColumnCount() < 1)
    SetColumnCount(1);
  const int row = nRow < 0 ? GetRowCount() : nRow;
  // The row is built apart from m_rows, so row - 1 still means the row above while its values are
  // copied.
  std::vector<std::unique_ptr<CGridCell>> cells(GetColumnCount());
  for (int c = 0; c < GetColumnCount(); ++c) {
    auto cell = std::make_unique<CGridCell>();
    cell->nType = static_cast<UINT>(m_colTypes[c]);
    if (row > 0) {
      // A row inserted at index 0 has nothing above it and keeps the default format.
      const CGridCell& above = *m_rows[row - 1][c];
      cell->nFormat = above.nFormat;
      // The heading row has no list entries to hand down.
      if (row > 1 && (cell->nType & GVET_LISTBOX)) {
        cell->comboStrings = above.comboStrings;
        cell->comboData = above.comboData;
      }
    }
    cells[c] = std::move(cell);
  }
  m_rows.insert(m_rows.begin() + row, std::move(cells));
  m_rowHeights.insert(m_rowHeights.begin() + row, m_nDefRowHeight);
  m_rows[row][0]->szText = heading;
  m_rowHeights[row] = GetTextExtent(heading).height();
  RebuildSelectedSet();
  AfterStructureChange();
  return row;
}

// Removes the row and moves the bookkeeping with it: a fixed row lowers the fixed count, and a
// focus below the gap moves up, so focus row 5 becomes 4 when row 3 goes. A focus on the deleted
// row is cleared.
bool CGridModel::DeleteRow(int nRow)
{
  if (nRow < 0 || nRow >= GetRowCount())
    return false;
  for (int c = 0; c < GetColumnCount(); ++c)
    EmptyCell(m_rows[nRow][c].get(), nRow, c);
  m_rows.erase(m_rows.begin() + nRow);
  m_rowHeights.erase(m_rowHeights.begin() + nRow);
  if (nRow < m_nFixedRows)
    --m_nFixedRows;
  if (m_idCurrentCell.row == nRow)
    m_idCurrentCell = CCellID();
  else if (m_idCurrentCell.row > nRow)
    --m_idCurrentCell.row;
  // Needed even if no selected cell was deleted, because the rows below now have different keys.
  RebuildSelectedSet();
  AfterStructureChange();
  return true;
}

bool CGridModel::DeleteColumn(int nColumn)
{
  if (nColumn < 0 || nColumn >= GetColumnCount())
    return false;
  for (int r = 0; r < GetRowCount(); ++r) {
    EmptyCell(m_rows[r][nColumn].get(), r, nColumn);
    // Each row loses its cell before the width and type entries go, so the old column index is
    // valid throughout the loop.
    m_rows[r].erase(m_rows[r].begin() + nColumn);
  }
  m_colWidths.erase(m_colWidths.begin() + nColumn);
  m_colTypes.erase(m_colTypes.begin() + nColumn);
  if (nColumn < m_nFixedCols)
    --m_nFixedCols;
  if (m_idCurrentCell.col == nColumn)
    m_idCurrentCell = CCellID();
  else if (m_idCurrentCell.col > nColumn)
    --m_idCurrentCell.col;
  RebuildSelectedSet();
  AfterStructureChange();
  return true;
}

bool CGridModel::DeleteAllRows()
{
  // Runs from the bottom up, so a deletion does not shift the rows still to be visited. The fixed
  // rows stay.
  for (int r = GetRowCount() - 1; r >= m_nFixedRows; --r)
    DeleteRow(r);
  return true;
}

void CGridModel::DeleteAllItems()
{
  m_colWidths.clear();
  m_colTypes.clear();
  m_rowHeights.clear();
  // The inner loop goes by each row's own size, because the column arrays have already been
  // cleared.
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < static_cast<int>(m_rows[r].size()); ++c)
      EmptyCell(m_rows[r][c].get(), r, c);
  m_rows.clear();
  m_selected.clear();
  m_idCurrentCell = CCellID();
  // Here the headings go too, unlike in DeleteAllRows, so the fixed counts return to 0.
  m_nFixedRows = 0;
  m_nFixedCols = 0;
}

int CGridModel::GetRowHeight(int nRow) const
{
  // Gives -1 outside the grid, so a result of 0 can only mean a hidden row.
  return nRow >= 0 && nRow < GetRowCount() ? m_rowHeights[nRow] : -1;
}

// Height 0 is allowed and hides the row from keyboard movement. The view is not told; a caller
// such as EndSizing updates the scroll bars itself.
bool CGridModel::SetRowHeight(int nRow, int height)
{
  if (nRow < 0 || nRow >= GetRowCount() || height < 0)
    return false;
  m_rowHeights[nRow] = height;
  return true;
}

int CGridModel::GetColumnWidth(int nCol) const
{
  return nCol >= 0 && nCol < GetColumnCount() ? m_colWidths[nCol] : -1;
}

bool CGridModel::SetColumnWidth(int nCol, int width)
{
  if (nCol < 0 || nCol >= GetColumnCount() || width < 0)
    return false;
  // The same rules as for row heights: 0 hides the column, and the caller takes care of the view.
  m_colWidths[nCol] = width;
  return true;
}

int CGridModel::GetColumnType(int nCol) const
{
  return nCol >= 0 && nCol < GetColumnCount() ? m_colTypes[nCol] : -1;
}

bool CGridModel::SetColumnType(int nCol, int nType)
{
  if (nCol < 0 || nCol >= GetColumnCount() || nType < 0)
    return false;
  m_colTypes[nCol] = nType;
  // Heading cells keep their own type; only the data rows follow the column.
  for (int r = m_nFixedRows; r < GetRowCount(); ++r)
    m_rows[r][nCol]->nType = static_cast<UINT>(nType);
  return true;
}

// ---- font and margins

void CGridModel::SetFont(const QFont& font)
{
  m_font = font;
  // The default sizes depend on the font, so they are worked out again. Existing rows and columns
  // keep their sizes.
  SetMargins(m_nMargin);
  if (m_view && m_bAllowDraw)
    m_view->InvalidateGrid();
}

// Sets the sizes for rows and columns created later. With a font height of 14, no leading, an
// average character width of 6 and margin 3, rows get 14 + 6 = 20 and columns 12 * 6 + 6 = 78.
void CGridModel::SetMargins(int margin)
{
  m_nMargin = margin;
  const QFontMetrics metrics(m_font);
  m_nDefRowHeight = metrics.height() + metrics.leading() + 2 * margin;
  m_nDefColWidth = 12 * metrics.averageCharWidth() + 2 * margin;
}

// Size of the text on one line, with the margin on both sides. The 8-bit text is read as Latin-1.
QSize CGridModel::GetTextExtent(const std::string& text) const
{
  const QFontMetrics metrics(m_font);
  const QString qtext = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  return {metrics.horizontalAdvance(qtext) + 2 * m_nMargin, metrics.height() + 2 * m_nMargin};
}

// ---- cells

bool CGridModel::IsValid(int nRow, int nCol) const
{
  return nRow >= 0 && nRow < GetRowCount() && nCol >= 0 && nCol < GetColumnCount();
}

bool CGridModel::IsValid(const CCellRange& range) const
{
  return range.IsValid() && range.GetMaxRow() < GetRowCount() && range.GetMaxCol() < GetColumnCount();
}

// The model keeps ownership. The pointer holds until the cell's row or column is removed or
// SetCell replaces the cell. Outside the grid the result is null, which the accessors below rely
// on for their range check.
CGridCell* CGridModel::GetCell(int nRow, int nCol) const
{
  return IsValid(nRow, nCol) ? m_rows[nRow][nCol].get() : nullptr;
}

// Takes ownership of the cell. Null is refused, since other methods use the cells without a check.
// If the call fails, the cell passed in is destroyed.
bool CGridModel::SetCell(int nRow, int nCol, std::unique_ptr<CGridCell> cell)
{
  if (!IsValid(nRow, nCol) || !cell)
    return false;
  m_rows[nRow][nCol] = std::move(cell);
  // The new cell brings its own state bits, so the index may no longer match.
  RebuildSelectedSet();
  return true;
}

// Fills in the fields named by the mask and leaves the rest of the item as the caller set them.
bool CGridModel::GetItem(GV_ITEM& item) const
{
  const CGridCell* cell = GetCell(item.row, item.col);
  if (!cell)
    return false;
  if (item.mask & GVIF_TEXT)
    item.szText = cell->szText;
  if (item.mask & GVIF_IMAGE)
    item.iImage = cell->iImage;
  if (item.mask & GVIF_PARAM)
    item.lParam = cell->lParam;
  if (item.mask & GVIF_STATE)
    item.state = cell->state;
  if (item.mask & GVIF_FORMAT)
    item.nFormat = cell->nFormat;
  return true;
}

bool CGridModel::GetItem(GV_ITEM& item, int nRow, int nCol, UINT mask) const
{
  item.row = nRow;
  item.col = nCol;
  item.mask = mask;
  return GetItem(item);
}

bool CGridModel::SetItem(const GV_ITEM& item)
{
  CGridCell* cell = GetCell(item.row, item.col);
  if (!cell)
    return false;
  if (item.mask & GVIF_TEXT)
    cell->szText = item.szText;
  if (item.mask & GVIF_IMAGE)
    cell->iImage = item.iImage;
  if (item.mask & GVIF_PARAM)
    cell->lParam = item.lParam;
  // State goes through SetItemState, which also updates m_selected; writing the field directly
  // would leave the set out of step.
  if (item.mask & GVIF_STATE)
    SetItemState(item.row, item.col, item.state);
  if (item.mask & GVIF_FORMAT)
    cell->nFormat = item.nFormat;
  return true;
}

// Returns false for a cell outside the grid and, when a redraw is asked for, also if RedrawCell
// drew nothing.
bool CGridModel::SetItemText(int nRow, int nCol, const std::string& text, bool bRedraw)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return false;
  cell->szText = text;
  return bRedraw ? RedrawCell(nRow, nCol) : true;
}

std::string CGridModel::GetItemText(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  // An empty result stands both for an empty cell and for a place outside the grid.
  return cell ? cell->szText : std::string();
}

bool CGridModel::SetItemData(int nRow, int nCol, DWORD data)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return false;
  cell->lParam = data;
  return true;
}

DWORD CGridModel::GetItemData(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell ? cell->lParam : 0;
}

bool CGridModel::SetItemImage(int nRow, int nCol, int image)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return false;
  cell->iImage = image;
  return true;
}

int CGridModel::GetItemImage(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell ? cell->iImage : -1;
}

bool CGridModel::SetItemFormat(int nRow, int nCol, UINT nFormat)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return false;
  cell->nFormat = nFormat;
  return true;
}

UINT CGridModel::GetItemFormat(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell ? cell->nFormat : 0;
}

// Replaces the whole state, so a caller that wants to change one bit must pass the others along,
// as SetSelectedRange does. m_selected gains or loses the cell to match.
bool CGridModel::SetItemState(int nRow, int nCol, UINT state)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return false;
  if ((cell->state & GVIS_SELECTED) && !(state & GVIS_SELECTED))
    m_selected.erase(CellKey(nRow, nCol));
  if (state & GVIS_SELECTED)
    m_selected[CellKey(nRow, nCol)] = CCellID(nRow, nCol);
  cell->state = state;
  return true;
}

UINT CGridModel::GetItemState(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell ? cell->state : 0;
}

bool CGridModel::SetCellType(int nRow, int nCol, UINT nType)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return false;
  cell->nType = nType;
  return true;
}

UINT CGridModel::GetCellType(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell ? cell->nType : 0;
}

// ---- integer cells

bool CGridModel::SetIntegerItem(int nRow, int nCol, int nMin, int nMax, BYTE nDecimals)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return false;
  cell->nMin = nMin;
  cell->nMax = nMax;
  cell->nDecimals = nDecimals;
  return true;
}

// Prints a whole number as fixed-point text, padded with blanks to the digit count of nMax. For
// value 5, nMax 10000 and 2 decimals, the width is 5 and the precision 3: this prints two blanks
// and 005, and the separator goes in before the last two digits, giving 0.05.
std::string CGridModel::FormatItemInt(int value, int nMax, BYTE nDecimals, char separator)
{
  int width = 0;
  // Counts in long long because the negative of INT_MIN does not fit an int.
  for (long long rest = nMax < 0 ? -static_cast<long long>(nMax) : nMax; rest > 0; rest /= 10)
    ++width;
  // Leaves room for a digit before the separator: nMax 99 with 2 decimals needs three digits.
  if (width == nDecimals)
    ++width;
  // One digit more than the decimals, so small values keep a leading zero.
  const int precision = nDecimals + 1;
  // The first call only measures; the second writes. The buffer has one extra byte for the
  // terminating zero, which is cut off afterwards.
  const int length = std::snprintf(nullptr, 0, "%*.*d", width, precision, value);
  if (length <= 0)
    return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%*.*d", width, precision, value);
  text.resize(static_cast<std::size_t>(length));
  // Before the last decimals digits, whatever the printed width: a sign or a
  // value wider than the maximum must not push the separator into the digits.
  if (nDecimals > 0)
    text.insert(text.size() - nDecimals, 1, separator);
  return text;
}

bool CGridModel::SetItemInt(int nRow, int nCol, int value, bool bRedraw)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return false;
  cell->szText = FormatItemInt(value, cell->nMax, cell->nDecimals, cell->cSeparator);
  return bRedraw ? RedrawCell(nRow, nCol) : true;
}

int CGridModel::GetItemInt(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return 0;
  bool negative = false;
  bool anyDigit = false;
  long long value = 0;
  for (const char ch : cell->szText) {
    if (ch >= '0' && ch <= '9') {
      anyDigit = true;
      // Too many digits for the cell's range: stop at the largest int rather than overflow.
      value = std::min<long long>(value * 10 + (ch - '0'), static_cast<long long>(INT_MAX) + 1);
    } else if (ch == '-' && !anyDigit) {
      negative = true;
    }
  }
  if (negative)
    value = -value;
  // The loop lets the value reach INT_MAX + 1 so that INT_MIN can be read back; without a minus
  // that value is brought down to INT_MAX here.
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void CGridModel::SetIntEditError(int nRow, int nCol, const std::string& text)
{
  // A negative row applies the text to the column's data rows, one call for each.
  if (nRow < 0) {
    for (int r = m_nFixedRows; r < GetRowCount(); ++r)
      SetIntEditError(r, nCol, text);
    return;
  }
  if (CGridCell* cell = GetCell(nRow, nCol))
    cell->szErrorText = text;
}

// ---- combo cells

void CGridModel::SetComboList(int nRow, int nCol, const std::vector<std::string>& strings)
{
  // Entries without data get the value 0.
  SetComboList(nRow, nCol, strings, std::vector<DWORD>(strings.size(), 0));
}

void CGridModel::SetComboList(int nRow, int nCol, const std::vector<std::string>& strings,
                              const std::vector<DWORD>& data)
{
  if (nRow < 0) {
    for (int r = m_nFixedRows; r < GetRowCount(); ++r)
      SetComboList(r, nCol, strings, data);
    return;
  }
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return;
  cell->comboStrings = strings;
  // One data value per entry, whatever the caller handed over.
  cell->comboData = data;
  // Keeps both lists the same length, so an index into one fits the other; surplus values are
  // dropped and missing ones become 0.
  cell->comboData.resize(strings.size(), 0);
}

void CGridModel::SetCurSelComboList(int nRow, int nCol, int index)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return;
  // For an existing cell a negative index throws, while an index past the end is ignored and the
  // old selection stays.
  if (index < 0)
    throw std::out_of_range("combo list index");
  if (cell->comboStrings.empty() || index >= static_cast<int>(cell->comboStrings.size()))
    return;
  cell->nComboSel = index;
  cell->szText = cell->comboStrings[static_cast<std::size_t>(index)];
  RedrawCell(nRow, nCol);
}

// Selects the entry whose data equals the key. If several match, the first wins; if none does, the
// cell ends up with no selection and empty text.
void CGridModel::SetCurSelByDataComboList(int nRow, int nCol, DWORD key)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return;
  cell->nComboSel = -1;
  cell->szText.clear();
  for (std::size_t i = 0; i < cell->comboData.size() && i < cell->comboStrings.size(); ++i) {
    if (cell->comboData[i] == key) {
      cell->nComboSel = static_cast<int>(i);
      cell->szText = cell->comboStrings[i];
      RedrawCell(nRow, nCol);
      return;
    }
  }
}

int CGridModel::GetCurSelComboList(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell ? cell->nComboSel : -1;
}

// Throws when the cell does not exist or has no selection within the data list, since any returned
// DWORD could be taken for real data.
DWORD CGridModel::GetCurSelComboListData(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  if (!cell || cell->nComboSel < 0 || cell->nComboSel >= static_cast<int>(cell->comboData.size()))
    throw std::out_of_range("combo list selection");
  return cell->comboData[static_cast<std::size_t>(cell->nComboSel)];
}

// ---- scale-text cells

void CGridModel::SetPeltoItemText(int nRow, int nCol, const std::string& text, bool bRedraw)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return;
  cell->szText = text;
  // The conversion reshapes Arabic text in place, so it works on a copy; it is
  // told the text's length in characters, and the array holds one more for the 0.
  std::string copy = text;
  std::vector<WCHAR> wide(text.size() + 1, 0);
  // If the conversion fails, wText is emptied so that it does not keep the form of the previous
  // text.
  if (CAEdit::ScaleStringToUnicode(copy, wide.data(), static_cast<int>(text.size()), m_nLanguage))
    cell->wText = std::move(wide);
  else
    cell->wText.clear();
  if (bRedraw)
    RedrawCell(nRow, nCol);
}

void CGridModel::SetPeltoItemTextLength(int nRow, int nCol, int length, bool bRedraw)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return;
  cell->nTextLength = length;
  if (bRedraw)
    RedrawCell(nRow, nCol);
}

int CGridModel::GetPeltoItemTextLength(int nRow, int nCol) const
{
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell ? cell->nTextLength : 0;
}

bool CGridModel::GrayBkItem(int nRow, int nCol, bool bGray)
{
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell)
    return false;
  cell->bGray = bGray;
  return RedrawCell(nRow, nCol);
}

// ---- modified flags

void CGridModel::SetModified(bool bModified, int nRow, int nCol)
{
  if (nRow < 0 || nCol < 0) {
    m_bModified = bModified;
  } else if (CGridCell* cell = GetCell(nRow, nCol)) {
    if (bModified) {
      cell->state |= GVIS_MODIFIED;
      m_bModified = true;
    } else {
      cell->state &= ~GVIS_MODIFIED;
    }
  }
  // While the grid's flag is off no cell may stay marked, so clearing it clears the cells as well.
  if (!m_bModified)
    for (auto& row : m_rows)
      for (auto& cell : row)
        cell->state &= ~GVIS_MODIFIED;
}

bool CGridModel::GetModified(int nRow, int nCol) const
{
  if (nRow < 0 || nCol < 0)
    return m_bModified;
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell && (cell->state & GVIS_MODIFIED);
}

// Clears state and text and leaves type, format and list entries. The selected bit goes without an
// update of m_selected, so callers must rebuild or clear the set afterwards.
void CGridModel::EmptyCell(CGridCell* cell, int /*nRow*/, int /*nCol*/)
{
  if (!cell)
    return;
  cell->state = 0;
  cell->szText.clear();
}

void CGridModel::SetGridLines(int n)
{
  m_nGridLines = n;
  if (m_view && m_bAllowDraw)
    m_view->InvalidateGrid();
}

// ---- focus, selection, sorting and edit results

CCellID CGridModel::SetFocusCell(int nRow, int nCol)
{
  const CCellID previous = m_idCurrentCell;
  CCellID cell(nRow, nCol);
  // Returns early only if there was no valid focus and none is set. The same valid cell goes
  // through, so that a cleared GVIS_FOCUSED bit is restored.
  if (cell == previous && !IsValid(previous))
    return previous;
  if (cell.row >= 0)
    cell.row = std::max(cell.row, m_nFixedRows);
  if (cell.col >= 0)
    cell.col = std::max(cell.col, m_nFixedCols);
  if (CGridCell* old = GetCell(previous.row, previous.col)) {
    old->state &= ~GVIS_FOCUSED;
    RedrawCell(previous.row, previous.col);
  }
  m_idCurrentCell = cell;
  if (CGridCell* now = GetCell(cell.row, cell.col)) {
    now->state |= GVIS_FOCUSED;
    RedrawCell(cell.row, cell.col);
  }
  // Headings of the focus row and column are drawn raised.
  if (m_view && m_bAllowDraw)
    m_view->InvalidateGrid();
  return previous;
}

void CGridModel::EnableSelection(bool b)
{
  ResetSelectedRange();
  m_bEnableSelection = b;
  ResetSelectedRange();
}

// Makes the selection the given range plus the cells kept by SetPrevSelection. An invalid range,
// such as one with negative bounds, leaves just the kept cells.
void CGridModel::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol)
{
  // While selection is disabled existing marks would stay, which is why EnableSelection resets
  // them before it changes the flag.
  if (!m_bEnableSelection)
    return;
  if (nMinRow >= 0)
    nMinRow = std::max(nMinRow, m_nFixedRows);
  if (nMaxRow >= 0)
    nMaxRow = std::max(nMaxRow, m_nFixedRows);
  if (nMinCol >= 0)
    nMinCol = std::max(nMinCol, m_nFixedCols);
  if (nMaxCol >= 0)
    nMaxCol = std::max(nMaxCol, m_nFixedCols);
  const CCellRange range(nMinRow, nMinCol, nMaxRow, nMaxCol);
  // Works on a copy because SetItemState erases entries from m_selected during the loop.
  const auto selected = m_selected;
  for (const auto& [key, cell] : selected) {
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_SELECTED);
    // Cells inside the new range are marked and redrawn further down, so a redraw here would be
    // wasted.
    if (!range.InRange(cell))
      RedrawCell(cell.row, cell.col);
  }
  for (const auto& [key, cell] : m_prevSelected)
    if (IsValid(cell) && !(GetItemState(cell.row, cell.col) & GVIS_SELECTED)) {
      SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_SELECTED);
      RedrawCell(cell.row, cell.col);
    }
  if (IsValid(range))
    for (int r = nMinRow; r <= nMaxRow; ++r)
      for (int c = nMinCol; c <= nMaxCol; ++c)
        if (!(GetItemState(r, c) & GVIS_SELECTED)) {
          SetItemState(r, c, GetItemState(r, c) | GVIS_SELECTED);
          RedrawCell(r, c);
        }
}

// Called when a new gesture starts. The copy stays fixed while SetSelectedRange runs repeatedly,
// so a range dragged larger and then smaller does not lose the cells selected before.
void CGridModel::SetPrevSelection(bool bKeepCurrent)
{
  m_prevSelected.clear();
  if (bKeepCurrent)
    m_prevSelected = m_selected;
}

void CGridModel::SelectAllCells()
{
  // If the grid has headings only, the limits are raised past the last row or column, the range
  // becomes invalid and nothing is selected.
  SetSelectedRange(m_nFixedRows, m_nFixedCols, GetRowCount() - 1, GetColumnCount() - 1);
}

CCellRange CGridModel::GetSelectedCellRange() const
{
  // With nothing selected the minimum lies above the maximum, which marks the result as no range.
  if (m_selected.empty())
    return {GetRowCount(), GetColumnCount(), -1, -1};
  // These start values lose to the first cell in each comparison. The result is the bounding box,
  // which may also cover cells that are not selected.
  CCellRange range(INT_MAX, INT_MAX, -1, -1);
  for (const auto& [key, cell] : m_selected)
    range.Set(std::min(range.GetMinRow(), cell.row), std::min(range.GetMinCol(), cell.col),
              std::max(range.GetMaxRow(), cell.row), std::max(range.GetMaxCol(), cell.col));
  return range;
}

// Walks from the cell in one direction and returns the first cell with a wanted state; the start
// cell is not tested. Bits 0x100, 0x200, 0x400 and 0x800 mean up, down, left and right, and the
// first one set in that order counts. No direction or no match gives a default CCellID.
CCellID CGridModel::GetNextItem(const CCellID& cell, UINT flags) const
{
  const UINT wanted = flags & (GVIS_FOCUSED | GVIS_SELECTED);
  int dRow = 0;
  int dCol = 0;
  if (flags & 0x100)
    dRow = -1;
  else if (flags & 0x200)
    dRow = 1;
  else if (flags & 0x400)
    dCol = -1;
  else if (flags & 0x800)
    dCol = 1;
  if ((dRow == 0 && dCol == 0) || !IsValid(cell))
    return {};
  for (int r = cell.row + dRow, c = cell.col + dCol;
       r >= (dRow < 0 ? m_nFixedRows : 0) && c >= (dCol < 0 ? m_nFixedCols : 0) && IsValid(r, c);
       r += dRow, c += dCol)
    if (GetItemState(r, c) & wanted)
      return {r, c};
  return {};
}

bool CGridModel::SortTextItems(int nCol, bool bAscending)
{
  // Rows are about to change places, while the selection and focus are tied to positions, so both
  // are cleared before the sort.
  ResetSelectedRange();
  SetFocusCell(-1, -1);
  return SortTextItems(nCol, bAscending, m_nFixedRows, -1);
}

bool CGridModel::SortItems(PFNLVCOMPARE pfnCompare, int nCol, bool bAscending, LPARAM data)
{
  ResetSelectedRange();
  SetFocusCell(-1, -1);
  return SortItems(pfnCompare, nCol, bAscending, data, m_nFixedRows, -1);
}

// Sorts the rows low to high in place by one column's key. Whole rows are swapped along with their
// heights, so no cell is copied. Rows with equal keys may change their order. A range of fewer
// than two rows returns false.
template <class Key, class Compare>
bool CGridModel::QuickSortRows(int nCol, bool bAscending, int low, int high, Key (*keyOf)(const CGridCell&),
                               const Compare& compare)
{
  if (nCol < 0 || nCol >= GetColumnCount())
    return false;
  // The value -1 means the last row. The recursive calls cannot pass it by accident, as they run
  // only when their upper end lies above the lower.
  if (high == -1)
    high = GetRowCount() - 1;
  if (low < 0 || high >= GetRowCount() || low >= high)
    return false;
  auto key = [&](int r) { return keyOf(*m_rows[r][nCol]); };
  // Only the sign counts (a caller's compare may answer INT_MIN, which must not be negated).
  auto order = [&](const Key& a, const Key& b) {
    const int result = compare(a, b);
    return (result > 0) - (result < 0);
  };
  // Taken once: the pivot's row may move while the partition runs.
  const Key pivot = key((low + high) / 2);
  const int sign = bAscending ? 1 : -1;
  int i = low;
  int j = high;
  while (i <= j) {
    while (i < high && sign * order(key(i), pivot) < 0)
      ++i;
    while (j > low && sign * order(key(j), pivot) > 0)
      --j;
    if (i <= j) {
      // Equal keys are not swapped, but both indices still advance, or the loop would not end. For
      // keys 3, 1, 2 the pivot is 1: 3 and 1 change places, and the rest, 3 and 2, is sorted by
      // the second call below.
      if (order(key(i), key(j)) != 0) {
        std::swap(m_rows[i], m_rows[j]);
        std::swap(m_rowHeights[i], m_rowHeights[j]);
      }
      ++i;
      --j;
    }
  }
  if (low < j)
    QuickSortRows(nCol, bAscending, low, j, keyOf, compare);
  if (i < high)
    QuickSortRows(nCol, bAscending, i, high, keyOf, compare);
  RebuildSelectedSet();
  return true;
}

bool CGridModel::SortTextItems(int nCol, bool bAscending, int low, int high)
{
  // Case-sensitive, byte by byte.
  return QuickSortRows<std::string>(
      nCol, bAscending, low, high, [](const CGridCell& cell) { return cell.szText; },
      [](const std::string& a, const std::string& b) { return a.compare(b); });
}

bool CGridModel::SortItems(PFNLVCOMPARE pfnCompare, int nCol, bool bAscending, LPARAM data, int low, int high)
{
  if (!pfnCompare)
    return false;
  // The compare function receives the two cells' lParam values, not their text, plus the caller's
  // data.
  return QuickSortRows<LPARAM>(
      nCol, bAscending, low, high, [](const CGridCell& cell) { return static_cast<LPARAM>(cell.lParam); },
      [&](LPARAM a, LPARAM b) { return pfnCompare(a, b, data); });
}

void CGridModel::OnEndEditCell(int nRow, int nCol, const std::string& text, UINT nID)
{
  CGridCell* cell = GetCell(nRow, nCol);
  // Unchanged text ends here, so it sets no modified flag and sends no notification.
  if (!cell || cell->szText == text)
    return;
  // The editor's id selects the setter: text from editor 1002 also needs its converted form in
  // wText. Redraw is off because OnEndInPlaceEdit invalidates the cell.
  if (nID == 1002)
    SetPeltoItemText(nRow, nCol, text, false);
  else
    SetItemText(nRow, nCol, text, false);
  SetModified(true, nRow, nCol);
  Notify(nRow, nCol, GVN_ENDLABELEDIT);
}

// ---- clipboard text

bool CGridModel::CopyTextFromGrid(std::string& text) const
{
  // The bounding box is copied, with cells that are not selected left as empty fields, so columns
  // line up when pasted. With A at (1,1) and B at (2,2), the text is A, TAB, CR LF, TAB, B.
  const CCellRange range = GetSelectedCellRange();
  // Returns before the text is cleared, so the caller's string is unchanged if nothing is
  // selected.
  if (!IsValid(range))
    return false;
  text.clear();
  for (int r = range.GetMinRow(); r <= range.GetMaxRow(); ++r) {
    for (int c = range.GetMinCol(); c <= range.GetMaxCol(); ++c) {
      const CGridCell* cell = GetCell(r, c);
      if (cell->state & GVIS_SELECTED)
        text += cell->szText;
      if (c < range.GetMaxCol())
        text += '\t';
    }
    if (r < range.GetMaxRow())
      text += "\r\n";
  }
  return true;
}

void CGridModel::CutSelectedText()
{
  const auto selected = m_selected;
  for (const auto& [key, id] : selected)
    EmptyCell(GetCell(id.row, id.col), id.row, id.col);
  // EmptyCell has cleared the selected bits, so the rebuilt set ends up without these cells.
  RebuildSelectedSet();
  if (m_view && m_bAllowDraw)
    m_view->InvalidateGrid();
}

// The strict counterpart of FormatItemInt: blanks are accepted in front, then a minus, digits and
// one separator; anything else fails. On failure value is not touched.
bool CGridModel::ParseItemInt(const std::string& field, const CGridCell& cell, int& value)
{
  std::size_t i = field.find_first_not_of(' ');
  if (i == std::string::npos)
    return false;
  const bool negative = field[i] == '-';
  if (negative)
    ++i;
  long long number = 0;
  int digits = 0;
  int decimals = -1; // digits after the separator; -1 before it
  for (; i < field.size(); ++i) {
    const char ch = field[i];
    if (ch >= '0' && ch <= '9') {
      // Refuses more decimals than the cell has, and more than 12 digits in total.
      if (decimals >= cell.nDecimals || ++digits > 12)
        return false;
      number = number * 10 + (ch - '0');
      if (decimals >= 0)
        ++decimals;
    } else if (ch == cell.cSeparator && cell.nDecimals > 0 && decimals < 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (digits == 0)
    return false;
  // Fills up missing decimals so the number is in the cell's smallest unit: with 2 decimals, 12.5
  // is read as 125 and becomes 1250.
  for (int d = std::max(decimals, 0); d < cell.nDecimals; ++d)
    number *= 10;
  if (negative)
    number = -number;
  // The limits are in the same unit and are ints, so a number that passes fits the cast below.
  if (number < cell.nMin || number > cell.nMax)
    return false;
  value = static_cast<int>(number);
  return true;
}

// Splits the text into fields and writes them from topLeft on, each through the setter for its
// cell type. Pasting a, TAB, b, CR LF, c at (2,1) fills (2,1), (2,2) and (3,1). Returns true if at
// least one field was accepted, even when it left the text as it was.
bool CGridModel::PasteTextToGrid(const CCellID& topLeft, const std::string& text)
{
  if (!IsValid(topLeft) || !m_bEditable)
    return false;
  // Fields end at TAB, rows at CR LF; empty fields keep their column.
  std::vector<std::vector<std::string>> lines(1, std::vector<std::string>(1));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\0')
      break;
    if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.emplace_back(1);
      ++i;
    } else if (ch == '\t') {
      lines.back().emplace_back();
    } else {
      lines.back().back() += ch;
    }
  }
  // A closing CR LF ends the last row rather than starting an empty one.
  if (lines.size() > 1 && lines.back().size() == 1 && lines.back().front().empty())
    lines.pop_back();

  bool any = false;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    for (std::size_t k = 0; k < lines[n].size(); ++k) {
      const int row = topLeft.row + static_cast<int>(n);
      const int col = topLeft.col + static_cast<int>(k);
      CGridCell* cell = GetCell(row, col);
      // Fields that fall outside the grid, on headings or in columns of type 0 are skipped, and
      // the rest is still pasted.
      if (!cell || row < m_nFixedRows || col < m_nFixedCols || m_colTypes[col] == 0)
        continue;
      const std::string& field = lines[n][k];
      const std::string before = cell->szText;
      switch (cell->nType) {
      case GVET_EDITBOX:
        SetPeltoItemText(row, col, field.substr(0, static_cast<std::size_t>(std::max(cell->nTextLength, 0))));
        break;
      case GVET_LISTBOX: {
        // The field must equal a list entry exactly; otherwise the cell keeps its selection.
        const auto it = std::find(cell->comboStrings.begin(), cell->comboStrings.end(), field);
        if (it == cell->comboStrings.end())
          continue;
        SetCurSelComboList(row, col, static_cast<int>(it - cell->comboStrings.begin()));
        break;
      }
      case GVET_INTEDIT: {
        int value = 0;
        if (!ParseItemInt(field, *cell, value))
          continue;
        SetItemInt(row, col, value);
        break;
      }
      default:
        continue;
      }
      any = true;
      // Only a real change marks the cell as modified and notifies the view, as in OnEndEditCell.
      if (cell->szText != before) {
        SetModified(true, row, col);
        Notify(row, col, GVN_ENDLABELEDIT);
      }
    }
  }
  if (any && m_view && m_bAllowDraw)
    m_view->InvalidateGrid();
  return any;
}
