// The small editor inside the button dialog on which the items of one key
// (texts, lines, rectangles, images) are edited. For a button group it shows
// the group's outline, it keeps the items on the paper when the paper
// shrinks, and it tells its parent about mouse and key activity.
#pragma once
#include "keyboard/designer/KeyEditorNotify.h"
#include "keyboard/diagram/DiagramEditor.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QRegion>
#include <QSize>

#include <vector>

class CKeyButton;
class CKeyboardContainer;

class TZ418L2_EXPORT CButtonEditor : public CDiagramEditor {
  Q_OBJECT

public:
  CButtonEditor();
  ~CButtonEditor() override;

  // On these editors the first argument is the control id: the window style
  // is fixed (a visible bordered child with both scroll bars).
  BOOL Create(UINT id, const QRect& rect, QWidget* parent, CDiagramEntityContainer* data = nullptr) override;
  void SetDlgCtrlID(int id) { m_ctrlId = id; }
  int GetDlgCtrlID() const { return m_ctrlId; }

  void SetBorderWidth(int width) { m_borderWidth = width; }
  void SetBorderColour(COLORREF colour) { m_borderColour = colour; }
  COLORREF GetBorderColour() const { return m_borderColour; }
  void SetResizeContainerObjects(bool resize) { m_resizeContainerObjects = resize; }
  void EnableBorder(BOOL enable);
  BOOL IsBorderEnabled() const { return m_borderEnabled; }

  // The base's paper size; then, with resizing on, every object is pushed
  // back onto the paper, and cut to it where it is wider or taller.
  void SetVirtualSize(const QSize& size);

  // Takes the group of the page as the one being edited: its members (leader
  // first), their outline and the leader's group size as the paper. A group
  // without a leader on the page leaves no group.
  void SetGroup(CKeyboardContainer* page, int group);
  // Forgets the members; outline and region stay.
  void RemoveGroup() { m_groupData.clear(); }
  const std::vector<CKeyButton*>& GetGroupData() const { return m_groupData; }
  // The group's outline in zoomed paper coordinates.
  const QRegion& GetGroupRegion() const { return m_groupRegion; }
  CRect GetGroupRect() const { return m_groupRect; }

  void SetZoom(double zoom) override;
  // Sends the editor notification to the parent; the parent's answer.
  LRESULT NotifyParent(UINT code);

  void DrawBackground(QPainter* dc, CRect rect, double zoom) override;
  void OnLButtonDown(UINT flags, QPoint point) override;
  void OnLButtonUp(UINT flags, QPoint point) override;
  void OnMouseMove(UINT flags, QPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
  void SetGroupRegion(double zoom);

  bool m_resizeContainerObjects = false;
  BOOL m_borderEnabled = FALSE;
  QRegion m_groupRegion;
  std::vector<CKeyButton*> m_groupData;
  CRect m_groupRect{-1, -1, -1, -1};
  int m_borderWidth = 1;
  COLORREF m_borderColour = 0x000000;
  int m_ctrlId = 0;
};
