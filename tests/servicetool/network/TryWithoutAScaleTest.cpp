// The service tool tried without a scale, as the README tells a newcomer:
// the simulated scale program on two loopback addresses, the hidden loopback
// setting, a scan from the scan tab and a click on a scale in the tree, which
// connects to it. Screenshots of the tree and of the connected window are left
// beside the test program (st-try-scan.png, st-try-connected.png).
#include "tests/servicetool/ServiceToolTestSupport.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/IpUtil.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/network/PortInterfaceHooks.h"
#include "servicetool/network/ScaleDiscovery.h"
#include "servicetool/network/ScanTab.h"
#include "servicetool/network/ScanTabAddressHooks.h"
#include "tests/fakescale/LoopbackBroadcast.h"
#include "tests/fakescale/SimulatedScaleProcess.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

class TryWithoutAScale : public sttest::ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    setProgramFolder(QCoreApplication::applicationDirPath());
  }
  void TearDown() override
  {
    window.reset();
    ServiceToolTest::TearDown();
  }

  // The window as the program makes it, with its scan tab.
  void StartWindow()
  {
    window = std::make_unique<frmMain>(CommandLine(QStringList{QStringLiteral("-x")}));
    installPortInterfaceHooks(*window);
    ScanTabHooks hooks;
    fillScanTabPortHooks(hooks, *window);
    scanhooks::fillAddressHooks(hooks, *window);
    scanTab = new ScanTab(*window, std::move(hooks));
    ASSERT_TRUE(window->Form_Load());
    window->show();
  }

  template <typename T>
  T* child(const char* name)
  {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  QTreeWidgetItem* scaleItem(const QString& address)
  {
    const QList<QTreeWidgetItem*> found =
        child<QTreeWidget>("TreeView1")->findItems(address, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  // The scan button; the tree is built when the scan's time is over.
  bool scan()
  {
    QTest::mouseClick(child<QPushButton>("cmdBroadcast"), Qt::LeftButton);
    return FrmSumm::delayUntil(10.0, [this] { return !scanTab->discovery().scanning(); });
  }

  std::unique_ptr<frmMain> window;
  ScanTab* scanTab = nullptr; // the window's
};

TEST_F(TryWithoutAScale, ScanFindsTheSimulatedScalesAndConnectsToOne)
{
  if (!fakescale::LoopbackBroadcastStaysLocal())
    GTEST_SKIP() << "the loopback interface does not carry 127.255.255.255";
  fakescale::SimulatedScaleProcess scales;
  ASSERT_TRUE(scales.Start({"--address", "127.0.38.11", "--address", "127.0.38.12", "--port", "0",
                            "--discovery-port", "23452", "--text-port", "28671", "--generation", "P7700"},
                           QStringLiteral("discovery on 127.0.38."), 2))
      << scales.Output().toStdString() << scales.Errors().toStdString();

  // Without the setting 127.x is no scale address.
  QString address = QStringLiteral("127.0.38.11");
  EXPECT_NE(iputil::checkIpAddress(address), 1);
  prompt.messages.clear();

  ServiceSettings::saveSetting(ServiceSettings::Communications, ServiceSettings::allowLoopback,
                               QStringLiteral("True"));
  // Never a scan of the PC's own networks from a test.
  ASSERT_TRUE(ServiceSettings::loopbackAllowed());
  StartWindow();
  child<QTabWidget>("SSTab1")->setCurrentIndex(frmMain::SCAN_TAB);
  ASSERT_TRUE(scan()) << window->messages().content().toStdString();
  QTreeWidgetItem* first = scaleItem(QStringLiteral("127.0.38.11"));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(scaleItem(QStringLiteral("127.0.38.12")), nullptr);
  QCoreApplication::processEvents();
  const QString scanShot = QCoreApplication::applicationDirPath() + QStringLiteral("/st-try-scan.png");
  EXPECT_TRUE(window->grab().save(scanShot));

  // A click on the scale makes it the current one and connects to it.
  QTreeWidget* tree = child<QTreeWidget>("TreeView1");
  tree->scrollToItem(first);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(first).center());
  ASSERT_TRUE(sttest::WaitFor([this] { return !window->connectionState().cpuReplyText.isEmpty(); }, 10000));
  EXPECT_EQ(window->currentScaleAddress, QStringLiteral("127.0.38.11"));
  EXPECT_TRUE(window->connectionState().scaleConnected);
  EXPECT_EQ(child<QTabWidget>("SSTab1")->currentIndex(), int(frmMain::GENERAL_TAB));
  FrmSumm::delay(0.3);
  const QString connectedShot = QCoreApplication::applicationDirPath() + QStringLiteral("/st-try-connected.png");
  EXPECT_TRUE(window->grab().save(connectedShot));
  EXPECT_TRUE(prompt.messages.empty());

  QTest::mouseClick(child<QPushButton>("cmdConnect"), Qt::LeftButton); // disconnects
  window.reset();
  EXPECT_TRUE(scales.Stop()) << scales.Output().toStdString();
  EXPECT_TRUE(scales.Output().endsWith(QStringLiteral("stopped\n")));
}

} // namespace
