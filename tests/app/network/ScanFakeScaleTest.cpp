// The network page against simulated scales on 127.0.0.x: the scan fills the
// tree (duplicates marked), the chosen address, the connection test, the
// restart that asks first, the details on a right click and leaving the page.
#include "NetworkTestSupport.h"

#include "app/network/CommsSetupPropSheet.h"
#include "app/network/MRUComboBox.h"
#include "app/network/NetTreeCtrl.h"
#include "app/network/NetworkLookups.h"
#include "app/network/ScaleNetwork.h"
#include "comms/discovery/UDPServiceSocket.h"
#include "controls/widgets/IPAddrCtl.h"
#include "controls/widgets/InfoWnd.h"
#include "core/app/AppCore.h"
#include "platform/settings/Profile.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <cstring>

namespace {

using fakescale::DiscoveryReply;
using fakescale::FakeScale;
using tztest::ProcessEventsUntil;

DiscoveryReply Reply(int port, const QByteArray& asset = {}, const QByteArray& firmware = "Veldra Q v75.01")
{
  DiscoveryReply reply;
  reply.scalePort = port;
  reply.assetId = asset;
  reply.firmware = firmware;
  return reply;
}

std::string Lang(int category, const char* key, UINT id)
{
  return GetLangString(category, key, id);
}

class NetworkPage : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override
  {
    page.reset();
    tztest::ClearAllSettings();
  }

  // The page as the sheet makes it, with discovery kept on the fleet.
  CScaleNetwork& MakePage(int medium = CScaleNetwork::kMediumEthernet)
  {
    CScaleNetwork::SetDiscoveryPreparer([this](CUDPServiceSocket& discovery) {
      discovery.SetAllowLoopbackScales(true);
      discovery.SetServicePort(fleet.DiscoveryPort());
      discovery.SetRouting(fleet.Routing());
    });
    page = std::make_unique<CScaleNetwork>(medium);
    CScaleNetwork::SetDiscoveryPreparer(nullptr);
    page->resize(640, 360);
    // The simulated scales have loopback addresses, which the field refuses.
    page->GetIPControl()->EnableValidate(FALSE);
    return *page;
  }
  bool ScanEnds() { return ProcessEventsUntil([&] { return !page->IsScanning(); }, 15000); }
  std::vector<std::string> PromptTexts() const
  {
    std::vector<std::string> texts;
    for (const auto& call : prompt.Calls())
      texts.push_back(call.text);
    return texts;
  }

  tztest::RecordingPrompt prompt;
  tztest::ScaleFleet fleet;
  std::unique_ptr<CScaleNetwork> page;
};

TEST_F(NetworkPage, ScanFillsTheTreeFromSeveralScalesAndMarksDuplicates)
{
  // The program's language file: texts whose keys share a default id differ.
  CAppCore app;
  ASSERT_TRUE(app.InitInstance());
  WriteProfileString("Recent IPs", "IP1", "10.1.20.30");
  fleet.Add("127.0.0.41", Reply(300, "SHOP-1"));
  fleet.Add("127.0.0.42", Reply(300));
  fleet.Add("127.0.0.43", Reply(450, {}, "Veldra LK v77.00"));
  // A scale that names 127.0.0.41 as its address and answers from its
  // second interface: two scales claim one address.
  DiscoveryReply twin = Reply(450, "TWIN");
  twin.address = "127.0.0.41";
  twin.secondLetter = 'E';
  twin.secondAddress = "127.0.0.44";
  fleet.Add("127.0.0.44", twin);

  CScaleNetwork& network = MakePage();
  network.InitDialog();
  EXPECT_TRUE(network.IsScanning());
  EXPECT_FALSE(network.findChild<QPushButton*>("IDC_1202")->isEnabled());
  EXPECT_EQ(network.GetScanLine().toStdString(), Lang(6, "udpBroadcast", 6560));
  ASSERT_TRUE(ScanEnds());

  EXPECT_TRUE(network.findChild<QPushButton*>("IDC_1202")->isEnabled());
  EXPECT_TRUE(network.GetScanLine().isEmpty());
  EXPECT_EQ(network.GetResultLine().toStdString(), Lang(6, "scalesDetected", 6558) + " = 4");
  EXPECT_EQ(PromptTexts(), std::vector<std::string>{Lang(3, "dupIpsDetected", 5536)});
  EXPECT_FALSE(network.GetDiscovery().IsOpen());

  CNetTreeCtrl* tree = network.GetTree();
  EXPECT_EQ(tree->CountScales(), 4);
  HTREEITEM shop = tree->FindScaleItem("127.0.0.41 SHOP-1");
  HTREEITEM twinItem = tree->FindScaleItem("127.0.0.41 TWIN");
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(twinItem, nullptr);
  EXPECT_EQ(CTreeNetEx::GetItemImageId(shop), IDI_SCALE_DUPLICATE);
  EXPECT_EQ(CTreeNetEx::GetItemImageId(twinItem), IDI_SCALE_DUPLICATE);
  EXPECT_EQ(CTreeNetEx::GetItemImageId(tree->FindScaleItem("127.0.0.42")), IDI_SCALE_ONE_IF);
  EXPECT_EQ(shop->parent()->text(0).toStdString(), Lang(4, "port", 6033) + " 300");

  // Picking a scale (or its version line) makes its address the chosen one.
  tree->setCurrentItem(tree->FindScaleItem("127.0.0.43"));
  EXPECT_EQ(network.GetSelectedAddress(), "127.0.0.43");
  tree->setCurrentItem(tree->FindScaleItem("127.0.0.42")->child(0));
  EXPECT_EQ(network.GetSelectedAddress(), "127.0.0.42");
  tree->setCurrentItem(tree->FindPortItem(shop->parent()->text(0)));  // a port: no change
  EXPECT_EQ(network.GetSelectedAddress(), "127.0.0.42");
  IPADDRRECORD shown;
  ASSERT_TRUE(network.GetIPControl()->GetAddress(shown, false));
  EXPECT_EQ(std::memcmp(shown.bytes, "\x7f\x00\x00\x2a", 4), 0);

  network.show();
  tree->setCurrentItem(twinItem);
  twinItem->setExpanded(true);
  tree->FindScaleItem("127.0.0.42")->setExpanded(true);
  EXPECT_EQ(network.findChild<QLabel*>("IDC_1439")->text(), "Recent IPs");
  ASSERT_TRUE(tztest::SaveScreenshot(network, "scaletree.png"));
}

TEST_F(NetworkPage, UnicastScanSweepsTheAddressNetworkAndWaitsForTheSweep)
{
  fleet.Add("127.0.7.5", Reply(300));
  fleet.Add("127.0.7.200", Reply(300));  // asked about 2 s into the sweep
  fleet.Add("127.0.8.5", Reply(300));    // another network
  WriteProfileInt("Communications", "MultiUnicast", 1);
  WriteProfileString("Recent IPs", "IP1", "127.0.7.77");

  CScaleNetwork& network = MakePage();
  network.InitDialog();
  EXPECT_EQ(network.GetSelectedAddress(), "127.0.7.77");
  EXPECT_EQ(network.GetScanLine().toStdString(), Lang(4, "scanning", 6562) + " 127.0.7.XXX");
  ASSERT_TRUE(ScanEnds());
  EXPECT_EQ(network.GetTree()->CountScales(), 2);
  EXPECT_NE(network.GetTree()->FindScaleItem("127.0.7.200"), nullptr);
  EXPECT_EQ(network.GetTree()->FindScaleItem("127.0.8.5"), nullptr);
  EXPECT_TRUE(prompt.Calls().empty());
  page.reset();
  EXPECT_EQ(GetProfileInt("Communications", "MultiUnicast", 0), 1);
}

TEST_F(NetworkPage, EveryClickOnScanScansOrSaysWhyAfterAScanThatCouldNotBeSent)
{
  fleet.Add("127.0.0.47", Reply(300));
  CScaleNetwork& network = MakePage();
  // No network: the enquiry has nowhere to go.
  network.GetDiscovery().SetRouting(std::make_shared<tztest::FixedRouting>(std::vector<std::string>{}, "none"));
  network.InitDialog();
  EXPECT_FALSE(network.IsScanning());
  EXPECT_EQ(prompt.Calls().size(), 1u) << "the socket says why";
  EXPECT_FALSE(network.GetDiscovery().IsOpen());

  auto* scan = network.findChild<QPushButton*>("IDC_1202");
  ASSERT_TRUE(scan->isEnabled());
  scan->click();
  EXPECT_EQ(prompt.Calls().size(), 2u) << "a second click says why again";
  EXPECT_FALSE(network.IsScanning());

  // The network is back: the next click scans.
  network.GetDiscovery().SetRouting(fleet.Routing());
  scan->click();
  EXPECT_TRUE(network.IsScanning());
  ASSERT_TRUE(ScanEnds());
  EXPECT_EQ(network.GetTree()->CountScales(), 1);
  EXPECT_EQ(network.GetResultLine().toStdString(), Lang(6, "scalesDetected", 6558) + " = 1");
  EXPECT_EQ(prompt.Calls().size(), 2u);
}

TEST_F(NetworkPage, WithoutARecentAddressThePageShowsTheAddressTheProgramUses)
{
  const struct {
    const char* stored;
    const char* recent;
    std::string shown;
  } cases[] = {
    {nullptr, nullptr, GetDefaultScaleIP()},
    {"0.0.0.0", nullptr, GetDefaultScaleIP()},
    {"10.1.2.3", nullptr, "10.1.2.3"},
    {"10.1.2.3", "10.9.9.9", "10.9.9.9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "-");
    tztest::ClearAllSettings();
    if (c.stored)
      WriteProfileString("Communications", "Scale Connection IP", c.stored);
    if (c.recent)
      WriteProfileString("Recent IPs", "IP1", c.recent);
    CScaleNetwork& network = MakePage();
    network.InitDialog();
    EXPECT_EQ(network.GetSelectedAddress(), c.shown);
    IPADDRRECORD shown;
    ASSERT_TRUE(network.GetIPControl()->GetAddress(shown, false));
    EXPECT_EQ(std::to_string(shown.bytes[0]) + "." + std::to_string(shown.bytes[1]) + "." +
                std::to_string(shown.bytes[2]) + "." + std::to_string(shown.bytes[3]),
              c.shown);
    ScanEnds();
  }
}

TEST_F(NetworkPage, TheAddressBalloonIsNamedAfterTheProgram)
{
  CScaleNetwork& network = MakePage();
  ASSERT_NE(network.GetIPControl()->InfoWnd(), nullptr);
  EXPECT_EQ(network.GetIPControl()->InfoWnd()->windowTitle().toStdString(), QCoreApplication::applicationName().toStdString());
}

TEST_F(NetworkPage, NothingFoundShowsTheNoScalesRoot)
{
  fleet.Add("127.0.0.45", Reply(300)).InjectDiscoveryFault(fakescale::Fault::Silent, 5);
  CScaleNetwork& network = MakePage();
  network.InitDialog();
  ASSERT_TRUE(ScanEnds());
  ASSERT_EQ(network.GetTree()->topLevelItemCount(), 1);
  EXPECT_EQ(network.GetTree()->topLevelItem(0)->text(0).toStdString(), Lang(4, "noScalesFound", 6032));
  EXPECT_EQ(network.GetResultLine().toStdString(), Lang(6, "scalesDetected", 6558) + " = 0");
}

TEST_F(NetworkPage, RightClickOpensDetailsOnlyForAScale)
{
  fleet.Add("127.0.0.46", Reply(300, "DELI"));
  CScaleNetwork& network = MakePage();
  std::vector<std::string> opened;
  network.SetDetailsOpener([&](const std::string& address) { opened.push_back(address); });
  network.InitDialog();
  ASSERT_TRUE(ScanEnds());
  network.show();
  CNetTreeCtrl* tree = network.GetTree();
  HTREEITEM scale = tree->FindScaleItem("127.0.0.46 DELI");
  ASSERT_NE(scale, nullptr);
  scale->setExpanded(true);
  network.OnRClickTree(tree->visualItemRect(scale->parent()).center());  // port
  network.OnRClickTree(tree->visualItemRect(scale->child(0)).center());  // version line
  network.OnRClickTree(tree->visualItemRect(tree->topLevelItem(0)).center());
  EXPECT_TRUE(opened.empty());
  network.OnRClickTree(tree->visualItemRect(scale).center());
  EXPECT_EQ(opened, std::vector<std::string>{"127.0.0.46"});
}

class ScaleCommands : public NetworkPage {
protected:
  void SetUp() override
  {
    NetworkPage::SetUp();
    fleet.Add("127.0.0.49");  // the scan at the page's start finds something
    ASSERT_TRUE(scale.StartTextCommands());
    ASSERT_TRUE(scale.StartBlockLink());
    MakePage();
    page->SetScalePorts(scale.TextCommandPort(), scale.BlockLinkPort());
    page->InitDialog();
    ASSERT_TRUE(ScanEnds());
    prompt.Answer(TZ_IDYES);
    page->SetSelectedAddress("127.0.0.47");
    page->findChild<QCheckBox*>("IDC_1315")->setChecked(true);
  }
  bool UnicastCleared() const { return !page->findChild<QCheckBox*>("IDC_1315")->isChecked(); }

  FakeScale scale{QHostAddress(QStringLiteral("127.0.0.47"))};
};

TEST_F(ScaleCommands, TestConnectionShowsTheVersionRecord)
{
  page->OnTestConnection();
  const auto calls = prompt.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text.rfind(Lang(3, "connectedTo", 5537) + " 127.0.0.47\n\n", 0), 0u) << calls[0].text;
  // The scale's readable version, then its protocol.
  EXPECT_NE(calls[0].text.find("\n\nVeldra Q v3.50 build 7 - P0350"), std::string::npos) << calls[0].text;
  EXPECT_EQ(calls[0].flags & TZ_MB_ICONMASK, TZ_MB_ICONINFORMATION);
  EXPECT_TRUE(UnicastCleared());
  EXPECT_FALSE(page->GetUnicastScan());
}

TEST_F(ScaleCommands, TestConnectionToNoScaleSaysSo)
{
  scale.Stop();
  page->OnTestConnection();
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, Lang(3, "cantConnectNet", 5538));
  EXPECT_TRUE(UnicastCleared());
}

TEST_F(ScaleCommands, RestartAsksFirstAndNoSendsNothing)
{
  prompt.Answer(TZ_IDNO);
  page->OnRestartScale();
  const auto calls = prompt.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "127.0.0.47 " + Lang(3, "connWillBeLost", 5622));
  EXPECT_EQ(calls[0].flags & TZ_MB_TYPEMASK, TZ_MB_YESNO);
  EXPECT_EQ(calls[0].flags & TZ_MB_DEFMASK, TZ_MB_DEFBUTTON2);
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
  EXPECT_EQ(scale.TextConnectionCount(), 0);
  EXPECT_EQ(scale.Firmware().Restarts(), 0);
  EXPECT_TRUE(UnicastCleared());
}

TEST_F(ScaleCommands, RestartOnYesConnectsAndSendsTheCommand)
{
  page->OnRestartScale();
  ASSERT_TRUE(ProcessEventsUntil([&] { return scale.Firmware().Restarts() == 1; }));
  EXPECT_EQ(scale.ReceivedCommands(), (QList<QByteArray>{QByteArray(":CONNECT:\0", 10),
                                                         QByteArray(":REBOOTWARM:\0", 13)}));
  EXPECT_TRUE(scale.BlockCommands().isEmpty());  // the command port took it
  EXPECT_EQ(prompt.Calls().size(), 1u);
}

TEST_F(ScaleCommands, RestartFallsBackToTheVersionPortWhenTheCommandPortFails)
{
  scale.SetTextReply(":CONNECT:", {});  // no handshake reply
  page->OnRestartScale();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !scale.BlockCommands().isEmpty(); }));
  EXPECT_EQ(scale.BlockCommands().front(), QByteArray(":REBOOTWARM:\0", 13));
  EXPECT_EQ(scale.Firmware().Restarts(), 0);
  EXPECT_EQ(prompt.Calls().size(), 1u);  // only the question

  scale.Stop();
  page->OnRestartScale();
  ASSERT_EQ(prompt.Calls().size(), 3u);
  EXPECT_EQ(prompt.Calls()[2].text, Lang(3, "cantConnectNet", 5538));
}

TEST_F(NetworkPage, LeavingWithoutAScaleTellsTheConnectionPane)
{
  std::vector<std::string> pane;
  CScaleNetwork::SetConnectionPaneSink([&](const std::string& text) { pane.push_back(text); });
  CScaleNetwork& network = MakePage();
  network.InitDialog();
  ASSERT_TRUE(ScanEnds());
  network.SetSelectedAddress("0.0.0.0");
  EXPECT_TRUE(network.OnKillActive());
  EXPECT_EQ(pane, std::vector<std::string>{Lang(4, "noConnection", 6035)});
  EXPECT_EQ(network.GetSelectedAddress(), "0.0.0.0");
  EXPECT_EQ(GetProfileString("Recent IPs", "IP1"), "");

  network.SetSelectedAddress("10.20.30.40");
  EXPECT_TRUE(network.OnKillActive());
  EXPECT_EQ(pane.size(), 1u);
  EXPECT_EQ(GetProfileString("Recent IPs", "IP1"), "10.20.30.40");
  CScaleNetwork::SetConnectionPaneSink(nullptr);
}

TEST_F(NetworkPage, ModemPageWithoutARouteGivesNoAddress)
{
  fleet.Add("127.0.0.48");  // the relay
  WriteProfileString("Settings", "Proxy Scan Address", "127.0.0.48");
  CScaleNetwork& network = MakePage(CScaleNetwork::kMediumModem);
  EXPECT_EQ(network.GetCaption().toStdString(), Lang(6, "modem", 6087));
  network.InitDialog();
  EXPECT_EQ(network.GetScanLine().toStdString(), Lang(6, "udpProxy", 6559) + " 127.0.0.48");
  ASSERT_TRUE(ScanEnds());
  network.SetSelectedAddress("10.20.30.40");
  EXPECT_TRUE(network.OnKillActive());
  EXPECT_EQ(network.GetSelectedAddress(), "0.0.0.0");
  network.OnTestConnection();  // stopped by the route: no connection tried
  std::vector<std::string> texts = PromptTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], Lang(3, "routeExeMissing", 5620));
  EXPECT_EQ(texts[1], Lang(3, "routeExeMissing", 5620));
}

TEST_F(NetworkPage, OnTheSheetLeavingHandsTheAddressToTheSheet)
{
  fleet.Add("127.0.0.50", Reply(300));
  CScaleNetwork::SetDiscoveryPreparer([this](CUDPServiceSocket& discovery) {
    discovery.SetAllowLoopbackScales(true);
    discovery.SetServicePort(fleet.DiscoveryPort());
    discovery.SetRouting(fleet.Routing());
  });
  WriteProfileInt("Communications", "Media", CCommsSetupPropSheet::kMediaEthernet);
  CCommsSetupPropSheet sheet(QStringLiteral("Communications"));
  sheet.AddPages();
  sheet.show();
  auto* network = dynamic_cast<CScaleNetwork*>(sheet.GetNetworkPage());
  ASSERT_NE(network, nullptr);
  ASSERT_EQ(sheet.GetActivePage(), network);
  network->GetIPControl()->EnableValidate(FALSE);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !network->IsScanning(); }, 15000));
  EXPECT_EQ(network->GetTree()->CountScales(), 1);

  network->SetSelectedAddress("10.20.30.41");
  ASSERT_TRUE(sheet.SetActivePage(0));
  EXPECT_EQ(sheet.GetScaleIP(), "10.20.30.41");
  ASSERT_TRUE(sheet.SetActivePage(network));
  network->SetSelectedAddress("0.0.0.0");
  ASSERT_TRUE(sheet.SetActivePage(0));
  EXPECT_EQ(sheet.GetScaleIP(), "0.0.0.0");
  CScaleNetwork::SetDiscoveryPreparer(nullptr);
  sheet.OnCancel();
}

TEST(ConnectionTestText, RecordTextsAreReadWithinTheRecord)
{
  SCALETZ418INFO info;
  std::memset(&info, 'A', sizeof info);  // no NUL anywhere
  std::memset(info.szProtocol, 'P', sizeof info.szProtocol);
  const std::string prefix = GetLangString(3, "connectedTo", 5537) + " 10.0.0.1\n\n";
  EXPECT_EQ(CScaleNetwork::ConnectionTestText("10.0.0.1", info),
            prefix + std::string(30, 'A') + " - " + std::string(16, 'P'));

  std::memset(&info, 0, sizeof info);
  std::strcpy(info.szProtocol, "P7600");
  EXPECT_EQ(CScaleNetwork::ConnectionTestText("10.0.0.1", info), prefix + "P7600");
  reinterpret_cast<char*>(&info)[34] = 'X';
  EXPECT_EQ(CScaleNetwork::ConnectionTestText("10.0.0.1", info), prefix + "X - P7600");
}

} // namespace
