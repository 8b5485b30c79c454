// The grid window: a QWidget that shows a CGridModel, lays its cells out,
// maps points to cells, scrolls the non-fixed area by pixels and draws the cells
// (the same DrawCell and DrawFixedCell serve the screen and the printer).
#pragma once
#include "tz418L1_export.h"
#include "controls/grid/GridModel.h"

#include <QRect>
#include <QWidget>

class CImageList;
class QDrag;
class QPainter;
class QPrinter;
class QScrollBar;
class QTimer;
struct LV_DISPINFO;

// The print job's page numbers and the rectangle the header, headings and footer draw in.
struct CGridPrintInfo
{
  int nCurPage = 1;
  int nMaxPage = 1;
  QRect rectDraw;
};

// Window class name under which dialog templates name the grid; registered by
// the library's load-time registration.
inline constexpr const char* GRIDCTRL_CLASSNAME = "MFCGridCtrl";

// Scroll bars, as the scroll calls name them.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
// Scroll requests of OnHScroll and OnVScroll.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;

// Mouse modes of the grid (GetMouseMode).
enum GridMouseMode : int
{
  MOUSE_NOTHING = 0,
  MOUSE_SELECT_ALL = 1,
  MOUSE_SELECT_COL = 2,
  MOUSE_SELECT_ROW = 3,
  MOUSE_SELECT_CELLS = 4,
  MOUSE_OVER_ROW_DIVIDE = 6,
  MOUSE_SIZING_ROW = 7,
  MOUSE_OVER_COL_DIVIDE = 8,
  MOUSE_SIZING_COL = 9,
  MOUSE_PREPARE_EDIT = 10,
  MOUSE_PREPARE_DRAG = 11,
  MOUSE_DRAGGING = 12
};

class TZ418L1_EXPORT CGridCtrl : public QWidget, public CGridModel, private IGridView
{
  Q_OBJECT

public:
  explicit CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0, QWidget* parent = nullptr);
  ~CGridCtrl() override;
  CGridCtrl(const CGridCtrl&) = delete;
  CGridCtrl& operator=(const CGridCtrl&) = delete;

  // A child window with the given control id (objectName "IDC_<id>"); applies
  // the grid font and sizes every row and column to the defaults.
  bool Create(const QRect& rect, QWidget* parent, UINT nID);

  // Drawing
  virtual void OnDraw(QPainter& dc);
  virtual bool DrawFixedCell(QPainter& dc, int nRow, int nCol, QRect rect, bool bEraseBk = false);
  virtual bool DrawCell(QPainter& dc, int nRow, int nCol, QRect rect, bool bEraseBk = false);
  void EraseBkgnd(QPainter& dc);
  bool RedrawCell(int nRow, int nCol) override;
  bool RedrawCell(const CCellID& cell) { return RedrawCell(cell.row, cell.col); }
  bool RedrawRow(int nRow);
  bool RedrawColumn(int nCol);
  void InvalidateCellRect(const CCellID& cell);
  void InvalidateCellRect(const CCellRange& range);
  void SetRedraw(bool bAllowDraw, bool bResetScrollBars = false);

  // Geometry
  bool GetCellOrigin(int nRow, int nCol, QPoint* p) const;
  bool GetCellRect(int nRow, int nCol, QRect* rect) const;
  bool GetCellRangeRect(const CCellRange& range, QRect* rect) const;
  CCellID GetCellFromPt(QPoint point, bool bAllowFixedCellCheck = true) const;
  bool IsCellVisible(int nRow, int nCol) const;
  CCellID GetTopleftNonFixedCell() const;
  CCellRange GetVisibleNonFixedCellRange(QRect* rect = nullptr) const;
  CCellRange GetUnobstructedNonFixedCellRange() const;
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  int GetVirtualWidth() const;
  int GetVirtualHeight() const;
  virtual QSize GetCellExtent(int nRow, int nCol) const;
  // The text's size in the font selected in dc.
  static QSize GetThisTextExtent(const QPainter& dc, const std::string& text);
  // Enters the window class "MFCGridCtrl" unless it exists, so that dialogs
  // can place a grid by name; every grid's construction calls it.
  static bool RegisterWindowClass();
  // The window less the scroll bars that show.
  QRect GetClientRect() const;

  // Scrolling; the positions are pixels of the non-fixed area. A bar shows
  // only while its range is not empty.
  void ResetScrollBars() override;
  int GetGridScrollPos(int nBar) const { return nBar == SB_VERT ? m_nVScrollPos : m_nHScrollPos; }
  bool SetGridScrollPos(int nBar, int nPos, bool bRedraw = true);
  // The furthest position: the last row or column ends at the client edge.
  int GetScrollLimit(int nBar) const { return nBar == SB_VERT ? m_nVScrollMax : m_nHScrollMax; }
  QScrollBar* GetScrollBarCtrl(int nBar) const { return nBar == SB_VERT ? m_pVScroll : m_pHScroll; }
  // WM_HSCROLL and WM_VSCROLL with an SB_ request (nPos for the thumb ones).
  void OnHScroll(int nSBCode, int nPos = 0);
  void OnVScroll(int nSBCode, int nPos = 0);

  // Sizing
  bool AutoSizeColumn(int nCol);
  bool AutoSizeRow(int nRow);
  void AutoSizeColumns();
  void AutoSizeRows();
  void AutoSize();
  // Widens the columns (heightens the rows) to fill the client area when they do not.
  void ExpandColumnsToFit();
  void ExpandRowsToFit();
  void ExpandToFit();

  // Scrolls until the cell lies inside the unobstructed non-fixed area.
  void EnsureVisible(int nRow, int nCol);
  void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }

  // Selection gestures, from the selection start cell to cell.
  void SelectColumns(const CCellID& cell);
  void SelectRows(const CCellID& cell);
  void SelectCells(const CCellID& cell);
  void OnSelecting(const CCellID& cell);
  virtual void OnFixedRowClick(const CCellID& cell);
  virtual void OnFixedColumnClick(const CCellID& cell);
  // Opens the cell's in-place editor when the grid is editable, the cell is
  // visible and non-fixed and its column and type allow it; nChar 1 is the
  // mouse, 0 a move from a neighbouring editor. True when an editor opens.
  virtual bool OnEditCell(int nRow, int nCol, UINT nChar);
  // LVN_ENDLABELEDIT of an in-place editor: stores the result, and after a
  // navigation key moves on and opens the next cell's editor.
  void OnEndInPlaceEdit(const LV_DISPINFO& info);
  // Moves the input focus to the next (Shift: previous) control; the focus
  // cell keeps its position for the return.
  void TabThroughControls(bool bPrevious);
  // WM_TIMER 513: while the button selects beyond the client area, the
  // selection follows the pointer a cell at a time.
  void OnAutoScrollTimer();

  // Images drawn left of the cells' texts (not owned); a cell shows the image
  // its index names when the list holds one.
  void SetImageList(CImageList* pList) { m_pImageList = pList; }
  CImageList* GetImageList() const { return m_pImageList; }

  // Drag out: with drag and drop on and a selection, drags the selection's
  // text (as the copy makes it); after a move the source cells the drop did
  // not fill are emptied.
  virtual void OnBeginDrag();
  // The drag of the selection's text carrying the focus cell's image; null
  // when nothing is selected.
  std::unique_ptr<QDrag> CreateDrag();
  // The focus cell as drawn, as a one-image list (the text background
  // transparent); *pHotSpot becomes the cell's size. Null without a focus
  // cell on screen.
  virtual std::unique_ptr<CImageList> CreateDragImage(QPoint* pHotSpot);
  // WM_CAPTURECHANGED: the button's gesture ends here. Stops the auto-scroll,
  // drops a divider being dragged and a drag's image; the mouse mode returns to 0.
  void OnCaptureChanged();

  // Clipboard as plain text.
  virtual void OnEditCopy();
  virtual void OnEditCut();
  virtual void OnEditPaste();

  // Printing: a header line, the heading rows on every page, the body rows
  // page by page and a footer with the page numbers and the print date.
  bool Print(QPrinter& printer);
  virtual void OnBeginPrinting(QPainter& dc, CGridPrintInfo& info);
  virtual void OnPrint(QPainter& dc, CGridPrintInfo& info);
  virtual void OnEndPrinting(QPainter& dc, CGridPrintInfo& info);
  virtual void PrintColumnHeadings(QPainter& dc, CGridPrintInfo& info);
  virtual void PrintHeader(QPainter& dc, CGridPrintInfo& info);
  virtual void PrintFooter(QPainter& dc, CGridPrintInfo& info);

Q_SIGNALS:
  // An in-place editor opens on the cell.
  void editCell(int nRow, int nCol, unsigned nChar);
  // The owner's WM_COMMAND after a release whose press was on a valid cell.
  void clicked();

  // The parent's WM_NOTIFY: a GRID_NOTIFY record's row, column and code.
  void gridNotify(int nRow, int nCol, int code);

protected:
  // Runs the drag loop and answers the drop's action; tests stand in for the user.
  virtual Qt::DropAction ExecDrag(QDrag& drag);
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void InvalidateGrid() override;
  LRESULT NotifyParent(int nRow, int nCol, int code) override;
  static int TextFlags(UINT nFormat);
  // One bar's scroll request; false when the position stays.
  bool ScrollBy(int nBar, int nSBCode, int nPos);
  void OnScrollAction(int nBar, int action);
  // Width and height of the visible non-fixed area.
  int VisibleNonFixedWidth() const;
  int VisibleNonFixedHeight() const;
  // The divider under the pointer in the headings: mode 8 or 6, else 0.
  int DividerModeAt(QPoint point) const;
  void StartSizing(QPoint point);
  void EndSizing(QPoint point);
  // Row or column edges, counted as on screen.
  int ColumnLeft(int nCol) const;
  int RowTop(int nRow) const;
  bool IsPrinting(const QPainter& dc) const;

  // Draws the cell's image at the rectangle's top left and moves the text's left edge past it.
  void DrawCellImage(QPainter& dc, const CGridCell& cell, QRect& rect) const;
  // The image of a cell's index, when the list holds one.
  bool HasCellImage(const CGridCell& cell) const;
  // After a move out of this grid: empties the selected cells the drop did not fill.
  void EmptyMovedCells();

  // The drop-over cell's highlight follows the pointer; false when no drop is possible there.
  bool DragOverCell(const QDropEvent& event);
  void DragLeave();

  // First body row of a page (page walk of the layout); -1 when the page has none.
  int FirstRowOfPage(int page) const;
  void PrintGridLines(QPainter& dc, const QRect& cell, bool firstRow, bool topLine);

  QFont m_PrinterFont;
  int m_nPrintCharWidth = 0;
  int m_nPrintCharHeight = 0;
  int m_nPageWidth = 0;
  int m_nPageHeight = 0;
  QSize m_PrintDevicePage;
  int m_nPrintBodyHeight = 0;
  CCellID m_LastDragOverCell;
  CImageList* m_pImageList = nullptr;
  std::unique_ptr<CImageList> m_pDragImage;
  bool m_bDragSource = false; // this grid's own drag runs
  CCellRange m_DropRange;     // cells its own drop filled
  CCellID NextCellForKey(const QKeyEvent& event, bool& wrapped) const;
  // Page Up or Down: scrolls a page; the focus row moves as far as the top row did.
  CCellID PageFocusCell(bool bDown);

  CCellID m_LeftClickDownCell;
  QPoint m_LeftClickDownPoint;
  QPoint m_LastMousePoint;
  int m_nSizingIndex = -1; // the row or column whose divider is dragged
  int m_nSizingLine = -1;  // where the dragged divider's line is drawn
  QScrollBar* m_pHScroll;
  QScrollBar* m_pVScroll;
  QTimer* m_pAutoScroll;
  CCellID m_SelectionStartCell;
  int m_nSortColumn = -1;
  bool m_bSortAscending = true;
  int m_nVScrollPos = 0;
  int m_nHScrollPos = 0;
  int m_nVScrollMax = 0;
  int m_nHScrollMax = 0;
};
