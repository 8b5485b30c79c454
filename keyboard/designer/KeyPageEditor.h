// One page of a keyboard on the diagram editor. It owns the page's button
// container, knows one key cell and the whole key grid, hatches the paper
// outside the area where keys may lie, scrolls one key cell past the paper,
// brings a clicked button to the front and opens a button's (or its
// group's) dialog on a double click. A keyboard keeps one per page; only the
// page on show has a window.
#pragma once
#include "keyboard/designer/KeyEditorNotify.h"
#include "keyboard/diagram/DiagramEditor.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QSize>

#include <memory>

class CKeyboardClipboard;
class CKeyboardContainer;

// Hatch styles of the key mask (SetKeyMaskPattern).
enum : int {
  HS_HORIZONTAL = 0,
  HS_VERTICAL = 1,
  HS_FDIAGONAL = 2,
  HS_BDIAGONAL = 3,
  HS_CROSS = 4,
  HS_DIAGCROSS = 5,
};

class TZ418L2_EXPORT CKeyboardEditor : public CDiagramEditor {
  Q_OBJECT

public:
  // The clipboard (not owned) becomes the page's clipboard handler.
  explicit CKeyboardEditor(CKeyboardClipboard* clip = nullptr);
  ~CKeyboardEditor() override;

  // On these editors the first argument is the control id: the window style
  // is fixed (a visible child with both scroll bars). Null data shows the
  // page's own buttons.
  BOOL Create(UINT id, const QRect& rect, QWidget* parent, CDiagramEntityContainer* data = nullptr) override;
  void SetDlgCtrlID(int id) { m_ctrlId = id; }
  int GetDlgCtrlID() const { return m_ctrlId; }

  void SetClipboardHandler(CKeyboardClipboard* clip);
  CKeyboardContainer* GetPageContainer() const { return m_container.get(); }

  // The paper becomes columns x rows key cells.
  void SetPhysicalKeyboard(int columns, int rows);
  void SetButtonArea(int left, int top, int right, int bottom);
  CRect GetButtonArea() const { return m_buttonArea; }
  void SetPhysicalButtonSize(const QSize& size) { m_physicalButtonSize = size; }
  QSize GetPhysicalButtonSize() const { return m_physicalButtonSize; }
  QSize GetPhysicalKeyboardSize() const { return m_physicalKeyboardSize; }
  void SetKeyMaskPattern(int pattern) { m_keyMaskPattern = pattern; }
  int GetKeyMaskPattern() const { return m_keyMaskPattern; }
  void SetKeyMaskColour(COLORREF colour) { m_keyMaskColour = colour; }
  COLORREF GetKeyMaskColour() const { return m_keyMaskColour; }

  // Opens the dialog of the selected button; with a selected group, that of
  // its leader (nothing when the page holds no leader of that group).
  void ShowProperties();
  // Hides every open button dialog of the page.
  void RemoveButtonEditDialogs();
  // A copy of the settings and buttons (groups relinked among the copies),
  // without a window, clipboard or undo; zoom and paper are the caller's.
  std::unique_ptr<CKeyboardEditor> Clone() const;

  // Sends the editor notification to the parent; the parent's answer.
  LRESULT NotifyParent(UINT code);

  void DrawBackground(QPainter* dc, CRect rect, double zoom) override;
  void SetupScrollbars() override;
  void OnLButtonDblClk(UINT flags, QPoint point) override;
  void OnLButtonDown(UINT flags, QPoint point) override;
  void OnLButtonUp(UINT flags, QPoint point) override;

private:
  bool m_settingUpScrollbars = false;
  QSize m_physicalButtonSize{-1, -1};
  QSize m_physicalKeyboardSize{0, 0};
  CRect m_buttonArea;
  std::unique_ptr<CKeyboardContainer> m_container;
  int m_keyMaskPattern = HS_BDIAGONAL;
  COLORREF m_keyMaskColour = 0xFFFFFF;
  int m_ctrlId = 0;
};
