// The main window started with its scan tab, and simulated scales on
// 127.0.0.x that share one discovery port. Replies name the scales' own
// loopback addresses, which the discovery is told to accept.
#pragma once

#include "tests/servicetool/ServiceToolTestSupport.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/network/NetworkTree.h"
#include "servicetool/network/ScaleDiscovery.h"
#include "servicetool/network/ScanTab.h"
#include "tests/fakescale/FakeScale.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace sttest {

class ScanTabFixture : public ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    setProgramFolder(QCoreApplication::applicationDirPath());
    ServiceSettings::saveSetting(ServiceSettings::IpStores, ServiceSettings::currIpString,
                                 QStringLiteral("127.0.0.1"));
  }

  void TearDown() override
  {
    scan.reset();
    window.reset();
    scales.clear();
    ServiceToolTest::TearDown();
  }

  // The window started (no password) with the scan tab and these hooks; the
  // broadcast goes to the simulated scales' own addresses unless the hooks
  // say otherwise.
  void Start(ScanTabHooks hooks = ScanTabHooks())
  {
    window = std::make_unique<frmMain>(CommandLine(QStringList{QStringLiteral("-x")}));
    if (!hooks.broadcastAddresses)
      hooks.broadcastAddresses = [this] {
        QStringList targets;
        for (const auto& s : scales)
          targets << s->Address().toString();
        return targets;
      };
    scan = std::make_unique<ScanTab>(*window, std::move(hooks));
    ASSERT_TRUE(window->Form_Load());
    scan->discovery().setAllowLoopbackScales(true);
    scan->discovery().setDiscoveryPort(port);
  }

  // A scale at 127.0.0.<host> answering on the shared discovery port.
  fakescale::FakeScale& AddScale(int host, fakescale::DiscoveryReply reply = fakescale::DiscoveryReply())
  {
    scales.push_back(std::make_unique<fakescale::FakeScale>(QHostAddress(QStringLiteral("127.0.0.%1").arg(host))));
    fakescale::FakeScale& s = *scales.back();
    EXPECT_TRUE(s.StartDiscovery(port));
    if (port == 0)
      port = s.DiscoveryPort();
    s.SetDiscoveryReply(reply);
    if (scan)
      scan->discovery().setDiscoveryPort(port);
    return s;
  }

  // Waits for the scan to end (the tree is then built); false after 10 s.
  bool WaitForScanEnd()
  {
    return FrmSumm::delayUntil(10.0, [this] { return !scan->discovery().scanning(); });
  }

  // The scan button, then the end of the scan.
  void Scan()
  {
    scan->cmdBroadcast_Click();
    ASSERT_TRUE(WaitForScanEnd());
  }

  template <typename T>
  T* child(const char* name)
  {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  QTreeWidget* tree() { return child<QTreeWidget>("TreeView1"); }
  QString udpText() { return child<QPlainTextEdit>("txtUdpMess")->toPlainText(); }
  QString label() { return child<QLabel>("lblbrdcast")->text(); }
  QString messageWindow() { return window->messages().content(); }

  // The tree as indented lines "text [picture]".
  QStringList TreeLines()
  {
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
      lines << QString(depth * 2, u' ') + node->text(0) + QStringLiteral(" [") +
                 QString::number(node->data(0, NetworkTree::ImageRole).toInt()) + u']';
      for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
      walk(tree()->topLevelItem(i), 0);
    return lines;
  }

  quint16 port = 0;
  std::vector<std::unique_ptr<fakescale::FakeScale>> scales;
  std::unique_ptr<frmMain> window;
  std::unique_ptr<ScanTab> scan;
};

} // namespace sttest
