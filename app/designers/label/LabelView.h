// The drawing pane of the label designer: the current format of the label
// document over a picture of the label stock, at the document's zoom. The
// user selects, moves and sizes the format's fields with the drawing tools,
// lines them up, nudges them with the keyboard, copies and pastes them,
// drops field usages from the form's list onto it, and prints the format
// with its field table.
#pragma once
#include "app/designers/label/LabelPane.h"
#include "app/designers/label/LabelToolHost.h"
#include "controls/docview/View.h"
#include "controls/print/PrintViews.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <QBasicTimer>
#include <QFont>
#include <QSize>
#include <QTransform>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDesignerFormat;
class QMimeData;

class CLabelView : public CPrintScrollView,
                   public CObject,
                   public CView,
                   public CLabelToolHost,
                   public CLabelPane {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CLabelView)
public:
  // Commands of the view, its context menu and its accelerators.
  enum Command : UINT {
    ID_ALIGN_TOP = 33008,
    ID_ALIGN_BOTTOM = 33009,
    ID_ALIGN_LEFT = 33010,
    ID_ALIGN_RIGHT = 33011,
    ID_SAME_WIDTH = 33012,
    ID_SAME_HEIGHT = 33013,
    ID_SAME_SIZE = 33014,
    ID_CLEAN = 33015,
    ID_DESELECT = 33016,
    ID_ESCAPE = 33005,
    ID_CANCEL_EDIT = 1083,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_PRINT = 57607,
    ID_FILE_SAVE_TO = 33037,
  };
  static constexpr UINT IDR_CONTEXT_MENU = 1020;
  // The label's place in the view: 20 units from the left, its top 60 below
  // the view's top; the scroll area adds 20 and 60 beyond the far edges.
  static constexpr int kMarginLeft = 20;
  static constexpr int kMarginTop = 60;
  static constexpr int kTimerMs = 250;

  CLabelView();
  ~CLabelView() override;

  CLabelDoc* GetLabelDoc() const override;
  void OnInitialUpdate() override;

  // ---- Tool host ------------------------------------------------------------
  const std::vector<CDrawRect*>& Selection() const override { return m_selection; }
  bool IsSelected(const CDrawRect* object) const override;
  void Select(CDrawRect* object, bool add) override;
  void SelectWithinRect(const CRect& windowRect, bool add) override;
  void Deselect(CDrawRect* object) override;
  void InvalidateObject(const CDrawRect* object) override;
  QPoint WindowToLabel(QPoint windowPoint) const override;
  CRect WindowToLabelRect(const CRect& windowRect) const override;
  QPoint LabelToWindow(QPoint labelPoint) const override;
  CRect LabelToWindowRect(const CRect& labelRect) const override;
  void CaptureMouse() override;
  void ReleaseMouse() override;
  bool HasMouseCapture() const override { return m_capture; }
  void SetToolCursor(int cursorShape) override;
  void DrawFocusRect(const CRect& windowRect) override;
  void CancelEdit() override;

  // ---- Pane -----------------------------------------------------------------
  void OnLabelUpdate(QWidget* sender, LPARAM hint, const LabelUpdate& update) override;

  // ---- Editing ----------------------------------------------------------------
  // Objects may be edited exactly when the document has a current format.
  bool IsEditing() const;
  void MoveSelectedToBack();
  void MoveSelectedToFront();
  // Hollow fills become white and any other fill hollow.
  void ToggleTransparent();
  // The scroll area of a format of the extent at the document's zoom.
  void SetLabelScrollSizes(int width, int height);
  QSize TotalSize() const { return m_totalSize; }
  // The label stock within the format extent (0, 0, width, height).
  static CRect GetStationeryRect(const CRect& extent, int rotation, int labelWidth, int labelHeight,
                                 int leftMargin);

  // ---- Commands -------------------------------------------------------------------
  // False when the view does not take the command.
  bool OnCommand(UINT id);
  bool IsCommandEnabled(UINT id) const;
  // The view's context menu at the window point; the chosen command runs.
  void ShowContextMenu(QPoint windowPoint);
  // The menu's entries: command and translated text, 0 for a separator.
  static std::vector<std::pair<UINT, QString>> ContextMenuEntries();

  // ---- Hooks the frame sets ------------------------------------------------------
  // The form's data taken for Save; false when they are not valid.
  void SetTakeFormData(std::function<bool()> take) { m_takeFormData = std::move(take); }
  // The form picks a dropped usage for drawing; without a form the usage's
  // rectangle tool is made current directly.
  void SetChooseFieldUsage(std::function<void(int usage, const QString& text)> choose)
  {
    m_chooseFieldUsage = std::move(choose);
  }
  // Open and Save To through the file manager.
  void SetFileManager(std::function<void(UINT id)> fileManager) { m_fileManager = std::move(fileManager); }

  // ---- Drop -------------------------------------------------------------------------
  // A usage dropped at the window point; false when the data are not a whole
  // drag-list entry or no field was made.
  bool DropUsage(const QMimeData* data, QPoint windowPoint);

  // ---- Printing ---------------------------------------------------------------------
  bool OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrepareDC(QPainter* dc, CPrintInfo* pInfo) override;
  void OnPrint(QPainter* dc, CPrintInfo* pInfo) override;
  void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo) override;
  int GetPrintPages() const { return m_printPages; }
  bool LabelOnReportPage() const { return m_labelOnReportPage; }

  void OnDraw(QPainter* dc) override;
  // The label units -> window pixels mapping of the screen.
  QTransform LabelTransform() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

private:
  void MoveFirstSelected(bool toBack);
  void AcceptUsageDrag(QDragMoveEvent* event);
  void OnLButtonDown(UINT flags, QPoint point);
  void OnLButtonUp(UINT flags, QPoint point);
  void Align(UINT id);
  void OnClean();
  void OnCopy();
  void OnCut();
  void OnPaste();
  void OnFilePrint();
  LRESULT OnSave(WPARAM how = 0);
  void DrawFormat(QPainter& painter, const CDesignerFormat& format, bool printing) const;
  void DrawStoreNameBand(QPainter& painter, const CDesignerFormat& format) const;
  void DrawLabelForPrint(QPainter& painter, const CDesignerFormat& format, int labelTop) const;
  QTransform ScreenTransform(int formatHeight) const;

  std::vector<CDrawRect*> m_selection;
  int m_savedOrientation = 1;
  bool m_tracking = false;
  int m_printPages = -1;
  std::optional<QFont> m_printFont;
  bool m_labelOnReportPage = false;
  QRect m_pageRect;
  bool m_rightDrag = false;
  bool m_capture = false;
  std::optional<CRect> m_focusRect;
  QSize m_totalSize;
  QBasicTimer m_timer;
  std::string m_printTime;
  std::function<bool()> m_takeFormData;
  std::function<void(int, const QString&)> m_chooseFieldUsage;
  std::function<void(UINT)> m_fileManager;
};
