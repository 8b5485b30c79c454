// The diagram editing surface: a window that shows a virtual paper with an
// optional grid and margins and the objects of a CDiagramEntityContainer,
// zoomed and scrolled, and lets the user draw, select, move and resize them
// with mouse and keys. Geometry is in virtual units as doubles; drawing
// multiplies by the zoom and rounds. Derived editors (the key-layout page
// and the button editor) change it by overriding its virtual operations, so
// every handler is virtual and takes (flags, point) in client pixels.
#pragma once
#include "keyboard/diagram/DiagramEntity.h"
#include "keyboard/diagram/DiagramInputCodes.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDiagramEntityContainer;
class CDiagramMenu;
class QMenu;
class QPainter;
class QScrollBar;

// What the mouse is doing.
enum : int {
  INTERACT_NONE = 0,
  INTERACT_RUBBERBAND = 1,
  INTERACT_MOVE = 2,
  INTERACT_RESIZE = 3,
  INTERACT_DRAW = 4,
  INTERACT_PAPERRESIZE = 5,
};

// Where objects may lie.
enum : int {
  RESTRAIN_NONE = 0,
  RESTRAIN_PAPER = 1,
  RESTRAIN_MARGINS = 2,
};

// What the mouse wheel does.
enum : int {
  WHEEL_SCROLL = 0,
  WHEEL_ZOOM = 1,
};

// Key groups the editor handles (SetKeyboardInterface); 0 handles none.
enum : UINT {
  KBD_ARROWS = 0x01,
  KBD_PAGEKEYS = 0x04,
  KBD_DELETE = 0x08,
  KBD_ESCAPE = 0x10,
  KBD_INSERT = 0x20,
  KBD_ZOOMKEYS = 0x40,
  KBD_CTRLKEYS = 0x80,
};

// The editor's own command id beside those of the editor menu.
inline constexpr int ID_DIAGRAM_EDIT_UNDO = 0xE12B;

// Grid pen styles (SetGridPenStyle).
enum : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
};

class TZ418L2_EXPORT CDiagramEditor : public QWidget {
  Q_OBJECT

public:
  // A scroll bar's state as the scroll requests see it: the range runs from
  // minimum to maximum and the page is the part shown, so the furthest
  // position is maximum - page + 1.
  struct ScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
  };
  enum ScrollBar : int { SB_HORZ = 0, SB_VERT = 1 };

  CDiagramEditor();
  ~CDiagramEditor() override;
  CDiagramEditor(const CDiagramEditor&) = delete;
  CDiagramEditor& operator=(const CDiagramEditor&) = delete;

  // Makes the window; without data the editor makes (and owns) a container
  // of its own. A 0 x 0 paper takes the window's size.
  virtual BOOL Create(DWORD style, const QRect& rect, QWidget* parent, CDiagramEntityContainer* data = nullptr);
  // The window part goes; the editor and its data stay (a keyboard keeps
  // editors of pages that are not on show).
  void DestroyWindow();
  BOOL HasWindow() const { return m_hasWindow; }

  // The view returns to its start (zoom, modes, rubber band, drawing, panning);
  // the objects stay.
  virtual void Clear();
  virtual void Draw(QPainter* dc, CRect rect);
  // The paper and objects alone, unselected, at the given zoom.
  virtual void Print(QPainter* dc, CRect rect, double zoom);
  virtual void EraseBackground(QPainter* dc, CRect rect) const;
  virtual void DrawBackground(QPainter* dc, CRect rect, double zoom);
  virtual void DrawGrid(QPainter* dc, CRect rect, double zoom) const;
  virtual void DrawMargins(QPainter* dc, CRect rect, double zoom) const;
  virtual void DrawObjects(QPainter* dc, double zoom) const;
  virtual void DrawSelectionMarkers(QPainter* dc) const;
  // Clamps to the zoom limits.
  virtual void SetZoom(double zoom);
  virtual void AddObject(std::unique_ptr<CDiagramEntity> obj);
  virtual void MoveObject(CDiagramEntity* obj, const CRect& rect);
  // The object (owned from now on) is cloned by each following click; null
  // ends drawing.
  virtual void StartDrawingObject(std::unique_ptr<CDiagramEntity> obj);
  // Empties the view and the container.
  virtual void New();
  virtual void SelectAll();
  virtual void UnselectAll();
  virtual void DeleteAllSelected();
  virtual void LeftAlignSelected();
  virtual void RightAlignSelected();
  virtual void TopAlignSelected();
  virtual void BottomAlignSelected();
  virtual void MakeSameSizeSelected();
  virtual void Cut();
  virtual void Copy();
  virtual void Paste();
  virtual void Undo();
  virtual void DrawPanning(QPainter* dc) const;
  // Hit code of the paper for a virtual point.
  virtual int GetHitCode(QPoint point);
  // A paper marker in zoomed paper coordinates (codes 2 to 9).
  virtual CRect GetSelectionMarkerRect(UINT marker) const;
  // Cursor for the point of the last mouse message; none leaves the window's.
  virtual std::optional<Qt::CursorShape> GetCursor();
  // Cursor over a paper marker.
  virtual Qt::CursorShape GetCursor(int hit) const;
  virtual void Save(std::vector<std::string>& stra);
  virtual BOOL FromString(const std::string& str);
  virtual void SaveObjects(std::vector<std::string>& stra);
  virtual void SetInteractMode(int mode, int submode = 0);
  virtual int GetInteractMode() const;
  virtual CDiagramEntity* GetDrawingObject();

  // Handlers; the window's events call them, tests may call them directly.
  virtual void OnSize(UINT type, int width, int height);
  virtual void OnHScroll(UINT code, UINT pos, QScrollBar* bar = nullptr);
  virtual void OnVScroll(UINT code, UINT pos, QScrollBar* bar = nullptr);
  // Sets the cursor GetCursor gives; false when it gives none.
  virtual BOOL OnSetCursor();
  virtual void OnLButtonDblClk(UINT flags, QPoint point);
  virtual void OnLButtonDown(UINT flags, QPoint point);
  virtual void OnLButtonUp(UINT flags, QPoint point);
  virtual void OnRButtonUp(UINT flags, QPoint point);
  virtual void OnRButtonDown(UINT flags, QPoint point);
  virtual void OnMouseMove(UINT flags, QPoint point);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  // Object commands 100 to 200 for the selected objects.
  virtual void OnObjectCommand(UINT id);
  virtual BOOL OnMouseWheel(UINT flags, short delta, QPoint point);
  virtual void OnMButtonDown(UINT flags, QPoint point);
  virtual void SetHScroll(int pos);
  virtual void SetVScroll(int pos);
  virtual void SetupScrollbars();
  // Keeps a virtual point inside the restraint area.
  virtual void AdjustForRestraints(double& x, double& y);
  // Shifts a rectangle inside the restraint area, keeping its size.
  virtual void AdjustForRestraints(double& left, double& top, double& right, double& bottom);

  // A command as the window would receive it from a menu: object commands
  // and the edit ids. False for ids it does not know.
  BOOL OnCommand(UINT id);
  void OnTimer(int id);
  void OnKillFocus();
  void OnEditCut() { Cut(); }
  void OnEditCopy() { Copy(); }
  void OnEditPaste() { Paste(); }
  void OnEditUndo() { Undo(); }
  void OnEditGroup() { Group(); }
  void OnEditUngroup() { Ungroup(); }

  // Commands.
  void DeleteAll();
  void Duplicate();
  void Up();
  void Down();
  void Front();
  void Bottom();
  void Group();
  void Ungroup();
  void ShowProperties();
  void SetPanning(BOOL panning);
  // The wheel's unused remainder, shared by all editors.
  static int GetWheelRemainder();
  static void ResetWheelRemainder();

  // Menu and toolbar states.
  BOOL UpdateCut() const { return IsAnyObjectSelected(); }
  BOOL UpdateCopy() const { return IsAnyObjectSelected(); }
  // Unchanged (the given state) without a container.
  BOOL UpdatePaste(BOOL current) const;
  BOOL UpdateUndo(BOOL current) const;
  BOOL UpdateGroup(BOOL current) const;
  BOOL UpdateUngroup(BOOL current) const { return UpdateGroup(current); }

  // Settings; those that change the look redraw.
  void SetBackgroundColor(COLORREF col);
  COLORREF GetBackgroundColor() const { return m_bkgndCol; }
  void SetNonClientColor(COLORREF col);
  COLORREF GetNonClientColor() const { return m_nonClientBkgndCol; }
  void ShowGrid(BOOL grid);
  BOOL IsGridVisible() const { return m_grid; }
  void SetGridColor(COLORREF col);
  COLORREF GetGridColor() const { return m_gridCol; }
  void SetGridSize(QSize size);
  QSize GetGridSize() const { return m_gridSize; }
  void SetGridPenStyle(int style);
  int GetGridPenStyle() const { return m_gridStyle; }
  void SetMarginColor(COLORREF col);
  COLORREF GetMarginColor() const { return m_marginColor; }
  void ShowMargin(BOOL show);
  BOOL IsMarginVisible() const { return m_margin; }
  void SetSnapToGrid(BOOL snap) { m_snap = snap; }
  BOOL GetSnapToGrid() const { return m_snap; }
  void SetResize(BOOL resize) { m_resize = resize; }
  BOOL GetResize() const { return m_resize; }
  void SetResizeZone(int zone) { m_resizeZone = zone; }
  int GetResizeZone() const { return m_resizeZone; }
  void SetMargins(int left, int top, int right, int bottom);
  void GetMargins(int& left, int& top, int& right, int& bottom) const;
  void SetRestraints(int restraint) { m_restraint = restraint; }
  int GetRestraints() const { return m_restraint; }
  void SetMarkerSize(QSize markerSize) { m_markerSize = markerSize; }
  QSize GetMarkerSize() const { return m_markerSize; }
  void SetKeyboardInterface(UINT keyInterface) { m_keyInterface = keyInterface; }
  UINT GetKeyboardInterface() const { return m_keyInterface; }
  void SetScrollWheelMode(int mode) { m_scrollwheel = mode; }
  int GetScrollWheelMode() const { return m_scrollwheel; }
  void SetZoomFactor(double zoomfactor) { m_zoomFactor = zoomfactor; }
  double GetZoomFactor() const { return m_zoomFactor; }
  void SetZoomMax(double zoommax);
  double GetZoomMax() const { return m_zoomMax; }
  void SetZoomMin(double zoommin);
  double GetZoomMin() const { return m_zoomMin; }
  double GetZoom() const { return m_zoom; }
  void SetPanningOrigin(QPoint point) { m_panOrigin = point; }
  QPoint GetPanningOrigin() const { return m_panOrigin; }
  BOOL GetPanning() const { return m_panning; }
  int GetPanningTimer() const { return m_panningTimer; }
  void SetMultidraw(BOOL multidraw);
  BOOL GetMultidraw() const { return m_multiDraw; }
  // The editor owns the menu.
  void SetPopupMenu(std::unique_ptr<CDiagramMenu> popupmenu);
  CDiagramMenu* GetPopupMenu() const { return m_popupMenu.get(); }
  // The container is not owned; an internal one is freed.
  void SetDiagramEntityContainer(CDiagramEntityContainer* objs);
  CDiagramEntityContainer* GetDiagramEntityContainer() const { return m_objs; }
  void SetModified(BOOL dirty);
  BOOL IsModified() const;
  int GetObjectCount() const;
  CDiagramEntity* GetObject(int index) const;
  int GetSelectCount() const;
  BOOL IsAnyObjectSelected() const;
  // The last selected object in drawing order.
  CDiagramEntity* GetSelectedObject() const;
  BOOL IsDrawing() const;
  BOOL IsPaperSelected() const { return m_bgResize; }
  CRect GetSelectionRect() const { return m_selectionRect; }

  // Paper size; a 0 dimension takes the client area's.
  QSize GetVirtualSize() const;
  void SetVirtualSize(const QSize& size);

  // Client to virtual and back (see the conversions' rounding).
  void ScreenToVirtual(QPoint& point) const;
  void ScreenToVirtual(QSize& size) const;
  void ScreenToVirtual(CRect& rect) const;
  void VirtualToScreen(QPoint& point) const;
  void VirtualToScreen(CRect& rect) const;

  BOOL ZoomToFit(QSize size);
  BOOL ZoomToFit(QPoint start, QSize size);
  void ZoomToFitScreen();
  void ScrollIntoView();
  void ScrollIntoView(CDiagramEntity* obj);

  // The window's scroll-bar style bits (WS_HSCROLL, WS_VSCROLL).
  DWORD GetStyle() const { return m_style; }
  // False when the window has no such bar.
  BOOL GetScrollInfo(int bar, ScrollInfo& info) const;
  // The window less the scroll bars that show; empty without a window.
  CRect GetClientRect() const;

protected:
  void SetInternalDiagramEntityContainer(CDiagramEntityContainer* objs) { m_objs = objs; }
  int SnapX(int coord) const;
  int SnapY(int coord) const;
  int HScroll(int scroll);
  int VScroll(int scroll);
  QPoint ScrollPoint(QPoint point);
  QSize GetContainingSize() const;
  BOOL OutsideRestraints(QPoint point);
  void InsideRestraints(double& x, double& y);
  // Shift or Control held, as the keyboard state of the key message.
  virtual BOOL IsKeyHeld(UINT vk) const;
  // Runs a popup menu at a screen point; the chosen item's data, 0 for none.
  virtual int TrackPopupMenu(QMenu* menu, QPoint screenPoint);
  // The window redraws (no-op without a window).
  void Redraw();
  // Turns window redrawing off and on around multi-step changes.
  void SetRedraw(BOOL redraw);
  // Moves and shows the scroll bars for the current style bits.
  void LayoutScrollBars();
  void ModifyStyle(DWORD remove, DWORD add);
  // Sets the parts the mask names (SIF_RANGE, SIF_PAGE, SIF_POS) and keeps
  // the position within the bar.
  void SetScrollInfo(int bar, const ScrollInfo& info, UINT mask);
  int GetScrollPosition(int bar) const;
  void SetInternalVirtualSize(const QSize& size);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  void ShowPopup(QPoint point);
  void RemoveUnselectedPropertyDialogs();
  // Selects or unselects the object with every member of its group, so that
  // a group is never split by a click.
  void SelectWithGroup(CDiagramEntity* obj, BOOL select);
  // Drops the pointers into the container after objects went, and a drag
  // that was moving or resizing them.
  void ForgetObjects();
  void StopPanning();
  void StartPanningTimer();
  // Ctrl+Enter and the Ctrl letters.
  BOOL HandleCommandKey(UINT key, BOOL shift, BOOL ctrl);
  void Nudge(double dx, double dy, BOOL resize);
  void AlignSelected(int edge);
  void OnMouseMoveResize(QPoint point, QPoint vp);
  void OnMouseMoveMove(QPoint point, QPoint vp);
  void OnMouseMovePaper(QPoint point, QPoint vp);
  void OnMouseMoveRubberband(QPoint point);
  QRect RubberbandClientRect() const;
  // The restraint area; false for RESTRAIN_NONE and unknown values.
  bool GetRestraintArea(double& left, double& top, double& right, double& bottom) const;
  UINT MouseFlags(const QMouseEvent* event) const;

  double m_zoom = 1.0;
  double m_zoomFactor = 0.01;
  double m_zoomMax = 10.0;
  double m_zoomMin = 0.0;

  int m_interactMode = INTERACT_NONE;
  int m_subMode = 0;
  CRect m_selectionRect;
  int m_deltaPointX = 0;
  int m_deltaPointY = 0;
  BOOL m_drawing = FALSE;
  BOOL m_multiDraw = FALSE;
  CDiagramEntity* m_multiSelObj = nullptr;
  // The object whose marker is being dragged; not owned.
  CDiagramEntity* m_resizeObj = nullptr;

  COLORREF m_bkgndCol = 0xFFFFFF;
  COLORREF m_nonClientBkgndCol = 0x808080;
  int m_resizeZone = 10;
  BOOL m_resize = FALSE;
  BOOL m_bgResize = FALSE;
  BOOL m_snap = FALSE;
  BOOL m_grid = TRUE;
  int m_gridStyle = PS_SOLID;
  QSize m_gridSize{8, 8};
  COLORREF m_gridCol = 0xC0C0C0;
  BOOL m_margin = FALSE;
  COLORREF m_marginColor = 0xFF8080;
  int m_leftMargin = 8;
  int m_topMargin = 8;
  int m_rightMargin = 8;
  int m_bottomMargin = 16;
  int m_restraint = RESTRAIN_NONE;
  QSize m_markerSize{8, 8};
  UINT m_keyInterface = 0xFFFFFFFF;
  QPoint m_panOrigin;
  BOOL m_panning = FALSE;
  int m_panningTimer = 0;

  CDiagramEntityContainer* m_objs = nullptr;
  std::unique_ptr<CDiagramMenu> m_popupMenu;
  std::unique_ptr<CDiagramEntity> m_drawObj;
  std::unique_ptr<CDiagramEntityContainer> m_internalData;
  // S, NE, E, SE, N, SW, W, NW.
  std::array<Qt::CursorShape, 8> m_cursors{};
  int m_scrollwheel = WHEEL_SCROLL;

  // The window part.
  BOOL m_hasWindow = FALSE;
  DWORD m_style = 0;
  std::array<ScrollInfo, 2> m_scrollInfo{};
  QScrollBar* m_hBar = nullptr;
  QScrollBar* m_vBar = nullptr;
  bool m_inFrameChange = false;
  // The point of the last mouse message, client pixels.
  QPoint m_lastMousePoint;
  // The modifiers of the key event being handled, if any.
  std::optional<Qt::KeyboardModifiers> m_eventModifiers;
};
