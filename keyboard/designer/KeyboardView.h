// The upper pane of the keyboard tab: the current page of the document's
// current keyboard, whose page editor window is a child of this view and
// always fills it. The view routes zoom, clipboard, property and
// create-button commands to that page, shows the key number and assignment
// of the button under the mouse as a tooltip, and answers the main frame's
// save request.
#pragma once
#include "controls/docview/View.h"
#include "controls/print/PrintViews.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QPoint>
#include <QString>

class CKeyButton;
class CKeyboardEditor;
class CKeyboardForm;
class CKeyboardPrint;

class TZ418L2_EXPORT CKeyboardView : public CPrintView, public CObject, public CView, public CKeyboardPane {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CKeyboardView)
public:
  // Commands the view answers.
  static constexpr UINT ID_VIEW_ZOOMIN = 5379;
  static constexpr UINT ID_VIEW_ZOOMOUT = 5380;
  static constexpr UINT ID_VIEW_CREATEBUTTON = 5381;
  static constexpr UINT ID_VIEW_PROPERTY = 5383;
  static constexpr UINT ID_VIEW_PRINTPREVIEW = 5386;
  static constexpr UINT ID_VIEW_PRINT = 5387;
  static constexpr UINT ID_FILE_PRINT = 57607;
  static constexpr UINT ID_EDIT_COPY = 57634;
  static constexpr UINT ID_EDIT_CUT = 57635;
  static constexpr UINT ID_EDIT_PASTE = 57637;
  static constexpr UINT ID_EDIT_UNDO = 57643;
  // Control id of the page window.
  static constexpr UINT kPageWindowId = 1000;
  // Sent by the tabbed frame when the tab changes.
  static constexpr UINT WM_MDIACTIVATE = 0x0222;

  CKeyboardView();
  ~CKeyboardView() override;

  // The document given here wins over the framework's (panes made outside
  // a frame).
  void SetKeyboardDoc(CKeyboardDoc* document) { m_doc = document; }
  CKeyboardDoc* GetKeyboardDoc() const;

  void OnInitialUpdate() override;
  void OnKeyboardUpdate(QWidget* sender, LPARAM hint) override;

  // The page of the current keyboard at its current page number; null
  // without a current keyboard or when the number is past the pages.
  CKeyboardEditor* GetCurrentPage() const;
  // The form beside this view in the splitter (row 1).
  CKeyboardForm* GetFormView() const;
  // After the current keyboard or page changed.
  void InitNewView();
  // Moves the one page window from one page editor to another: from loses
  // its window (and this view as parent), to gets one filling the view.
  // Either may be null.
  void MovePageWindow(CKeyboardEditor* from, CKeyboardEditor* to);
  // The topmost button of the current page under a point (view client
  // pixels) that lies inside the page's button area; null when none, or
  // while the mouse is busy on the page (the document then takes the page's
  // modified flag). index is its place in the page's container, else -1.
  const CKeyButton* HitTest(const QPoint& point, int& index);

  // ---- Commands --------------------------------------------------------
  // False for an id the view does not answer.
  bool OnCommand(UINT id);
  // Zoom, create-button and printing are enabled with a current keyboard.
  bool OnUpdateViewPrint() const;
  void OnViewZoomIn();
  void OnViewZoomOut();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditUndo();
  void OnProperty();
  void OnCreateButton();
  // The tab changed: with a first parameter of 0 the page's button dialogs
  // are hidden and the answer is 1.
  LRESULT OnTabChanged(WPARAM activate);
  LRESULT OnSaveFiles(WPARAM how = 0);

  // ---- Tooltips --------------------------------------------------------
  // The button under the point becomes the tooltip button; its index, or
  // -1. rect gets the button's rectangle in view pixels, so every button is
  // a tool of its own.
  int OnToolHitTest(const QPoint& point, QRect* rect);
  // The tooltip button's key number, assignment and value; empty when the
  // cursor (view pixels) is outside the view or the button has no key.
  QString OnToolTipNeedText(const QPoint& cursor) const;
  int GetToolTipButton() const { return m_tooltipButton; }

  // ---- Printing ----------------------------------------------------------
  // The printer of the keyboards selected in the form's list, a hidden child
  // made on first use; Print and Print Preview go to it.
  CKeyboardPrint* GetKeyboardPrint();
  bool OnKeyboardPrint();
  bool OnKeyboardPrintPreview();

  void OnDraw(QPainter* dc) override;

protected:
  // Shift held while zooming: back to the document's default zoom.
  virtual bool IsShiftHeld() const;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  CKeyboardDoc* m_doc = nullptr;
  CKeyboardPrint* m_print = nullptr;
  int m_tooltipButton = -1;
};
