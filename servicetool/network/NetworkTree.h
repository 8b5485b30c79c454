// The network tree of the scan tab, built from the scale table at the end of
// each scan: one top node per scale port (in the order the ports first
// appeared), under it the scales in address order, a scale with two
// interfaces as a group node holding both. Each node keeps its key and its
// picture number, so the scan report and the node clicks can read them.
#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;
struct ScaleTable;
struct ScanTabHooks;

class NetworkTree
{
public:
  static constexpr int KeyRole = 0x0100;       // Qt::UserRole: the node's key
  static constexpr int ImageRole = 0x0100 + 1; // its picture number

  NetworkTree(QTreeWidget* tree, ScaleTable& table, const ScanTabHooks& hooks, QCheckBox* chkPortNumAsDept);

  // Port nodes, sort, scale nodes, duplicate check (one message at most).
  void displayTree();
  void buildPortNodes();
  void buildScaleNodes();
  // The message for a duplicate address, when the check finds one.
  void checkDuplicateAddresses();

  // The department name of a port when ports are shown as departments; "".
  QString departmentOf(const QString& portText) const;
  // The node with this key, or nullptr.
  QTreeWidgetItem* findNode(const QString& key) const;

  // Picture number n of the tree's image list (0: none).
  static QIcon image(int number);
  static void setImage(QTreeWidgetItem* node, int number);
  // A port node shows picture 2 while collapsed and 1 while expanded.
  static void nodeCollapsed(QTreeWidgetItem* node);
  static void nodeExpanded(QTreeWidgetItem* node);

private:
  QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image);

  QTreeWidget* m_tree;
  ScaleTable& m_table;
  const ScanTabHooks& m_hooks;
  QCheckBox* m_chkPortNumAsDept;
};
