// One key of a keyboard page: a key object that carries its assignment, the
// items drawn on it (in a container of its own, relative to its top-left
// corner), its property dialog and the data that lets adjacent keys act as
// one larger key (a button group with one leader).
#pragma once
#include "keyboard/designer/KeyObject.h"
#include "keyboard/diagram/DiagramEntityContainer.h"
#include "Tz418L2_export.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDiagramPropertyDlg;

// Group flags: which sides another member touches, and the leader.
inline constexpr DWORD KEYGROUP_LEFT = 0x1;
inline constexpr DWORD KEYGROUP_TOP = 0x2;
inline constexpr DWORD KEYGROUP_RIGHT = 0x4;
inline constexpr DWORD KEYGROUP_BOTTOM = 0x8;
inline constexpr DWORD KEYGROUP_LEADER = 0x8000;

// Dialog template of the button's property dialog.
inline constexpr UINT kKeyButtonDialogTemplate = 11;

class TZ418L2_EXPORT CKeyButton : public CKeyObject {
public:
  // Makes the "Modify Button Attributes" dialog of one button. The dialog
  // is made when first needed, so pages and their undo copies hold no
  // windows; without a maker the button has no property dialog.
  using DialogMaker = std::function<std::unique_ptr<CDiagramPropertyDlg>()>;
  static void SetDialogMaker(DialogMaker maker);

  CKeyButton();
  ~CKeyButton() override;

  std::unique_ptr<CDiagramEntity> Clone() override;
  using CKeyObject::Copy;
  // Key fields, assignment, group data and copies of the items appended
  // after any already here; a leader's member list is copied too.
  virtual void Copy(CKeyButton* source);
  using CKeyObject::GetHitCode;
  // The body only: a key is moved but never resized by its markers.
  int GetHitCode(const QPoint& point, const CRect& rect) const override;
  void Draw(QPainter* painter, CRect rect) override;
  void ResetToDefault() override;
  void ShowProperties(QWidget* parent, BOOL show = TRUE) override;
  int ShowPopup(QPoint screenPoint, QWidget* parent) override;

  BYTE GetAssignType() const { return m_assignType; }
  // 255 is stored as 0.
  void SetAssignType(BYTE type) { m_assignType = type == 255 ? 0 : type; }
  LONGLONG GetValue() const { return m_value; }
  void SetValue(LONGLONG value) { m_value = value; }
  std::string GetLotNumber() const { return m_lotNumber; }
  void SetLotNumber(const std::string& lot) { m_lotNumber = lot; }
  LONGLONG GetGTIN() const { return m_gtin; }
  void SetGTIN(LONGLONG gtin) { m_gtin = gtin; }
  int GetCode() const { return m_code; }
  void SetCode(int code) { m_code = code; }

  DWORD GetGroupFlags() const { return m_groupFlags; }
  void SetGroupFlags(DWORD flags) { m_groupFlags = flags; }
  void SetLeftSideGroup() { m_groupFlags |= KEYGROUP_LEFT; }
  void SetTopSideGroup() { m_groupFlags |= KEYGROUP_TOP; }
  void SetRightSideGroup() { m_groupFlags |= KEYGROUP_RIGHT; }
  void SetBottomSideGroup() { m_groupFlags |= KEYGROUP_BOTTOM; }
  void SetGroupLeader() { m_groupFlags |= KEYGROUP_LEADER; }
  bool GetLeftSideGroup() const { return (m_groupFlags & KEYGROUP_LEFT) != 0; }
  bool GetTopSideGroup() const { return (m_groupFlags & KEYGROUP_TOP) != 0; }
  bool GetRightSideGroup() const { return (m_groupFlags & KEYGROUP_RIGHT) != 0; }
  bool GetBottomSideGroup() const { return (m_groupFlags & KEYGROUP_BOTTOM) != 0; }
  bool IsGroupLeader() const { return (m_groupFlags & KEYGROUP_LEADER) != 0; }

  // The leader's outline of its group, relative to its top-left corner.
  double GetGroupLeft() const { return m_groupLeft; }
  double GetGroupTop() const { return m_groupTop; }
  double GetGroupRight() const { return m_groupRight; }
  double GetGroupBottom() const { return m_groupBottom; }
  void SetGroupLeft(double value) { m_groupLeft = value; }
  void SetGroupTop(double value) { m_groupTop = value; }
  void SetGroupRight(double value) { m_groupRight = value; }
  void SetGroupBottom(double value) { m_groupBottom = value; }
  void SetGroupBounds(double left, double top, double right, double bottom);
  // Normalised first.
  void SetGroupBounds(CRect rect);
  // Each bound times zoom, truncated toward zero.
  CRect GetGroupBounds(double zoom) const;

  // For a leader every member, itself included; for any other button one
  // element, its leader or itself. The buttons are not owned.
  std::vector<CKeyButton*>& GetGroupMembers() { return m_members; }
  const std::vector<CKeyButton*>& GetGroupMembers() const { return m_members; }

  CDiagramEntityContainer* GetItemContainer() { return &m_items; }
  const CDiagramEntityContainer* GetItemContainer() const { return &m_items; }
  // Width and height of GetRect.
  QSize GetSize() const;
  // True when an item is a text.
  bool HasTextField() const;
  // Fills the union of the members' zoomed rectangles, framed when the
  // border is on.
  void DrawGroup(QPainter* painter, double zoom);

  // Points every other member of the leader's list at the leader. Throws
  // std::invalid_argument for a member whose own list is empty.
  static void CopyLeaderPointer(CKeyButton* leader);
  static std::unique_ptr<CKeyButton> CreateObject(int type);

protected:
  // Only the corner markers of free corners.
  void DrawSelectionMarkers(QPainter* painter, CRect rect) const override;

private:
  void EnsurePropertyDialog();
  void DropPropertyDialog();

  std::vector<CKeyButton*> m_members;
  CDiagramEntityContainer m_items;
  DWORD m_groupFlags = 0;
  QPointer<CDiagramPropertyDlg> m_dialog;
  QMetaObject::Connection m_dialogGone;
  BYTE m_assignType = 0;
  LONGLONG m_value = 0;
  std::string m_lotNumber;
  LONGLONG m_gtin = 0;
  int m_code = 0;
  double m_groupLeft = 0.0;
  double m_groupTop = 0.0;
  double m_groupRight = 0.0;
  double m_groupBottom = 0.0;
};
