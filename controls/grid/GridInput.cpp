// Focus, selection, mouse and keys of the grid window, and the in-place
// editing they start.
#include "controls/grid/GridCtrl.h"

#include "controls/grid/InPlaceList.h"
#include "controls/grid/InplaceIntEdit.h"
#include "controls/grid/InplaceTextEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

// ---- focus, selection, mouse and keys

void CGridCtrl::EnsureVisible(int nRow, int nCol)
{
  // With redraw off or a cell outside the grid the scroll positions stay as they are, so callers
  // can pass the focus cell without checking it first.
  if (!IsRedrawAllowed() || !IsValid(nRow, nCol))
    return;
  // Non-fixed offset of the cell, in the pixels the scroll positions count.
  int top = 0;
  for (int r = GetFixedRowCount(); r < nRow; ++r)
    top += GetRowHeight(r);
  int left = 0;
  for (int c = GetFixedColumnCount(); c < nCol; ++c)
    left += GetColumnWidth(c);
  const int visibleH = VisibleNonFixedHeight();
  const int visibleW = VisibleNonFixedWidth();
  // Fixed rows do not scroll, so this applies to data rows. A row above the view is brought to its
  // top edge, one that ends below it to the bottom edge. With top 200, height 20, visible height
  // 100 and scroll position 50, the end 220 lies past 150 and the new position is 120.
  if (nRow >= GetFixedRowCount()) {
    if (top < m_nVScrollPos)
      SetGridScrollPos(SB_VERT, top);
    else if (top + GetRowHeight(nRow) > m_nVScrollPos + visibleH)
      SetGridScrollPos(SB_VERT, top + GetRowHeight(nRow) - visibleH);
  }
  // Columns are checked apart from rows, so one call may scroll in both directions.
  if (nCol >= GetFixedColumnCount()) {
    if (left < m_nHScrollPos)
      SetGridScrollPos(SB_HORZ, left);
    else if (left + GetColumnWidth(nCol) > m_nHScrollPos + visibleW)
      SetGridScrollPos(SB_HORZ, left + GetColumnWidth(nCol) - visibleW);
  }
}

// Selects whole columns from the anchor m_SelectionStartCell to the given cell, over the data
// rows. The two ends are put in order, so anchor column 5 and cell column 2 select columns 2 to 5.
void CGridCtrl::SelectColumns(const CCellID& cell)
{
  if (cell.col < GetFixedColumnCount())
    return;
  SetSelectedRange(GetFixedRowCount(), std::min(m_SelectionStartCell.col, cell.col), GetRowCount() - 1,
                   std::max(m_SelectionStartCell.col, cell.col));
}

// The counterpart of SelectColumns for rows: a range from the anchor's row to the cell's row,
// across the data columns.
void CGridCtrl::SelectRows(const CCellID& cell)
{
  if (cell.row < GetFixedRowCount())
    return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), GetFixedColumnCount(),
                   std::max(m_SelectionStartCell.row, cell.row), GetColumnCount() - 1);
}

// Selects the block with the anchor and the cell as opposite corners. A heading cell is ignored,
// so the selection keeps its last extent while the pointer crosses the headings.
void CGridCtrl::SelectCells(const CCellID& cell)
{
  if (cell.row < GetFixedRowCount() || cell.col < GetFixedColumnCount())
    return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), std::min(m_SelectionStartCell.col, cell.col),
                   std::max(m_SelectionStartCell.row, cell.row), std::max(m_SelectionStartCell.col, cell.col));
}

// The mouse mode decides what a cell means for the selection: 1 takes the whole grid, 2 columns, 3
// rows, 4 a block. Callers must set the mode before the call; in other modes nothing happens.
void CGridCtrl::OnSelecting(const CCellID& cell)
{
  switch (GetMouseMode()) {
  case 1:
    SelectAllCells();
    break;
  case 2:
    SelectColumns(cell);
    break;
  case 3:
    SelectRows(cell);
    break;
  case 4:
    SelectCells(cell);
    break;
  default:
    break;
  }
}

// In list mode a heading click sorts, if header sorting is on, and selects nothing; the mouse mode
// is left alone. Otherwise it selects the whole column, or the whole grid from the corner.
void CGridCtrl::OnFixedRowClick(const CCellID& cell)
{
  if (GetListMode()) {
    if (GetHeaderSort()) {
      // A repeated click on the sorted column turns the order round, a different column starts
      // ascending. The comparison needs the previous m_nSortColumn, so that field is set
      // afterwards.
      m_bSortAscending = cell.col == m_nSortColumn ? !m_bSortAscending : true;
      m_nSortColumn = cell.col;
      SortTextItems(m_nSortColumn, m_bSortAscending);
      update();
    }
    return;
  }
  SetMouseMode(cell.col < GetFixedColumnCount() ? 1 : 2);
  OnSelecting(cell);
}

void CGridCtrl::OnFixedColumnClick(const CCellID& cell)
{
  SetMouseMode(cell.row < GetFixedRowCount() ? 1 : 3);
  OnSelecting(cell);
}

// nChar says what started the edit: a typed character, 1 for the mouse, or 0 after a navigation
// key closed the last editor. Text and list cells open on any value, an integer cell on a digit, a
// space or 1. Returns true once an editor has been created.
bool CGridCtrl::OnEditCell(int nRow, int nCol, UINT nChar)
{
  // Column type 0 bars editing here, as it does in PasteTextToGrid.
  if (!IsEditable() || !IsValid(nRow, nCol) || !IsCellVisible(nRow, nCol) || nRow < GetFixedRowCount() ||
      nCol < GetFixedColumnCount() || GetColumnType(nCol) == 0)
    return false;
  CGridCell* cell = GetCell(nRow, nCol);
  const UINT type = cell->nType;
  const bool opens = type == GVET_EDITBOX || type == GVET_LISTBOX ||
                     (type == GVET_INTEDIT && ((nChar >= '0' && nChar <= '9') || nChar == ' ' || nChar == 1));
  if (!opens)
    return false;
  QRect rect;
  GetCellRect(nRow, nCol, &rect);
  // If both format bits are set, right wins over centre.
  const DWORD alignment = (cell->nFormat & DT_GRID_RIGHT) ? 2 : (cell->nFormat & DT_GRID_CENTER) ? 1 : 0;
  Q_EMIT editCell(nRow, nCol, nChar);
  // Each editor owns itself and reports back with OnEndInPlaceEdit.
  if (type == GVET_EDITBOX)
    new CInplaceTextEdit(this, rect, alignment, GetDefaultLanguage(), nRow, nCol, *cell, nChar);
  else if (type == GVET_LISTBOX)
    new CInPlaceList(this, rect, CInPlaceList::CBS_DROPDOWNLIST, nRow, nCol, cell, nChar);
  else
    new CInplaceIntEdit(this, rect, alignment, nRow, nCol, *cell, nChar);
  return true;
}

// Finishes what OnEditCell began: the text is stored through OnEndEditCell, the cell is repainted,
// and a navigation key leads on to the next cell. Other notification codes and ids outside the
// in-place editors' range are ignored.
void CGridCtrl::OnEndInPlaceEdit(const LV_DISPINFO& info)
{
  if (info.code != GVN_ENDLABELEDIT || info.idFrom < CInPlaceEditBase::IDC_INPLACE_INTEDIT ||
      info.idFrom > CInPlaceEditBase::IDC_INPLACE_TEXTEDIT)
    return;
  OnEndEditCell(info.iItem, info.iSubItem, info.pszText, info.idFrom);
  InvalidateCellRect(CCellID(info.iItem, info.iSubItem));
  const UINT key = static_cast<UINT>(info.lParam);
  if (key != CInPlaceEditBase::VKEY_ESCAPE)
    SetModified(true);
  if (CInPlaceEditBase::IsNavigationKey(key)) {
    // The key that closed the editor is replayed, so the focus moves by the same rules as without
    // an editor. The edit then asked for with character 0 opens text and list cells, but not an
    // integer cell.
    QKeyEvent move(QEvent::KeyPress, CInPlaceEditBase::QtKey(key), Qt::NoModifier);
    keyPressEvent(&move);
    OnEditCell(GetFocusCell().row, GetFocusCell().col, 0);
  }
}

// Takes the focus mark off the cell but keeps the focus position, which focusInEvent reads to put
// the mark back when the grid regains the keyboard.
void CGridCtrl::TabThroughControls(bool bPrevious)
{
  const CCellID focus = GetFocusCell();
  if (CGridCell* cell = GetCell(focus.row, focus.col)) {
    cell->state &= ~GVIS_FOCUSED;
    RedrawCell(focus);
  }
  focusNextPrevChild(!bPrevious);
}

bool CGridCtrl::event(QEvent* event)
{
  // The grid wants Tab: it moves between cells rather than between controls.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      // This must come before QWidget::event, which would use Tab to move the focus to another
      // widget.
      keyPressEvent(key);
      return true;
    }
  }
  // Qt tells no widget that its implicit mouse grab is gone; these are the
  // ways it goes: the window deactivates, the grid hides, a popup takes the mouse.
  const bool captureLost =
      event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide ||
      event->type() == QEvent::UngrabMouse ||
      (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason);
  if (captureLost)
    OnCaptureChanged();
  return QWidget::event(event);
}

void CGridCtrl::focusInEvent(QFocusEvent* event)
{
  QWidget::focusInEvent(event);
  const CCellID focus = GetFocusCell();
  if (IsValid(focus)) {
    // Setting the same cell again has an effect: SetFocusCell restores the GVIS_FOCUSED bit that
    // TabThroughControls cleared.
    SetFocusCell(focus);
    EnsureVisible(focus);
  }
}

// A divider is grabbed within 3 pixels on either side. For a column at left 100 and width 50 these
// are x 100 to 102 and 147 to 149. Column 0 and row 0 have no divider at their near edge, as
// nothing lies before them. Where both kinds match, the column divider wins.
int CGridCtrl::DividerModeAt(QPoint point) const
{
  const CCellID cell = GetCellFromPt(point, true);
  if (!IsValid(cell))
    return MOUSE_NOTHING;
  if (GetColumnResize() && cell.row < GetFixedRowCount()) {
    const int left = ColumnLeft(cell.col);
    const int right = left + GetColumnWidth(cell.col);
    if ((point.x() < left + 3 && cell.col != 0) || (point.x() >= right - 3 && point.x() < right))
      return MOUSE_OVER_COL_DIVIDE;
  }
  if (GetRowResize() && cell.col < GetFixedColumnCount()) {
    const int top = RowTop(cell.row);
    const int bottom = top + GetRowHeight(cell.row);
    if ((point.y() < top + 3 && cell.row != 0) || (point.y() >= bottom - 3 && point.y() < bottom))
      return MOUSE_OVER_ROW_DIVIDE;
  }
  return MOUSE_NOTHING;
}

// Needs the over-divider mode and m_LeftClickDownCell from the press. The size does not change
// yet: m_nSizingLine follows the pointer until EndSizing.
void CGridCtrl::StartSizing(QPoint point)
{
  if (GetMouseMode() == MOUSE_OVER_COL_DIVIDE) {
    int col = m_LeftClickDownCell.col;
    // Near a column's left edge the divider belongs to the column before it.
    if (point.x() < ColumnLeft(col) + 3 && col > 0)
      --col;
    m_nSizingIndex = col;
    m_nSizingLine = point.x();
    SetMouseMode(MOUSE_SIZING_COL);
  } else {
    int row = m_LeftClickDownCell.row;
    if (point.y() < RowTop(row) + 3 && row > 0)
      --row;
    m_nSizingIndex = row;
    m_nSizingLine = point.y();
    SetMouseMode(MOUSE_SIZING_ROW);
  }
  update();
}

void CGridCtrl::EndSizing(QPoint point)
{
  const bool columns = GetMouseMode() == MOUSE_SIZING_COL;
  m_nSizingLine = -1;
  // A click on the divider without movement keeps the size. Otherwise the new size is the distance
  // from the near edge: left 100 and release at 180 give width 80.
  if (point != m_LeftClickDownPoint) {
    // The pointer was kept right of (below) the divider's row or column: no negative size.
    if (columns)
      SetColumnWidth(m_nSizingIndex, std::max(point.x() - ColumnLeft(m_nSizingIndex), 0));
    else
      SetRowHeight(m_nSizingIndex, std::max(point.y() - RowTop(m_nSizingIndex), 0));
    ResetScrollBars();
  }
  m_nSizingIndex = -1;
  update();
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  const QPoint point = event->position().toPoint();
  const CCellID pressed = GetCellFromPt(point, true);
  // Stored before the validity test, so a press outside the cells leaves an invalid cell here; the
  // move and release handlers check for it.
  m_LeftClickDownPoint = point;
  m_LeftClickDownCell = pressed;
  if (!IsValid(pressed))
    return;
  // With Shift the selection grows from the focus cell, so the anchor must be taken before the
  // focus moves below.
  m_SelectionStartCell = (event->modifiers() & Qt::ShiftModifier) ? GetFocusCell() : pressed;
  // Must be read before setFocus, or a click that merely brings the focus to the grid could start
  // a drag.
  const bool hadFocus = hasFocus();
  setFocus(Qt::MouseFocusReason);
  if (IsGridLocked())
    return;
  // A press on the cell that already has the focus selects nothing; the release opens its editor.
  if (pressed == GetFocusCell()) {
    SetMouseMode(MOUSE_PREPARE_EDIT);
    return;
  }
  // A press that no move announced (a touch) still finds the divider under it.
  if (GetMouseMode() == MOUSE_NOTHING)
    SetMouseMode(DividerModeAt(point));
  SetFocusCell(-1, -1);
  // A press on a heading puts the focus on the nearest data cell: with one fixed row, (0,3)
  // becomes (1,3).
  SetFocusCell(std::max(pressed.row, GetFixedRowCount()), std::max(pressed.col, GetFixedColumnCount()));
  // A press on the selection of a grid that had the focus may start a drag: the first move decides.
  if (GetDragAndDrop() && hadFocus && (GetItemState(pressed.row, pressed.col) & GVIS_SELECTED)) {
    SetMouseMode(MOUSE_PREPARE_DRAG);
    return;
  }
  if (GetMouseMode() == MOUSE_OVER_COL_DIVIDE || GetMouseMode() == MOUSE_OVER_ROW_DIVIDE) {
    StartSizing(point);
    return;
  }
  // With Ctrl the present selection is set aside and SetSelectedRange adds it to the new range.
  // This has to precede the selecting calls below.
  SetPrevSelection(event->modifiers() & Qt::ControlModifier);
  if (pressed.row < GetFixedRowCount()) {
    OnFixedRowClick(pressed);
  } else if (pressed.col < GetFixedColumnCount()) {
    OnFixedColumnClick(pressed);
  } else {
    SetMouseMode(GetListMode() ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS);
    OnSelecting(pressed);
  }
  m_pAutoScroll->start();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint point = event->position().toPoint();
  // Recorded even if the move is ignored below: OnAutoScrollTimer needs the point outside the
  // client area to choose a direction.
  m_LastMousePoint = point;
  if (IsGridLocked() || (!GetClientRect().contains(point) && GetMouseMode() < MOUSE_SIZING_ROW))
    return;
  if (!(event->buttons() & Qt::LeftButton)) {
    const int mode = DividerModeAt(point);
    if (mode == MOUSE_OVER_COL_DIVIDE)
      setCursor(Qt::SizeHorCursor);
    else if (mode == MOUSE_OVER_ROW_DIVIDE)
      setCursor(Qt::SizeVerCursor);
    else if (GetMouseMode() != MOUSE_NOTHING)
      unsetCursor();
    // The hover result stays in the mouse mode, where the next press finds it and starts sizing.
    SetMouseMode(mode);
    return;
  }
  if (!IsValid(m_LeftClickDownCell))
    return;
  switch (GetMouseMode()) {
  case MOUSE_SELECT_COL:
  case MOUSE_SELECT_ROW:
  case MOUSE_SELECT_CELLS: {
    const CCellID cell = GetCellFromPt(point, true);
    if (!IsValid(cell))
      return;
    OnSelecting(cell);
    if (cell.row >= GetFixedRowCount() && cell.col >= GetFixedColumnCount())
      SetFocusCell(cell);
    break;
  }
  case MOUSE_PREPARE_DRAG:
    OnBeginDrag();
    break;
  case MOUSE_SIZING_COL:
    m_nSizingLine = std::max(point.x(), ColumnLeft(m_nSizingIndex));
    update();
    break;
  case MOUSE_SIZING_ROW:
    m_nSizingLine = std::max(point.y(), RowTop(m_nSizingIndex));
    update();
    break;
  default:
    break;
  }
}

// While a selection is being dragged and the pointer rests beyond the data area, each tick moves
// the focus one cell that way and extends the selection. Vertical directions are tested first, so
// in a corner the grid scrolls up or down.
void CGridCtrl::OnAutoScrollTimer()
{
  const int mode = GetMouseMode();
  if (mode < MOUSE_SELECT_ALL || mode > MOUSE_SELECT_CELLS)
    return;
  const QRect client = GetClientRect();
  QPoint point = m_LastMousePoint;
  int key = 0;
  if (point.y() > client.bottom()) {
    key = Qt::Key_Down;
    point.setY(client.bottom());
  } else if (point.y() < GetFixedRowHeight()) {
    key = Qt::Key_Up;
    point.setY(GetFixedRowHeight());
  } else if (point.x() > client.right()) {
    key = Qt::Key_Right;
    point.setX(client.right());
  } else if (point.x() < GetFixedColumnWidth()) {
    key = Qt::Key_Left;
    point.setX(GetFixedColumnWidth());
  }
  if (key == 0)
    return;
  QKeyEvent step(QEvent::KeyPress, key, Qt::NoModifier);
  // In a selecting mode keyPressEvent moves the focus and scrolls but leaves the selection alone.
  // OnSelecting below extends it to the cell at the clamped point, which is looked up after the
  // scroll.
  keyPressEvent(&step);
  const CCellID cell = GetCellFromPt(point, true);
  if (IsValid(cell))
    OnSelecting(cell);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  m_pAutoScroll->stop();
  const QPoint point = event->position().toPoint();
  switch (GetMouseMode()) {
  case MOUSE_PREPARE_EDIT:
    OnEditCell(GetFocusCell().row, GetFocusCell().col, 1);
    break;
  case MOUSE_PREPARE_DRAG:
    // The press landed on the selection but no move followed, so this was a plain click and the
    // selection is dropped.
    ResetSelectedRange();
    break;
  case MOUSE_SIZING_COL:
  case MOUSE_SIZING_ROW:
    // EndSizing reads the mouse mode to tell columns from rows, so it runs before the mode is
    // reset below.
    EndSizing(point);
    break;
  default:
    NotifyParent(GetFocusCell().row, GetFocusCell().col, GVN_ITEMCHANGED);
    NotifyParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, GVN_CLICK);
    EnsureVisible(GetFocusCell());
    break;
  }
  SetMouseMode(MOUSE_NOTHING);
  unsetCursor();
  if (IsValid(m_LeftClickDownCell))
    Q_EMIT clicked();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (IsGridLocked())
    return;
  const QPoint point = event->position().toPoint();
  // The release before ended any mode; the divider under the pointer is found again.
  int mode = GetMouseMode();
  if (mode == MOUSE_NOTHING)
    mode = DividerModeAt(point);
  const CCellID cell = GetCellFromPt(point, true);
  if (mode == MOUSE_OVER_COL_DIVIDE && IsValid(cell)) {
    // Close to a column's left edge the double click is meant for the divider of the column before
    // it.
    const int col = point.x() < ColumnLeft(cell.col) + 4 && cell.col > 0 ? cell.col - 1 : cell.col;
    AutoSizeColumn(col);
    update();
  } else if (mode == MOUSE_OVER_ROW_DIVIDE && IsValid(cell)) {
    const int row = point.y() < RowTop(cell.row) + 3 && cell.row > 0 ? cell.row - 1 : cell.row;
    AutoSizeRow(row);
    update();
  } else if (mode == MOUSE_NOTHING && IsValid(cell) && cell.row >= GetFixedRowCount() &&
             cell.col >= GetFixedColumnCount()) {
    OnEditCell(GetFocusCell().row, GetFocusCell().col, 1);
  }
}

// Works out the target of a key without moving anything. An unhandled key or a blocked move
// returns the focus cell, which keyPressEvent takes as no move. wrapped reports that Tab or
// Backtab went on to another row.
CCellID CGridCtrl::NextCellForKey(const QKeyEvent& event, bool& wrapped) const
{
  wrapped = false;
  const CCellID focus = GetFocusCell();
  CCellID next = focus;
  const int rows = GetRowCount();
  const int cols = GetColumnCount();
  // Finds the next row in the step's direction, passing over hidden rows of height 0; -1 means
  // there is none. Starting one place outside the data area yields its first or last visible row.
  auto nextRow = [&](int from, int step) {
    for (int r = from + step; r >= GetFixedRowCount() && r < rows; r += step)
      if (GetRowHeight(r) > 0)
        return r;
    return -1;
  };
  auto nextCol = [&](int from, int step) {
    for (int c = from + step; c >= GetFixedColumnCount() && c < cols; c += step)
      if (GetColumnWidth(c) > 0)
        return c;
    return -1;
  };
  const bool ctrl = event.modifiers() & Qt::ControlModifier;
  switch (event.key()) {
  case Qt::Key_Down:
  case Qt::Key_Up:
    if (const int r = nextRow(focus.row, event.key() == Qt::Key_Down ? 1 : -1); r >= 0)
      next.row = r;
    break;
  case Qt::Key_Right:
  case Qt::Key_Left:
    if (const int c = nextCol(focus.col, event.key() == Qt::Key_Right ? 1 : -1); c >= 0)
      next.col = c;
    break;
  case Qt::Key_Tab:
    if (const int c = nextCol(focus.col, 1); c >= 0) {
      next.col = c;
    } else if (const int r = nextRow(focus.row, 1); r >= 0) {
      next = CCellID(r, std::max(nextCol(GetFixedColumnCount() - 1, 1), GetFixedColumnCount()));
      wrapped = true;
    }
    break;
  case Qt::Key_Backtab:
    if (const int c = nextCol(focus.col, -1); c >= 0) {
      next.col = c;
    } else if (const int r = nextRow(focus.row, -1); r >= 0) {
      next = CCellID(r, std::max(nextCol(cols, -1), GetFixedColumnCount()));
      wrapped = true;
    }
    break;
  case Qt::Key_Home:
    if (const int c = nextCol(GetFixedColumnCount() - 1, 1); c >= 0)
      next.col = c;
    if (ctrl)
      next.row = GetFixedRowCount();
    break;
  case Qt::Key_End:
    if (const int c = nextCol(cols, -1); c >= 0)
      next.col = c;
    if (const int r = nextRow(rows, -1); ctrl && r >= 0)
      next.row = r;
    break;
  default:
    break;
  }
  return next;
}

// Scrolls by a page and moves the focus by as many rows as the top row moved: from top 10 to 20,
// focus 12 becomes 22. If nothing scrolled, the focus jumps to the last or first data row.
CCellID CGridCtrl::PageFocusCell(bool bDown)
{
  CCellID next = GetFocusCell();
  const int top = GetTopleftNonFixedCell().row;
  ScrollBy(SB_VERT, bDown ? SB_PAGEDOWN : SB_PAGEUP, 0);
  const int moved = GetTopleftNonFixedCell().row - top;
  if (moved != 0)
    next.row = std::clamp(next.row + moved, GetFixedRowCount(), GetRowCount() - 1);
  else
    next.row = bDown ? GetRowCount() - 1 : GetFixedRowCount();
  return next;
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
  if (IsGridLocked())
    return;
  const CCellID focus = GetFocusCell();
  // Without a focus cell Tab enters the grid at its first data cell; other keys do nothing.
  if (!IsValid(focus)) {
    if (event->key() == Qt::Key_Tab && GetRowCount() > GetFixedRowCount() &&
        GetColumnCount() > GetFixedColumnCount()) {
      SetFocusCell(GetFixedRowCount(), GetFixedColumnCount());
      NotifyParent(GetFocusCell().row, GetFocusCell().col, GVN_ITEMCHANGED);
    }
    return;
  }
  if (event->key() == Qt::Key_F1) {
    TabThroughControls(false);
    return;
  }
  if (event->matches(QKeySequence::Copy) ||
      (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
    OnEditCopy();
    return;
  }
  if (event->matches(QKeySequence::Cut)) {
    OnEditCut();
    return;
  }
  if (event->matches(QKeySequence::Paste) ||
      (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier)) {
    OnEditPaste();
    return;
  }
  if (event->key() == Qt::Key_Delete) {
    CutSelectedText();
    return;
  }
  const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  bool wrapped = false;
  const bool pageKey = event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp;
  const CCellID next = pageKey ? PageFocusCell(event->key() == Qt::Key_PageDown) : NextCellForKey(*event, wrapped);
  if (next == focus) {
    if (tabKey) {
      // Past the grid's last (or before its first) cell Tab leaves the grid.
      TabThroughControls(event->key() == Qt::Key_Backtab);
      return;
    }
    // A character starts an edit; Escape, Tab and 'p' do not.
    const QString text = event->text();
    if (!text.isEmpty() && GetMouseMode() == MOUSE_NOTHING && !(event->modifiers() & Qt::ControlModifier)) {
      const UINT ch = text.at(0).unicode();
      if (ch != 27 && ch != 112 && ch != 9 && ch != 0x7F && ch <= 0xFF)
        OnEditCell(focus.row, focus.col, ch);
    }
    return;
  }
  if (GetMouseMode() == MOUSE_NOTHING) {
    // Shift keeps the anchor so the range grows from it. Tab keys reset it regardless, because
    // going back with Tab itself holds Shift.
    if (!(event->modifiers() & Qt::ShiftModifier) || tabKey)
      m_SelectionStartCell = next;
    SetPrevSelection(false);
    NotifyParent(next.row, next.col, GVN_ITEMCHANGING);
    // OnSelecting acts by mouse mode, so a selecting mode is set for this one call and taken back
    // afterwards.
    SetMouseMode(GetListMode() ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS);
    OnSelecting(next);
    NotifyParent(next.row, next.col, GVN_ITEMCHANGED);
    SetMouseMode(MOUSE_NOTHING);
  }
  SetFocusCell(next);
  // After a wrap the view first goes to the far left for Tab or the far right for Backtab;
  // EnsureVisible then corrects what is still needed.
  if (wrapped)
    SetGridScrollPos(SB_HORZ, event->key() == Qt::Key_Tab ? 0 : GetScrollLimit(SB_HORZ), false);
  EnsureVisible(next);
  update();
}
