// The network tree's events: clicks by button and node kind, the port
// node's pictures, and the scan tab's look with a filled tree.
#include "ScanTabFixture.h"

#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ScaleConnectionState.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QTabWidget>
#include <QTest>
#include <QUdpSocket>

using namespace sttest;
using fakescale::DiscoveryReply;

namespace {


// Adds three steps to the fixture: a scan of three known scales, real mouse clicks on tree nodes,
// and hooks that write down what the tab asks for. GoogleTest makes a new object for each test, so
// the records start empty.
class ScanTabTreeTest : public ScanTabFixture
{
protected:
  // A scan of three scales on two ports, one with two interfaces.
  void ScanThree(ScanTabHooks hooks = ScanTabHooks())
  {
    DiscoveryReply a;
    a.kind = 'S';
    a.scalePort = 24672;
    a.assetId = "DELI-1";
    AddScale(11, a);
    DiscoveryReply b;
    b.kind = 'B';
    b.scalePort = 24672;
    AddScale(12, b);
    DiscoveryReply dual;
    dual.kind = 'E';
    dual.scalePort = 300;
    dual.secondLetter = 'R';
    dual.secondAddress = "127.0.1.13";
    AddScale(13, dual);
    Start(std::move(hooks));
    Scan();
    ASSERT_EQ(tree()->topLevelItemCount(), 2);
  }

  // Searches at any depth for the exact text, which must be unique in the tree. With no match,
  // value(0) gives null where an index would go out of range.
  QTreeWidgetItem* node(const QString& text)
  {
    const auto found = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1) << qPrintable(text);
    return found.value(0);
  }

  // A mouse click on the node, as the engineer makes it.
  void Click(QTreeWidgetItem* item, Qt::MouseButton button)
  {
    // The order matters: an item has a usable rectangle only when its tree is laid out on a
    // visible tab and the item is scrolled into view. The rectangle is in viewport coordinates, so
    // the click goes to the viewport.
    window->show();
    child<QTabWidget>("SSTab1")->setCurrentIndex(frmMain::SCAN_TAB);
    tree()->scrollToItem(item);
    const QPoint at = tree()->visualItemRect(item).center();
    QTest::mouseClick(tree()->viewport(), button, Qt::NoModifier, at);
    QCoreApplication::processEvents();
  }

  static bool WaitFor(const std::function<bool()>& done) { return sttest::WaitFor(done); }

  QStringList routes;
  // The nodes belong to the tree, so these pointers are good only until the tree is rebuilt or the
  // window goes.
  QList<QTreeWidgetItem*> details;
  QStringList selected;

  // The lambdas hold this fixture's address. TearDown destroys the scan tab and the window first,
  // while the records still exist.
  ScanTabHooks RecordingHooks()
  {
    ScanTabHooks hooks;
    hooks.addRouteIfModem = [this](const QString& text) { routes << text; };
    hooks.openDetailsForm = [this](QTreeWidgetItem* n) { details << n; };
    return hooks;
  }
};

TEST_F(ScanTabTreeTest, RightClicksOpenPropertiesOfScalesOnly)
{
  ScanThree(RecordingHooks());
  const struct
  {
    QString text;
    bool opens;
  } cases[] = {
    {QStringLiteral("PORT 24672"), false},
    {QStringLiteral("Second interface"), false},
    {QStringLiteral("127.0.0.11 DELI-1"), true},
    {QStringLiteral("127.0.1.13"), true},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the counts below belong to one click.
    details.clear();
    routes.clear();
    Click(node(c.text), Qt::RightButton);
    // Every click offers the node's text to the modem route.
    EXPECT_EQ(routes, QStringList{c.text});
    EXPECT_EQ(details.size(), c.opens ? 1 : 0) << qPrintable(c.text);
    if (c.opens && !details.isEmpty()) {
      EXPECT_EQ(details[0]->text(0), c.text);
    }
  }
  EXPECT_TRUE(selected.isEmpty());
}

TEST_F(ScanTabTreeTest, LeftClickOnAScaleClosesTheOldConnectionAndConnectsToIt)
{
  fakescale::FakeScale oldScale(QHostAddress(QStringLiteral("127.0.0.14")));
  ASSERT_TRUE(oldScale.StartTextCommands(0));
  // Holds the second port given to SetPorts for the length of the test, and never answers on it.
  QUdpSocket dummy;
  ASSERT_TRUE(dummy.bind(QHostAddress::LocalHost, 0));

  ScanTabHooks hooks = RecordingHooks();
  // Makes the clicked address the current one, which is where the next connection goes. The window
  // does not exist yet when this lambda is written; ScanThree creates it before any click.
  hooks.leftNodeClickSelect = [this](QString& address) {
    selected << address;
    window->currentScaleAddress = address;
  };
  ScanThree(hooks);
  fakescale::FakeScale& target = *scales[0]; // 127.0.0.11
  // Both scales listen on the same command port number at different addresses, because SetPorts is
  // called once for both connections.
  ASSERT_TRUE(target.StartTextCommands(oldScale.TextCommandPort()));

  ScaleConnection::Timing timing;
  timing.sendPause = 0.01;
  timing.retryPause = 0.01;
  timing.disconnectPause = 0;
  window->connection().SetTiming(timing);
  window->connection().SetPorts(oldScale.TextCommandPort(), dummy.localPort());
  // Connects to the old scale first, so that the later click has a connection to close.
  window->currentScaleAddress = QStringLiteral("127.0.0.14");
  window->cmdConnect_Click();
  ASSERT_TRUE(window->connectionState().scaleConnected);
  // Drops the commands of the first connection, so that value(0) below is the first one sent after
  // the click.
  oldScale.ClearReceivedCommands();

  // A port node does nothing but offer its text to the route.
  Click(node(QStringLiteral("PORT 24672")), Qt::LeftButton);
  EXPECT_TRUE(selected.isEmpty());
  EXPECT_EQ(child<QTabWidget>("SSTab1")->currentIndex(), int(frmMain::SCAN_TAB));

  Click(node(QStringLiteral("127.0.0.11 DELI-1")), Qt::LeftButton);
  // The address comes without the asset id that follows it in the node's text.
  EXPECT_EQ(selected, QStringList{"127.0.0.11"});
  EXPECT_EQ(child<QTabWidget>("SSTab1")->currentIndex(), int(frmMain::GENERAL_TAB));
  ASSERT_TRUE(WaitFor([&] { return !oldScale.ReceivedCommands().isEmpty(); }));
  // The length is given because the terminating zero is part of the command: seven characters and
  // the zero make 8, and for :CONNECT: nine and the zero make 10.
  EXPECT_EQ(oldScale.ReceivedCommands().value(0), QByteArray(":CLOSE:\0", 8));
  EXPECT_TRUE(window->connectionState().scaleConnected);
  ASSERT_TRUE(WaitFor([&] { return !target.ReceivedCommands().isEmpty(); }));
  EXPECT_EQ(target.ReceivedCommands().value(0), QByteArray(":CONNECT:\0", 10));
  EXPECT_TRUE(details.isEmpty());
  EXPECT_EQ(routes, (QStringList{"PORT 24672", "127.0.0.11 DELI-1"}));

  window->cmdConnect_Click(); // disconnects
}

TEST_F(ScanTabTreeTest, PortNodePictureFollowsCollapseAndExpand)
{
  ScanThree();
  QTreeWidgetItem* port = node(QStringLiteral("PORT 300"));
  QTreeWidgetItem* group = node(QStringLiteral("Second interface"));
  // A collapsed group shows picture 3, whereas a port node changes between 2 when collapsed and 1
  // when expanded. Qt signals only a real change of state, so the port is collapsed before it is
  // expanded again.
  group->setExpanded(false);
  EXPECT_EQ(group->data(0, NetworkTree::ImageRole).toInt(), 3);
  port->setExpanded(false);
  EXPECT_EQ(port->data(0, NetworkTree::ImageRole).toInt(), 2);
  port->setExpanded(true);
  EXPECT_EQ(port->data(0, NetworkTree::ImageRole).toInt(), 1);
}

TEST_F(ScanTabTreeTest, ScreenshotOfTheScanTab)
{
  ScanThree();
  window->show();
  child<QTabWidget>("SSTab1")->setCurrentIndex(frmMain::SCAN_TAB);
  QCoreApplication::processEvents();
  const QString shot = QCoreApplication::applicationDirPath() + QStringLiteral("/st-scantab.png");
  ASSERT_TRUE(window->grab().save(shot));
  // Reading the file back proves that a loadable picture was written; its look is not compared
  // with anything.
  EXPECT_FALSE(QImage(shot).isNull());
}

} // namespace
