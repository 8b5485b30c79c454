// The network scan tab of the main window: its buttons, the discovery, the
// scale table, the network tree with its clicks, and scan to disk with its
// report. Made once beside the main window, before its start-up; the window
// owns the controls, this object their behaviour.
#pragma once

#include "servicetool/network/ScaleTable.h"
#include "servicetool/network/ScanTabHooks.h"
#include "servicetool/network/frmProgScan.h"

#include <QObject>
#include <QPointer>

#include <memory>

class NetworkTree;
class QTreeWidget;
class QTreeWidgetItem;
class ScaleDiscovery;
class ScanReport;
class frmMain;

class ScanTab : public QObject
{
  Q_OBJECT

public:
  explicit ScanTab(frmMain& main, ScanTabHooks hooks = ScanTabHooks());
  ~ScanTab() override;

  // The scan button: the proxy enquiry in modem mode, else a broadcast or a
  // sweep as the scan method says.
  void cmdBroadcast_Click();
  // Scans, then writes the report of what was found to a chosen file.
  void cmdScanDisk_Click();
  // Empties the discovery text, the scan label and the tree (not the table).
  void cmdClrWindow_Click();
  // The end of a scan: the tree from the table.
  void displayTree();
  // A click on a tree node with this mouse button.
  void nodeClick(QTreeWidgetItem* node, Qt::MouseButton button);

  ScaleTable& table() { return m_table; }
  ScaleDiscovery& discovery() { return *m_discovery; }
  NetworkTree& tree() { return *m_tree; }
  ScanReport& report() { return *m_report; }
  ScanTabHooks& hooks() { return m_hooks; }
  // The progress window of the last report, while it is open.
  frmProgScan* progressWindow() const { return m_progress; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void selectScale(QString& address);
  void reportError(int number, const QString& description);

  frmMain& m_main;
  ScanTabHooks m_hooks;
  ScaleTable m_table;
  std::unique_ptr<ScaleDiscovery> m_discovery;
  std::unique_ptr<NetworkTree> m_tree;
  std::unique_ptr<ScanReport> m_report;
  QPointer<frmProgScan> m_progress;
  QPointer<QTreeWidget> m_treeView;
  QObject* m_viewport = nullptr; // compared only, never followed

  QTreeWidgetItem* m_pressedNode = nullptr;
  Qt::MouseButton m_pressedButton = Qt::NoButton;
};
