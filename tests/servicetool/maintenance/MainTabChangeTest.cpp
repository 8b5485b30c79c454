/*
 * Switches the main window's tabs against the simulated scale and checks which hooks run and which
 * enquiries go out, and in what order. SetUp gives the scale its standard answers, and a test that
 * wants silence replaces them before connecting. StartRecording then opens the window with hooks
 * that append to `steps`, each entry carrying the number of configuration enquiries received so
 * far. That number places a hook before or after the traffic, and it starts again from zero when
 * the received commands are cleared.
 */
#include "servicetool/maintenance/ConfigTab.h"
#include "servicetool/maintenance/MainTabChange.h"
#include "servicetool/network/Modem.h"
#include "tests/servicetool/ServiceWindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

class MainTabChangeTest : public ServiceWindowFixture
{
protected:
  void SetUp() override
  {
    ServiceWindowFixture::SetUp();
    const QByteArray zeros = "0000000000000000:";
    scale.SetTextReply(":VLDCONFIGGET:", ":VLD_CONFIG:0001:" + zeros + zeros + zeros + zeros);
    scale.SetTextReply(":ENQBOOT:", "Boot loader 2.1\r\nFirmware Number 123-456\r\n");
  }

  // Each hook of the tab change notes its name and how many configuration
  // enquiries the scale had received by then.
  void StartRecording()
  {
    StartupHooks hooks;
    // The inner lambda keeps just the pointer to the name, which is fine for the string literals
    // passed below. The count is taken when the hook runs, giving entries such as "enter after 1".
    auto note = [this](const char* name) {
      return [this, name] {
        steps << QStringLiteral("%1 after %2").arg(QLatin1String(name)).arg(configEnquiries());
      };
    };
    hooks.clearBitmapTransfers = note("clear");
    hooks.enterRemoteMode = note("enter");
    hooks.leaveRemoteMode = note("leave");
    hooks.applyKeyboardMode = note("keyboard");
    hooks.fillAdChannelList = note("channels");
    Start({}, std::move(hooks), [](frmMain& w) { ConfigTab::install(w); });
    MainTabChange::Timing timing;
    // Without these pauses the steps can be checked as soon as the tab change returns.
    timing.afterLeaving = 0;
    timing.beforeFetch = 0;
    ConfigTab::of(*window)->tabChange().setTiming(timing);
  }

  // Counts exact matches, so the closing NUL is part of the command.
  int configEnquiries() const { return int(scale.ReceivedCommands().count(":VLDCONFIGGET:\0"_bytes)); }
  // QTabWidget signals a change only if the index differs. To enter the same tab again, a test has
  // to visit another one in between.
  void showTab(int index) { window->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(index); }

  QStringList steps;
};

TEST_F(MainTabChangeTest, TheRemoteTabAsksThenEntersRemoteMode)
{
  StartRecording();
  ASSERT_TRUE(Connect());
  scale.ClearReceivedCommands();
  showTab(frmMain::REMOTE_TAB);
  // Remote mode begins after the configuration enquiry, while the clearing comes before it.
  EXPECT_EQ(steps, (QStringList{"clear after 0", "enter after 1", "keyboard after 1"}));
  EXPECT_EQ(CommandsAfterConnect(), (QList<QByteArray>{":VLDCONFIGGET:\0"_bytes, ":ENQBOOT:\0"_bytes}));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_FALSE(link().awaitingBootEnquiry);
  EXPECT_EQ(window->focusWidget(), window->findChild<QLineEdit*>(QStringLiteral("txtKeyboardEntryBox")));

  steps.clear();
  showTab(frmMain::GENERAL_TAB);
  EXPECT_EQ(steps, (QStringList{"clear after 1", "leave after 1"}));
}

TEST_F(MainTabChangeTest, ASilentScaleOnTheRemoteTabIsReportedTwice)
{
  scale.SetTextReply(":VLDCONFIGGET:", QByteArray());
  scale.SetTextReply(":ENQBOOT:", QByteArray());
  StartRecording();
  ASSERT_TRUE(Connect());
  showTab(frmMain::REMOTE_TAB);
  // One message for each of the two unanswered enquiries, both with the same text.
  ASSERT_EQ(prompt.messages.size(), 2u);
  for (const sttest::RecordedMessage& m : prompt.messages) {
    EXPECT_EQ(m.text, language::text(QStringLiteral("MISC"), QStringLiteral("cannotGetConfig"), 316));
    EXPECT_EQ(m.title, language::text(QStringLiteral("MISC"), QStringLiteral("connectFail"), 317));
  }
  // The flag must drop even without an answer, or a later reply would be taken for this enquiry's.
  EXPECT_FALSE(link().awaitingBootEnquiry);
  EXPECT_TRUE(steps.contains(QStringLiteral("enter after 1")));
}

TEST_F(MainTabChangeTest, TheConfigurationIsFetchedOncePerConnection)
{
  StartRecording();
  showTab(frmMain::CONFIG_TAB);
  EXPECT_EQ(configEnquiries(), 0);
  EXPECT_TRUE(prompt.messages.empty());

  ASSERT_TRUE(Connect());
  // The configuration tab is already selected, so the test steps off it first.
  showTab(frmMain::CONFIG_TAB - 1);
  showTab(frmMain::CONFIG_TAB);
  EXPECT_EQ(configEnquiries(), 1);
  EXPECT_TRUE(link().configReceived);
  showTab(frmMain::GENERAL_TAB);
  showTab(frmMain::CONFIG_TAB);
  EXPECT_EQ(configEnquiries(), 1);

  window->cmdConnect_Click(); // disconnects
  ASSERT_FALSE(link().scaleConnected);
  ASSERT_TRUE(Connect());
  showTab(frmMain::GENERAL_TAB);
  showTab(frmMain::CONFIG_TAB);
  // The commands were not cleared in between, so 2 means one fetch for each connection.
  EXPECT_EQ(configEnquiries(), 2);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(MainTabChangeTest, ThePrinterTabListsChannelsOnlyWhenConnected)
{
  StartRecording();
  showTab(frmMain::PRINTER_TAB);
  EXPECT_EQ(steps, (QStringList{"clear after 0", "leave after 0"}));
  showTab(frmMain::GENERAL_TAB);
  ASSERT_TRUE(Connect());
  steps.clear();
  showTab(frmMain::PRINTER_TAB);
  EXPECT_EQ(steps, (QStringList{"clear after 0", "leave after 0", "channels after 0"}));
}

TEST_F(MainTabChangeTest, TheKeyboardStyleFollowsTheCpuType)
{
  StartRecording();
  ASSERT_TRUE(Connect());
  QWidget* lk = window->findChild<QWidget*>(QStringLiteral("fraLKStyleKeyboard"));
  QWidget* q = window->findChild<QWidget*>(QStringLiteral("fraQStyleKeyboard"));
  for (int type : {80, 8}) {
    link().scaleCpuType = type;
    showTab(frmMain::SCAN_TAB);
    // isHidden reports the widget's own state, whereas isVisible would also depend on the window
    // being shown. Type 80 shows the LK keyboard and 8 the other one, never both.
    EXPECT_EQ(lk->isHidden(), type != 80) << type;
    EXPECT_EQ(q->isHidden(), type == 80) << type;
    showTab(frmMain::GENERAL_TAB);
  }
}

TEST_F(MainTabChangeTest, InModemModeTheGeneralTabShowsTheLinkAddress)
{
  StartRecording();
  window->modemEnabled = true;
  window->currentScaleAddress = QStringLiteral("10.1.2.3");
  showTab(frmMain::SCAN_TAB);
  EXPECT_EQ(window->currentScaleAddress, QStringLiteral("10.1.2.3"));
  showTab(frmMain::GENERAL_TAB);
  // Returning to the General tab replaces the stored address, not just the label; the Scan tab
  // before it left the address alone.
  EXPECT_EQ(window->currentScaleAddress, modem::pppScaleAddress);
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblCurrIp"))->text(), modem::pppScaleAddress);

  // In LAN mode the address stays.
  window->modemEnabled = false;
  window->currentScaleAddress = QStringLiteral("10.1.2.3");
  showTab(frmMain::SCAN_TAB);
  showTab(frmMain::GENERAL_TAB);
  EXPECT_EQ(window->currentScaleAddress, QStringLiteral("10.1.2.3"));
}

} // namespace
