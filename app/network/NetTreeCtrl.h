// The tree of found scales, grouped by scale port, with the drag and drop by
// which the upgrade wizard moves scales from its tree of found scales into
// its tree of scales to upgrade.
//
// Shape after ShowScales: the root "connectedScales" (or "noScalesFound"),
// one port item per scale port, under it one item per scale (its address and
// asset text), and under each scale its second address (when shown), its
// version (item data: the scale's CScaleIPID, valid while the discovery
// socket keeps its list) and its processor.
#pragma once
#include "app/network/TreeNetEx.h"
#include "comms/discovery/PortGroup.h"

#include <QPointer>

#include <string>

class CNetTreeCtrl;
class QMimeData;

// The MIME type of a scale dragged between trees; the dragged item is the
// source tree's selected item.
inline constexpr char kScaleTreeMimeType[] = "application/x-tz418-scale-tree";

// The drop side of a tree: the tree forwards Qt's drag events to it; tests
// call the handlers directly.
class CTreeDropTarget {
public:
  explicit CTreeDropTarget(CNetTreeCtrl* tree) : m_tree(tree) {}

  // Answers copy.
  Qt::DropAction OnDragEnter();
  // Remembers the tree as the target, drop-highlights the item at pos
  // (viewport co-ordinates) and answers copy.
  Qt::DropAction OnDragOver(const QPoint& pos);
  void OnDragLeave();
  // Takes the source tree's selected item; false when this tree does not take
  // drops or there is nothing to take.
  bool OnDrop(CNetTreeCtrl* source);

private:
  CNetTreeCtrl* m_tree;
};

class CNetTreeCtrl : public CTreeNetEx {
  Q_OBJECT
public:
  explicit CNetTreeCtrl(QWidget* parent = nullptr);
  ~CNetTreeCtrl() override;

  // Empties the tree and fills it from the port map (wait cursor on); an
  // empty map gives the "noScalesFound" root.
  void ShowScales(const CPortMap& ports);
  // Adds the root "upgradeScales".
  HTREEITEM AddUpgradeRoot();

  // The child of the first root item with this text, or null.
  HTREEITEM FindPortItem(const QString& text) const;
  // The first scale (two levels below the first root) with this text, or null.
  HTREEITEM FindScaleItem(const QString& text) const;
  // Deletes that scale, and its port when the port is left empty.
  void RemoveScaleItem(const QString& text);
  // Scales with non-empty text two levels below the first root item.
  int CountScales() const;
  // From item through its following siblings: the item data of the first
  // item with the version image, else 0.
  static quintptr FindScaleData(HTREEITEM item);
  // The scale behind a scale item (its version child's data), or null.
  static const CScaleIPID* ScaleOf(HTREEITEM scaleItem);
  // With TREE_ALLOW_DELETE: deletes the selected port or scale (and a port
  // left empty), then sends WM_APP+1 (the tree's control id, 0) to the parent.
  void DeleteSelectedScale();
  // Copies one scale with its children into this tree under a port of the
  // same text (made when missing); nothing when the scale is there already.
  // Returns the new scale item, or null.
  HTREEITEM CopyScale(const CNetTreeCtrl& source, HTREEITEM scaleItem);
  // A port with its subtree in place of a top-level port of the same text.
  HTREEITEM CopyPort(const CNetTreeCtrl& source, HTREEITEM portItem);

  // Kinds of items.
  static bool IsPortItem(HTREEITEM item);
  static bool IsScaleItem(HTREEITEM item);

  // Starts a drag of item (a port or scale of a tree with TREE_DRAG_FROM);
  // returns the action the drag ended with (Qt::IgnoreAction when none ran).
  Qt::DropAction OnBeginDrag(HTREEITEM item);
  // The tree a running drag comes from (process-wide), or null.
  static CNetTreeCtrl* DragSource();

  CTreeDropTarget& DropTarget() { return m_dropTarget; }

  // The processor name of a processor kind.
  static std::string ProcessorName(int cpuKind);
  // The text of a scale item: its address, a space and its asset text,
  // trailing blanks removed.
  static std::string ScaleItemText(const CScaleIPID& scale);
  // The image of a scale item and whether it has the second-address child.
  static int ScaleImageId(const CScaleIPID& scale, bool* showSecondAddress);

protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  friend class CTreeDropTarget;
  void NotifyParentChanged();

  CTreeDropTarget m_dropTarget;
};
