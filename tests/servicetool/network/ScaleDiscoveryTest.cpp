// Discovery against simulated scales on 127.0.0.x: the enquiry's bytes, each
// reply form in the table, the text window and the tree, and replies that
// must not reach the engineer as message boxes.
#include "ScanTabFixture.h"

#include "servicetool/network/ScaleTable.h"

#include <QApplication>
#include <QRadioButton>
#include <QTimer>

using namespace sttest;
using fakescale::DiscoveryReply;

namespace {

// The enquiry ends in a zero byte. Building a QByteArray from a plain literal stops at the
// terminator and leaves it out, so it is appended by hand. The tests compare the bytes received in
// full, so a lost zero would show.
const QByteArray kEnquiry = QByteArray(":PELTORUNDAXENQ:") + '\0';
const QByteArray kProxyEnquiry = QByteArray(":PELTORUNDAXPROXYENQ:") + '\0';

// Sets just the fields that most tests vary. Second interface, sender address, firmware and raw
// text keep their defaults unless a test fills them in afterwards.
DiscoveryReply replyOf(char kind, int port, const QByteArray& assetId = QByteArray())
{
  DiscoveryReply r;
  r.kind = kind;
  r.scalePort = port;
  r.assetId = assetId;
  return r;
}

class ScaleDiscoveryTest : public ScanTabFixture
{
};

TEST_F(ScaleDiscoveryTest, BroadcastFillsTableAndTreeWithEveryReplyForm)
{
  AddScale(20, replyOf('B', 24672, "SHOP-20"));
  AddScale(3, replyOf('S', 24672));
  DiscoveryReply dual = replyOf('E', 300);
  dual.secondLetter = 'E';
  dual.secondAddress = "127.0.1.9";
  AddScale(9, dual);
  DiscoveryReply d = replyOf('L', 24672);
  d.secondLetter = 'D';
  d.secondAddress = "127.0.2.7";
  AddScale(7, d);
  DiscoveryReply broken = replyOf('X', 24672);
  broken.raw = "Hello from X [v1] Scale Port = 24672 (127.0.0.8\r\n"; // no ")"
  AddScale(8, broken);
  AddScale(5, replyOf('C', 24672)).SetDiscoveryRepeats(2); // the same scale twice

  Start();
  Scan();

  EXPECT_EQ(scan->table().replyCount, 7);
  EXPECT_EQ(scan->table().scaleCount, 6);
  for (const auto& s : scales)
    EXPECT_EQ(s->DiscoveryEnquiries(), QList<QByteArray>{kEnquiry});

  // The two ports' nodes come in the order of their first replies, which
  // the network decides; their contents do not depend on it.
  QStringList blocks = TreeLines().join(u'\n').split(QStringLiteral("\nPORT"));
  ASSERT_EQ(blocks.size(), 2) << qPrintable(TreeLines().join(u'\n'));
  // Splitting at "\nPORT" takes the word away from the second block only. It is put back before
  // sorting, so both blocks start alike and "PORT 24672" sorts before "PORT 300" in every run.
  blocks[1].prepend(QStringLiteral("PORT"));
  blocks.sort();
  // The number in brackets is the node's picture. It follows the kind's place in ".BCELOSX",
  // counted from 0: S is 6, giving 4 + 6 = 10, and B is 1, giving 5. The second set starts at 12,
  // so the L scale with second letter D has 12 + 4 = 16. That letter adds no "Second interface"
  // node, while E does.
  EXPECT_EQ(blocks, (QStringList{
                      "PORT 24672 [1]\n"
                      "  127.0.0.3  [10]\n"
                      "  127.0.0.5  [6]\n"
                      "  127.0.0.5  [6]\n"
                      "  127.0.0.7  [16]\n"
                      "  127.0.0.20 SHOP-20 [5]",
                      "PORT 300 [1]\n"
                      "  Second interface [3]\n"
                      "    127.0.0.9  [15]\n"
                      "    127.0.1.9 [7]",
                    }))
    << qPrintable(TreeLines().join(u'\n'));
  // One message for the duplicate, naming it.
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text,
            QStringLiteral("The IP address is not valid. 127.0.0.5\r\nPlease correct the IP address."));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Error"));

  // Every reply, the broken one too, is in the text window.
  EXPECT_EQ(udpText().count(QStringLiteral("Hello from")), 7);
  EXPECT_TRUE(udpText().contains(QStringLiteral("(127.0.0.8")));
  EXPECT_EQ(label(), QStringLiteral("7 replies received"));

  const ScaleEntry& e = scan->table().entries[2]; // 127.0.0.5 after sorting, first copy
  EXPECT_EQ(e.ipAddress, QStringLiteral("127.0.0.5"));
  EXPECT_EQ(e.versionText, QStringLiteral("Veldra Q v75.01"));
  EXPECT_EQ(e.kindLetter, QStringLiteral("C"));
}

TEST_F(ScaleDiscoveryTest, PortNodesFollowTheOrderOfFirstReply)
{
  Start();
  // Long times keep the scan open while the replies are fed in. The empty broadcast list below
  // means no enquiry goes out, so no other reply can mix in.
  scan->discovery().setTiming({60000, 60000, 60000, 0.01});
  scan->hooks().broadcastAddresses = [] { return QStringList(); };
  scan->cmdBroadcast_Click();
  const QString tail = QStringLiteral(" [v] Scale Port = %1 (%2)\r\n");
  const struct
  {
    const char* address;
    int port;
  } replies[] = {{"10.0.0.20", 300}, {"10.0.0.3", 24672}, {"9.254.0.1", 300}};
  // The sender passed with each reply equals the address in its text; a difference would have the
  // reply refused as coming from another host.
  for (const auto& r : replies)
    scan->discovery().handleReply((QStringLiteral("Hello from S") + tail.arg(r.port).arg(QLatin1String(r.address))).toLatin1(),
                                  QLatin1String(r.address));
  // The timer is stopped so that the scan does not finish by itself later, and the tree is drawn
  // by a direct call.
  child<QTimer>("Timer2")->stop();
  scan->displayTree();
  EXPECT_EQ(TreeLines(), (QStringList{"PORT 300 [1]", "  9.254.0.1  [10]", "  10.0.0.20  [10]", "PORT 24672 [1]",
                                      "  10.0.0.3  [10]"}));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ScaleDiscoveryTest, NoRepliesShowsZeroAndLateRepliesAreDropped)
{
  Start();
  scan->hooks().broadcastAddresses = [] { return QStringList(); };
  scan->cmdBroadcast_Click();
  EXPECT_TRUE(scan->discovery().scanning());
  ASSERT_TRUE(WaitForScanEnd());
  EXPECT_EQ(label(), QStringLiteral("0 replies received"));
  EXPECT_EQ(tree()->topLevelItemCount(), 0);

  // The text is well formed and names its own sender, so the closed scan is the only reason left
  // for dropping it.
  scan->discovery().handleReply("Hello from S [v] Scale Port = 1 (10.0.0.1)\r\n", QStringLiteral("10.0.0.1"));
  EXPECT_EQ(scan->table().replyCount, 0);
  EXPECT_EQ(scan->table().scaleCount, 0);
  EXPECT_TRUE(udpText().isEmpty());
}

// Everything here comes from the network, so none of it may open a message box. Each bad reply
// gets one line in the message window, and none becomes a scale or a tree node.
TEST_F(ScaleDiscoveryTest, HostileRepliesGoToTheMessageWindowOncePerReply)
{
  // A refused main and second address, a reply naming another host, and one
  // that cannot be read.
  DiscoveryReply refused;
  // Both addresses are refused, the first for its last number 0 and the second for its first
  // number 0. The two findings share a single line, which is why three replies give three lines
  // and not four.
  refused.raw = "Hello from S [v] Scale Port = 1 (192.168.1.0), EIF2=(0.1.2.3)\r\n";
  AddScale(40, refused);
  DiscoveryReply spoof = replyOf('S', 24672);
  spoof.address = "127.0.0.99";
  AddScale(41, spoof);
  DiscoveryReply unreadable;
  unreadable.raw = "Hello from S [v] Scale Port = 1 (127.0.0.42) \x1D{ASSET_ID}open";
  AddScale(42, unreadable);
  Start();
  Scan();

  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(scan->table().scaleCount, 0);
  // The unreadable reply is neither shown nor counted.
  EXPECT_EQ(scan->table().replyCount, 2);
  const QStringList lines = messageWindow().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // An assertion and not an expectation: with another count the text checks that follow would say
  // little.
  ASSERT_EQ(lines.size(), 3) << qPrintable(messageWindow());
  EXPECT_TRUE(lines.contains(QStringLiteral(
    "A discovery reply was not used, from 127.0.0.40: 192.168.1.0: The last number of the IP address must not be 0.; "
    "0.1.2.3: The first number of the IP address must not be 0.")))
    << qPrintable(messageWindow());
  EXPECT_TRUE(lines.contains(QStringLiteral("A discovery reply could not be read, from 127.0.0.42")));
  EXPECT_TRUE(lines.contains(QStringLiteral("A discovery reply did not come from the scale it names; it is not offered "
                                            "as a scale. Sender and named address: 127.0.0.41: 127.0.0.99")))
    << qPrintable(messageWindow());
  // The spoofed reply is shown marked with its real sender.
  EXPECT_TRUE(udpText().contains(QStringLiteral("[not from the scale it names] 127.0.0.41: Hello from S")))
    << qPrintable(udpText());
  EXPECT_EQ(tree()->topLevelItemCount(), 0);
}

TEST_F(ScaleDiscoveryTest, AReplyFromTheSecondInterfaceIsTrusted)
{
  DiscoveryReply r = replyOf('E', 24672);
  r.address = "127.0.3.1";
  r.secondLetter = 'R';
  r.secondAddress = "127.0.0.50";
  AddScale(50, r);
  Start();
  Scan();
  ASSERT_EQ(scan->table().scaleCount, 1);
  EXPECT_EQ(scan->table().entries[0].ipAddress, QStringLiteral("127.0.3.1"));
  // Second letter R leads to partner letter E. The main address then has picture 4 + 3 = 7 and the
  // second 12 + 3 = 15, the reverse of the dual scale in the broadcast test, whose second letter
  // is E.
  EXPECT_EQ(scan->table().entries[0].partnerLetter, QStringLiteral("E"));
  EXPECT_EQ(TreeLines(), (QStringList{"PORT 24672 [1]", "  Second interface [3]", "    127.0.3.1  [7]",
                                      "    127.0.0.50 [15]"}));
}

TEST_F(ScaleDiscoveryTest, FullTableKeepsItsEntriesAndSaysSoPerReply)
{
  Start();
  scan->discovery().setTiming({60000, 60000, 60000, 0.01});
  scan->hooks().broadcastAddresses = [] { return QStringList(); };
  scan->cmdBroadcast_Click();
  // Two more than fit, to show that the message comes for each reply turned away and not once per
  // scan.
  for (int i = 0; i < ScaleTable::capacity + 2; ++i) {
    const QString address = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
    scan->discovery().handleReply(
      QStringLiteral("Hello from S [v] Scale Port = 1 (%1)\r\n").arg(address).toLatin1(), address);
  }
  EXPECT_EQ(scan->table().scaleCount, ScaleTable::capacity);
  // A reply that finds no room is not counted either, so both counts stop at the capacity.
  EXPECT_EQ(scan->table().replyCount, ScaleTable::capacity);
  EXPECT_EQ(scan->table().entries[200].ipAddress, QStringLiteral("10.0.0.201"));
  EXPECT_EQ(messageWindow().count(QStringLiteral("The scale table is full")), 2);
  EXPECT_TRUE(prompt.messages.empty());
  child<QTimer>("Timer2")->stop();
}

TEST_F(ScaleDiscoveryTest, PortNumbersAsDepartments)
{
  AddScale(60, replyOf('S', 24672));
  AddScale(61, replyOf('S', 300));
  ScanTabHooks hooks;
  // An empty name means the port has no department, and both the text window and the tree then
  // fall back to the number.
  hooks.findDeptString = [](qint64 port) { return port == 24672 ? QStringLiteral("Bakery") : QString(); };
  Start(hooks);
  child<QCheckBox>("chkPortNumAsDept")->setChecked(true);
  Scan();
  EXPECT_TRUE(udpText().contains(QStringLiteral("Scale Port = Bakery (127.0.0.60)"))) << qPrintable(udpText());
  EXPECT_TRUE(udpText().contains(QStringLiteral("Scale Port = 300 (127.0.0.61)")));
  QStringList tops;
  for (int i = 0; i < tree()->topLevelItemCount(); ++i)
    tops << tree()->topLevelItem(i)->text(0);
  // Sorted because the order of the port nodes depends on which scale answers first.
  tops.sort();
  EXPECT_EQ(tops, (QStringList{"Bakery", "PORT 300"}));
  // The table keeps the number.
  QStringList ports;
  for (int i = 0; i < scan->table().scaleCount; ++i)
    ports << scan->table().entries[std::size_t(i)].portText;
  ports.sort();
  EXPECT_EQ(ports, (QStringList{"24672", "300"}));
}

TEST_F(ScaleDiscoveryTest, RemembersFoundAddresses)
{
  AddScale(62, replyOf('S', 1));
  QStringList remembered;
  ScanTabHooks hooks;
  // The list is captured by reference, so it is declared before the hooks and must live until the
  // scan is over.
  hooks.rememberAddress = [&remembered](const QString& a) { remembered << a; };
  Start(hooks);
  Scan();
  EXPECT_EQ(remembered, QStringList{"127.0.0.62"});
}

TEST_F(ScaleDiscoveryTest, ModemModeAlwaysUsesTheProxyEnquiry)
{
  fakescale::FakeScale& relay = AddScale(70, replyOf('S', 1));
  relay.SetProxyReplies({"Hello from S [v2] Scale Port = 24672 (10.9.0.5)\r\n",
                         "Hello from B [v3] Scale Port = 24672 (10.9.0.6)\r\n"});
  ScanTabHooks hooks;
  hooks.pppScaleAddress = [] { return QStringLiteral("127.0.0.70"); };
  Start(hooks);
  // Set after Start, since the window has to exist first.
  window->modemEnabled = true;
  // Both scan methods are tried in turn and must give the same proxy enquiry, so the modem flag
  // outranks the chosen button.
  for (const char* method : {"OptScanMethod_0", "OptScanMethod_1"}) {
    child<QRadioButton>(method)->setChecked(true);
    // Emptied for each pass; otherwise the second would find two enquiries in the list.
    relay.ClearDiscoveryEnquiries();
    scan->cmdBroadcast_Click();
    EXPECT_EQ(label(), QStringLiteral("Proxy Scan using 127.0.0.70"));
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(relay.DiscoveryEnquiries(), QList<QByteArray>{kProxyEnquiry}) << method;
    // The relay's replies name the scales behind it and count as theirs.
    EXPECT_EQ(scan->table().scaleCount, 2) << method;
  }
}

TEST_F(ScaleDiscoveryTest, UnicastSweepsTheCurrentScalesNetwork)
{
  // Addresses 1 and 254 stand at the two ends of the sweep, so a loop that starts late or stops
  // early misses one of them.
  AddScale(1, replyOf('S', 1));
  AddScale(254, replyOf('B', 2));
  Start();
  scan->discovery().setTiming({850, 4000, 1000, 0.01});
  child<QRadioButton>("OptScanMethod_1")->setChecked(true);
  scan->cmdBroadcast_Click();
  EXPECT_EQ(label(), QStringLiteral("Scanning 127.0.0.XXX"));
  ASSERT_TRUE(WaitForScanEnd());
  for (const auto& s : scales)
    EXPECT_EQ(s->DiscoveryEnquiries(), QList<QByteArray>{kEnquiry});
  EXPECT_EQ(scan->table().scaleCount, 2);
  // Two port lines with one scale below each, as the scales report different ports.
  EXPECT_EQ(TreeLines().size(), 4);
  // The sweep must not leave a busy cursor behind when it ends.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Neither entry is an address, so both sends fail. Only the first is named in the message window,
// and no message box appears.
TEST_F(ScaleDiscoveryTest, AnEnquiryThatCannotBeSentIsReportedOncePerScan)
{
  Start();
  scan->hooks().broadcastAddresses = [] { return QStringList{"no address", "none either"}; };
  Scan();
  EXPECT_EQ(messageWindow(), QStringLiteral("The discovery enquiry could not be sent to no address: ?\r\n"));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ScaleDiscoveryTest, NewScanStartsOverAndClearEmptiesTheView)
{
  AddScale(80, replyOf('S', 1));
  Start();
  Scan();
  ASSERT_EQ(scan->table().scaleCount, 1);
  // The same scale now answers with another kind and port. Had the first scan's entry survived,
  // the table would hold two scales and the tree a second port.
  scales.front()->SetDiscoveryReply(replyOf('B', 2));
  Scan();
  EXPECT_EQ(scan->table().scaleCount, 1);
  EXPECT_EQ(scan->table().replyCount, 1);
  EXPECT_EQ(TreeLines(), (QStringList{"PORT 2 [1]", "  127.0.0.80  [5]"}));

  scan->cmdClrWindow_Click();
  EXPECT_TRUE(udpText().isEmpty());
  EXPECT_TRUE(label().isEmpty());
  EXPECT_EQ(tree()->topLevelItemCount(), 0);
  // Clearing affects only what is shown; the table keeps its entry.
  EXPECT_EQ(scan->table().scaleCount, 1);
}

} // namespace
