/*
 * Joins the scan controls of the main window to discovery, the tree and the report, which share
 * one scale table and one set of hooks. A button starts a scan, and the end of its period draws
 * the tree through scanEnded. Saving a report runs the same scan but waits for it to end, and a
 * left click on a scale in the tree selects that scale and connects to it. cmdScanDisk_Click
 * processes events while it waits, so it checks through a QPointer that the tab still exists
 * before going on.
 */
#include "servicetool/network/ScanTab.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/IpUtil.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/network/DataFolder.h"
#include "servicetool/network/NetworkTree.h"
#include "servicetool/network/ScaleDiscovery.h"
#include "servicetool/network/ScanReport.h"
#include "servicetool/network/frmProgScan.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

template <typename T>
T* control(frmMain& main, const char* name)
{
  T* found = main.findChild<T*>(QString::fromLatin1(name));
  Q_ASSERT(found);
  return found;
}

// Longer than any scan's listening time and its sweep together.
constexpr double scanWaitBound = 120.0;

} // namespace

ScanTab::ScanTab(frmMain& main, ScanTabHooks hooks) : QObject(&main), m_main(main), m_hooks(std::move(hooks))
{
  ScaleDiscovery::View view;
  view.lblbrdcast = control<QLabel>(main, "lblbrdcast");
  view.txtUdpMess = control<QPlainTextEdit>(main, "txtUdpMess");
  view.chkPortNumAsDept = control<QCheckBox>(main, "chkPortNumAsDept");
  view.TreeView1 = control<QTreeWidget>(main, "TreeView1");
  view.Timer2 = control<QTimer>(main, "Timer2");
  // The parts are handed m_table and m_hooks by reference, and the report also needs the tree, so
  // the tree is built before it and the two members must outlive the parts' use of them.
  m_discovery = std::make_unique<ScaleDiscovery>(m_table, view, m_hooks, main.messages());
  m_discovery->setStopCondition([this] { return m_main.appClosing; });
  m_tree = std::make_unique<NetworkTree>(view.TreeView1, m_table, m_hooks, view.chkPortNumAsDept);
  m_report = std::make_unique<ScanReport>(m_table, view.TreeView1, *m_tree, m_hooks);

  connect(m_discovery.get(), &ScaleDiscovery::scanEnded, this, &ScanTab::displayTree);
  connect(control<QPushButton>(main, "cmdBroadcast"), &QPushButton::clicked, this, &ScanTab::cmdBroadcast_Click);
  connect(control<QPushButton>(main, "cmdScanDisk"), &QPushButton::clicked, this, &ScanTab::cmdScanDisk_Click);
  connect(control<QPushButton>(main, "cmdClrWindow"), &QPushButton::clicked, this, &ScanTab::cmdClrWindow_Click);
  connect(control<QPushButton>(main, "cmdBroadcastInter"), &QPushButton::clicked, this, [this] {
    if (m_hooks.showInterfaces)
      m_hooks.showInterfaces();
  });
  connect(view.TreeView1, &QTreeWidget::itemCollapsed, this, &NetworkTree::nodeCollapsed);
  connect(view.TreeView1, &QTreeWidget::itemExpanded, this, &NetworkTree::nodeExpanded);
  view.TreeView1->setIconSize(QSize(16, 16));
  m_treeView = view.TreeView1;
  m_viewport = view.TreeView1->viewport();
  // Qt delivers the mouse events of an item view to its viewport, so the filter goes there and not
  // on the tree.
  m_viewport->installEventFilter(this);
}

ScanTab::~ScanTab() = default;

void ScanTab::cmdBroadcast_Click()
{
  if (m_main.modemEnabled)
    m_discovery->proxyScanRemoteNetwork();
  else if (control<QRadioButton>(m_main, "OptScanMethod_0")->isChecked())
    m_discovery->broadcastScan();
  else
    m_discovery->unicastScan();
}

// Empties what is displayed; the scale table and a running scan are left alone.
void ScanTab::cmdClrWindow_Click()
{
  control<QPlainTextEdit>(m_main, "txtUdpMess")->clear();
  control<QLabel>(m_main, "lblbrdcast")->clear();
  control<QTreeWidget>(m_main, "TreeView1")->clear();
}

void ScanTab::displayTree() { m_tree->displayTree(); }

void ScanTab::cmdScanDisk_Click()
{
  const QPointer<ScanTab> self(this);
  cmdBroadcast_Click();
  // A sweep returns while its period is still running, so the end of the scan is waited for here.
  // If the bound passes first, or the tab is destroyed meanwhile, nothing is written. self has to
  // be tested before m_discovery, which belongs to the tab.
  FrmSumm::delayUntil(scanWaitBound, [&self] { return !self || !self->m_discovery->scanning(); });
  if (!self || m_discovery->scanning())
    return;
  const QString scan = QStringLiteral("FORM_SCAN");
  if (m_table.scaleCount == 0) {
    showMessage(language::text(scan, QStringLiteral("noResponses1"), 351), MsgIcon::Information,
                language::text(scan, QStringLiteral("noResponses2"), 352));
    return;
  }
  const QString path = m_hooks.chooseReportFile
                         ? m_hooks.chooseReportFile()
                         : QFileDialog::getSaveFileName(&m_main, QString(), DataFolder::path(),
                                                        language::text(QStringLiteral("MISC"), QStringLiteral("logFiles"), 327) +
                                                          QStringLiteral(" (*.log);;") +
                                                          language::text(QStringLiteral("MISC"), QStringLiteral("allFiles"), 329) +
                                                          QStringLiteral(" (*)"));
  if (!self || path.isEmpty())
    return;

  if (m_progress)
    m_progress->close();
  auto* progress = new frmProgScan(&m_main);
  progress->setAttribute(Qt::WA_DeleteOnClose);
  if (m_hooks.openReport)
    progress->setOpener(m_hooks.openReport);
  m_progress = progress;
  progress->passFilename(path);
  QString error;
  // The window deletes itself when closed, possibly during the report, so a raw pointer could
  // dangle; deleting through the emptied QPointer then does nothing.
  const QPointer<frmProgScan> window(progress);
  if (!m_report->writeScanReport(path, *progress, &error)) {
    delete window.data();
    if (self)
      reportError(75, error);
  }
}

// Makes a checked address the current scale: in the main window, in the octets iputil keeps and in
// the settings. A refused address changes none of these, and a leftNodeClickSelect hook replaces
// all of it.
void ScanTab::selectScale(QString& address)
{
  if (m_hooks.leftNodeClickSelect) {
    m_hooks.leftNodeClickSelect(address);
    return;
  }
  if (iputil::checkIpAddress(address) != 1)
    return;
  m_main.currentScaleAddress = address;
  QString copy = address;
  iputil::storeCurrentAddressOctets(copy);
  ServiceSettings::saveSetting(ServiceSettings::IpStores, ServiceSettings::currIpString, address);
  m_main.showCurrentScaleAddress(address);
}

void ScanTab::nodeClick(QTreeWidgetItem* node, Qt::MouseButton button)
{
  const QString text = node->text(0);
  if (m_hooks.addRouteIfModem)
    m_hooks.addRouteIfModem(text);
  // A node with children is a group and not a single scale, so there is nothing to open or connect
  // to.
  if (node->childCount() > 0)
    return;
  if (button != Qt::LeftButton) {
    if (m_hooks.openDetailsForm)
      m_hooks.openDetailsForm(node);
    return;
  }
  control<QTabWidget>(m_main, "SSTab1")->setCurrentIndex(frmMain::GENERAL_TAB);
  ScaleConnectionState& link = m_main.connectionState();
  if (link.scaleConnected) {
    // The length of 8 is 7 characters plus the closing NUL; without it the byte array would end
    // before the NUL.
    m_main.connection().SendIfConnected(QByteArray(":CLOSE:\0", 8));
    control<QLabel>(m_main, "lblWhichEXE")->clear();
    m_main.connection().TriggerDisconnect();
  }
  const qsizetype blank = text.indexOf(u' ');
  QString address = blank >= 0 ? text.left(blank) : text;
  selectScale(address);
  // Gives the old link time to go down before connecting anew; once the bound has passed, the
  // connect is tried in any case.
  FrmSumm::delayUntil(5.0, [&link] { return !link.scaleConnected; });
  m_main.cmdConnect_Click();
}

// Recognises a click as a press and a release of the same button on the same node. Both events
// still go on to the base class and are not consumed here, so the view's own selection and
// expansion keep working.
bool ScanTab::eventFilter(QObject* watched, QEvent* event)
{
  // Only mouse events are looked at: they never reach a view being destroyed.
  const QEvent::Type type = event->type();
  if (watched != m_viewport || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) ||
      !m_treeView)
    return QObject::eventFilter(watched, event);
  QTreeWidget* tree = m_treeView;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (type == QEvent::MouseButtonPress) {
    m_pressedNode = tree->itemAt(mouse->position().toPoint());
    m_pressedButton = mouse->button();
    return QObject::eventFilter(watched, event);
  }
  QTreeWidgetItem* node = tree->itemAt(mouse->position().toPoint());
  const Qt::MouseButton button = m_pressedButton;
  const bool same = node && node == m_pressedNode && mouse->button() == button;
  // Cleared on each release, so that one press cannot count for a second click.
  m_pressedNode = nullptr;
  m_pressedButton = Qt::NoButton;
  if (same) {
    // After the view has had the release (selection, expansion).
    QTimer::singleShot(0, this, [this, node, button] {
      // The tree may have been rebuilt meanwhile: only a node still in it.
      if (!m_treeView)
        return;
      // The pointer is merely compared until it is found in the tree, since a node deleted
      // meanwhile must not be dereferenced.
      for (QTreeWidgetItemIterator it(m_treeView); *it; ++it)
        if (*it == node) {
          nodeClick(node, button);
          return;
        }
    });
  }
  return QObject::eventFilter(watched, event);
}

// A standardErrorHandler hook of the main window, when set, replaces the connection's own handler.
void ScanTab::reportError(int number, const QString& description)
{
  if (m_main.hooks().standardErrorHandler) {
    m_main.hooks().standardErrorHandler(number, description);
    return;
  }
  m_main.connection().StandardErrorHandler(ServiceToolError(number, description));
}
