// The grid window: a QWidget that shows a CGridModel, lays its cells out,
// maps points to cells, scrolls the non-fixed area by pixels and draws the cells
// (the same DrawCell and DrawFixedCell serve the screen and the printer).
#pragma once
#include "tz418L1_export.h"
#include "controls/grid/GridModel.h"

#include <QRect>
#include <QWidget>

class QPainter;
class QPrinter;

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

class TZ418L1_EXPORT CGridCtrl : public QWidget, public CGridModel, private IGridView
{
  Q_OBJECT

public:
  explicit CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0, QWidget* parent = nullptr);
  ~CGridCtrl() override;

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

  // Scrolling; the positions are pixels of the non-fixed area.
  void ResetScrollBars() override;
  int GetGridScrollPos(int nBar) const { return nBar == SB_VERT ? m_nVScrollPos : m_nHScrollPos; }
  bool SetGridScrollPos(int nBar, int nPos, bool bRedraw = true);
  int GetScrollLimit(int nBar) const { return nBar == SB_VERT ? m_nVScrollMax : m_nHScrollMax; }

  // Sizing
  bool AutoSizeColumn(int nCol);
  bool AutoSizeRow(int nRow);
  void AutoSizeColumns();
  void AutoSizeRows();
  void AutoSize();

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
  // An editor is to open on the cell (the in-place editors attach here).
  void editCell(int nRow, int nCol, unsigned nChar);
  // The owner's WM_COMMAND after a release whose press was on a valid cell.
  void clicked();

  // The parent's WM_NOTIFY: a GRID_NOTIFY record's row, column and code.
  void gridNotify(int nRow, int nCol, int code);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void InvalidateGrid() override;
  LRESULT NotifyParent(int nRow, int nCol, int code) override;
  static int TextFlags(UINT nFormat);
  bool IsPrinting(const QPainter& dc) const;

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
  CCellID NextCellForKey(const QKeyEvent& event, bool& wrapped) const;

  CCellID m_LeftClickDownCell;
  CCellID m_SelectionStartCell;
  int m_nSortColumn = -1;
  bool m_bSortAscending = true;
  int m_nVScrollPos = 0;
  int m_nHScrollPos = 0;
  int m_nVScrollMax = 0;
  int m_nHScrollMax = 0;
};
