// LAN and modem mode, and the route over the PPP link: what reaches the route
// tool (its exact argument list, never through a shell) and what is refused.
// No test changes the machine's routes: the tool and the link are stand-ins.
#include "tests/servicetool/ServiceWindowFixture.h"

#include "servicetool/core/Tz418Utl.h"
#include "servicetool/core/MainWindowSink.h"
#include "servicetool/network/Modem.h"
#include "servicetool/network/RememberedAddresses.h"
#include "servicetool/network/ScanTabAddressHooks.h"
#include "servicetool/network/ScanTabHooks.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace ss = ServiceSettings;

namespace {

// Checks modem mode at three levels: the command QSeriesPPPRouteAdd hands to the route tool, the
// address check and messages of modem::addRouteIfModem, and the window's menu, start-up and scan
// tab hooks. The command test uses a PppRouteSystem that returns a chosen link and exit code and
// notes each call as a RouteRun. The fixture's Recorder takes the route adder's place and collects
// addresses in routed. StartWithModem installs the hooks before the window starts and attaches the
// modem code afterwards.
struct RouteRun
{
  QString program;
  QStringList arguments;
};

// The route system with a link and a tool that only record.
PppRouteSystem recordingSystem(const QString& link, int exitCode, QList<RouteRun>& runs)
{
  PppRouteSystem system;
  // An empty link name plays the case where no link is up.
  system.pointToPointLink = [link] { return link; };
  // The list is held by reference, so it has to outlive the returned system; the exit code is
  // copied.
  system.run = [exitCode, &runs](const QString& program, const QStringList& arguments) {
    runs.append({program, arguments});
    return exitCode;
  };
  return system;
}

TEST(PppRouteCommand, RunsTheRouteToolWithAnArgumentList)
{
  QList<RouteRun> runs;
  // Only the first word of the node text is the target, so "ASSET-1" does not appear in the
  // arguments. The address gets "/32", which limits the route to that single host, and "replace"
  // works whether or not a route to it exists already.
  EXPECT_EQ(QSeriesPPPRouteAdd(QStringLiteral("192.168.5.20 ASSET-1"), recordingSystem(QStringLiteral("ppp0"), 0, runs)), 0);
  ASSERT_EQ(runs.size(), 1);
  // Program and arguments are compared separately, with one list item per argument, so text from a
  // node could never be split into further arguments unnoticed.
  EXPECT_EQ(runs[0].program, QStringLiteral("ip"));
  EXPECT_EQ(runs[0].arguments, (QStringList{QStringLiteral("route"), QStringLiteral("replace"),
                                            QStringLiteral("192.168.5.20/32"), QStringLiteral("dev"),
                                            QStringLiteral("ppp0")}));

  // The result is a code of the function's own, not the tool's exit code: 2 and -2 both become 4,
  // while -1 becomes 3. Without a link the result is 2 and the tool is not run at all, though it
  // would have returned 0.
  struct Case
  {
    const char* link;
    int exitCode;
    int32_t result;
    int runs;
  };
  for (const Case c : {Case{"ppp0", 2, 4, 1}, Case{"ppp0", -1, 3, 1}, Case{"ppp0", -2, 4, 1}, Case{"", 0, 2, 0}}) {
    // The list is shared by all cases; without clearing it the count would include earlier runs.
    runs.clear();
    EXPECT_EQ(QSeriesPPPRouteAdd(QStringLiteral("10.1.2.3"), recordingSystem(QString::fromLatin1(c.link), c.exitCode, runs)),
              c.result)
        << c.link << " " << c.exitCode;
    EXPECT_EQ(runs.size(), c.runs);
  }
}

class ModemRouteTest : public ServiceWindowFixture
{
protected:
  // The route adder as the modem sees it, recording the addresses it gets.
  modem::RouteAdd Recorder(int32_t result = 0)
  {
    // The lambda writes to this fixture's routed, so it may only be used while the fixture lives.
    // The result it returns is fixed when Recorder is called.
    return [this, result](const QString& address) {
      routed << address;
      return result;
    };
  }

  void StartWithModem(QStringList arguments = {})
  {
    // The hooks have to be in place when Start runs, and attach needs the window that Start makes,
    // so these steps cannot change places.
    StartupHooks hooks;
    modem::installHooks(hooks);
    Start(arguments, hooks);
    modem::attach(*window);
  }

  // Item 0 is the LAN entry and item 1 the modem entry. A name that is not found gives a null
  // pointer, which the tests would use unchecked.
  QAction* Item(int i) { return window->findChild<QAction*>(QStringLiteral("mnuInterface_%1").arg(i)); }
  QPushButton* SoftwareButton() { return child<QPushButton>(window.get(), "cmdManageSoftware"); }

  QStringList routed;
};

TEST_F(ModemRouteTest, OnlyACheckedAddressReachesTheRouteTool)
{
  // No window is started here, so the test prepares the language itself before it compares message
  // texts.
  setProgramFolder(QCoreApplication::applicationDirPath());
  language::readLanguageFileName();
  struct Case
  {
    const char* nodeText;
    const char* routedAddress; // nullptr: refused before the tool
  };
  const Case cases[] = {
    {"192.168.5.20 ASSET-0042", "192.168.5.20"},
    {"010.001.002.003", "10.1.2.3"},
    {"PORT 24672", nullptr},                  // a port node's heading
    {"192.168.5.20;reboot ASSET", nullptr},   // peer text glued to the address
    {"$(reboot) 192.168.5.20", nullptr},
    {" 192.168.5.20", nullptr},               // nothing before the first blank
    {"", nullptr},
    {"127.0.0.1 A", nullptr},
    {"192.168.5.0 A", nullptr},
    {"1.2.3.4.5", nullptr},
  };
  for (const Case& c : cases) {
    // Both lists carry over from case to case, and the checks below expect the traces of one call
    // only.
    routed.clear();
    prompt.messages.clear();
    const int32_t result = modem::addRouteIfModem(true, QString::fromLatin1(c.nodeText), Recorder());
    if (c.routedAddress) {
      EXPECT_EQ(result, 0) << c.nodeText;
      EXPECT_EQ(routed, QStringList{QString::fromLatin1(c.routedAddress)}) << c.nodeText;
      EXPECT_TRUE(prompt.messages.empty()) << c.nodeText;
    } else {
      // This 1 comes from addRouteIfModem itself: the recorder would have returned 0 and was not
      // called.
      EXPECT_EQ(result, 1) << c.nodeText;
      EXPECT_TRUE(routed.isEmpty()) << c.nodeText;
      ASSERT_EQ(prompt.messages.size(), 1u) << c.nodeText;
      EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
      EXPECT_EQ(prompt.messages[0].text, QStringLiteral("The route to the scale could not be added.\r\n"
                                                        "The entry does not name a scale address."));
    }
  }
}

TEST_F(ModemRouteTest, FailedRouteSaysWhyAndLanModeDoesNothing)
{
  setProgramFolder(QCoreApplication::applicationDirPath());
  language::readLanguageFileName();
  struct Case
  {
    int32_t result;
    const char* reason;
  };
  // The adder's result is handed back unchanged and also picks the last sentence of the message.
  for (const Case c : {Case{2, "No modem or PPP link is up on this PC."}, Case{3, "The route tool could not be started."},
                       Case{4, "The system refused the route."}}) {
    prompt.messages.clear();
    EXPECT_EQ(modem::addRouteIfModem(true, QStringLiteral("192.168.5.20 A"), Recorder(c.result)), c.result);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.messages[0].title.isEmpty()); // the program's own title
    EXPECT_TRUE(prompt.messages[0].text.endsWith(QString::fromLatin1(c.reason))) << c.result;
  }

  routed.clear();
  prompt.messages.clear();
  // In LAN mode the text is not even checked: a port heading, refused in modem mode, returns 0
  // here without a message.
  EXPECT_EQ(modem::addRouteIfModem(false, QStringLiteral("PORT 24672"), Recorder()), 0);
  EXPECT_EQ(modem::addRouteIfModem(false, QStringLiteral("192.168.5.20 A"), Recorder()), 0);
  EXPECT_TRUE(routed.isEmpty());
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ModemRouteTest, MenuSwitchesModeAddressAndSetting)
{
  // Saved before the start because this is the address that the way back to LAN must bring up.
  ss::saveSetting(ss::IpStores, ss::currIpString, QStringLiteral("192.168.1.77"));
  StartWithModem();
  EXPECT_FALSE(window->modemEnabled);
  EXPECT_TRUE(Item(0)->isChecked());
  EXPECT_FALSE(Item(1)->isChecked());

  Item(1)->trigger();
  EXPECT_TRUE(window->modemEnabled);
  EXPECT_TRUE(Item(1)->isChecked());
  EXPECT_EQ(window->currentScaleAddress, modem::pppScaleAddress);
  EXPECT_EQ(child<QLabel>(window.get(), "lblCurrIp")->text(), modem::pppScaleAddress);
  // The mode is stored as the text "True" or "False"; the start-up test below saves the same text
  // to begin in modem mode.
  EXPECT_EQ(ss::getSetting(ss::optionSetting, ss::modemEnabled), QStringLiteral("True"));
  EXPECT_FALSE(SoftwareButton()->isEnabled());

  // Back to LAN: the stored address, not the one used before.
  window->currentScaleAddress = QStringLiteral("10.9.9.9");
  Item(0)->trigger();
  EXPECT_FALSE(window->modemEnabled);
  // The modem address used in between has not replaced the stored one.
  EXPECT_EQ(window->currentScaleAddress, QStringLiteral("192.168.1.77"));
  EXPECT_EQ(ss::getSetting(ss::optionSetting, ss::modemEnabled), QStringLiteral("False"));
  EXPECT_TRUE(SoftwareButton()->isEnabled());
}

TEST_F(ModemRouteTest, ConnectionShowsTheButtonPicturesOfTheMode)
{
  StartWithModem();
  MainWindowSink sink(*window);
  auto* button = child<QPushButton>(window.get(), "cmdConnect");
  // QIcon has no comparison of its own, so the icons are drawn at one size and compared as images.
  const auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
  for (const bool modemMode : {false, true}) {
    Item(modemMode ? 1 : 0)->trigger();
    for (const bool connected : {true, false}) {
      sink.ShowConnectButton(connected);
      const QIcon expected = connected ? modem::connectedPicture(modemMode) : modem::disconnectedPicture(modemMode);
      EXPECT_EQ(image(button->icon()), image(expected)) << "modem " << modemMode << ", connected " << connected;
    }
  }
  // Without this the loop would also pass if both modes shared one connected picture.
  EXPECT_NE(image(modem::connectedPicture(true)), image(modem::connectedPicture(false)));
}

TEST_F(ModemRouteTest, StartupInModemModeKeepsSoftwareButtonOnlyWithItsSwitch)
{
  // The setting must be there before the window starts, since the mode is taken from it at
  // start-up.
  ss::saveSetting(ss::optionSetting, ss::modemEnabled, QStringLiteral("True"));
  for (const bool withSwitch : {false, true}) {
    StartWithModem(withSwitch ? QStringList{QStringLiteral("-modembut")} : QStringList{});
    EXPECT_TRUE(window->modemEnabled);
    EXPECT_TRUE(Item(1)->isChecked());
    EXPECT_EQ(window->currentScaleAddress, modem::pppScaleAddress);
    // The switch affects this button only; modem mode, menu tick and address are the same in both
    // passes.
    EXPECT_EQ(SoftwareButton()->isEnabled(), withSwitch);
    // The old window goes before the next pass, so the second start builds its state from the
    // setting again.
    window.reset();
  }
}

TEST_F(ModemRouteTest, ScanTabReachesTheAddressFeatures)
{
  StartWithModem();
  ScanTabHooks hooks;
  scanhooks::fillAddressHooks(hooks, *window);
  // Remembered addresses belong to the module and not to the window, so they are cleared here and
  // again at the end to keep tests apart.
  Module3::forgetRememberedAddresses();
  hooks.rememberAddress(QStringLiteral("10.0.0.5"));
  // A repeated address is kept once.
  hooks.rememberAddress(QStringLiteral("10.0.0.5"));
  EXPECT_EQ(Module3::rememberedAddresses(), QStringList{QStringLiteral("10.0.0.5")});
  EXPECT_EQ(hooks.pppScaleAddress(), modem::pppScaleAddress);
  // LAN mode: a node click adds no route and says nothing.
  hooks.addRouteIfModem(QStringLiteral("PORT 24672"));
  EXPECT_TRUE(prompt.messages.empty());
  // In modem mode a port node's heading is no address: refused before the route tool.
  Item(1)->trigger();
  // The same heading that passed silently in LAN mode: the hook follows the window's mode at the
  // time of the call, not at the time it was filled in.
  hooks.addRouteIfModem(QStringLiteral("PORT 24672"));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(prompt.messages[0].text.startsWith(QStringLiteral("The route to the scale could not be added.")));
  hooks.openDetailsForm(nullptr); // a click on nothing opens nothing
  Module3::forgetRememberedAddresses();
}

} // namespace
