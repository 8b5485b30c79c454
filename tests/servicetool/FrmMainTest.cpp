/*
 * Drives the main window through startup, use and closing without its real surroundings. A frmMain
 * gets a CommandLine and a set of StartupHooks, and Form_Load then reads the language file and
 * stored settings and calls the hooks in a fixed order, which the fixture records in calls.
 * Settings must be saved before Form_Load to take effect. Widgets are looked up by object name,
 * and message boxes are read from prompt instead of being shown. MainWindow uses the files beside
 * the program, MainWindowPrivateFolder a folder that each test fills itself.
 */
#include "ServiceToolTestSupport.h"

#include "servicetool/core/FixedAddresses.h"
#include "servicetool/core/FormSetup.h"
#include "servicetool/core/HelpWindow.h"
#include "servicetool/core/IpUtil.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/StartupSettings.h"
#include "servicetool/core/frmAbout.h"
#include "servicetool/core/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

using namespace sttest;
namespace ss = ServiceSettings;

namespace {

QStringList args(std::initializer_list<const char*> list)
{
  QStringList out;
  for (const char* a : list)
    out << QString::fromLatin1(a);
  return out;
}

} // namespace

class MainWindow : public ServiceToolTest
{
protected:
  // The base setup runs first, so the folder chosen here is the one that stays in force.
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    // The files the build puts beside the programs.
    setProgramFolder(QCoreApplication::applicationDirPath());
  }

  // Hooks that record their calls; the password is accepted unless told.
  StartupHooks recordingHooks()
  {
    StartupHooks h;
    // Builds a hook that only adds its name to calls. The name is kept as a plain pointer, which
    // is fine for string literals because they live as long as the program.
    auto record = [this](const char* name) { return [this, name] { calls << QString::fromLatin1(name); }; };
    h.loadDeptArray = record("loadDeptArray");
    h.loadConfigTemplate = [this](const QString& path) {
      calls << QStringLiteral("loadConfigTemplate");
      templateRead = path;
    };
    h.resetCpuType = record("resetCpuType");
    h.askPassword = [this](QWidget*) {
      calls << QStringLiteral("askPassword");
      return passwordAnswer;
    };
    h.setTftpServerDefaults = record("setTftpServerDefaults");
    h.loadKeyLayout = record("loadKeyLayout");
    h.initRemoteDisplay = record("initRemoteDisplay");
    h.touchLoopbackConnection = record("touchLoopbackConnection");
    h.listPcInterfaces = record("listPcInterfaces");
    h.resetRemoteBitmaps = record("resetRemoteBitmaps");
    h.fillTouchTable = record("fillTouchTable");
    h.fillBitReverseTable = record("fillBitReverseTable");
    h.freeRemoteBitmaps = record("freeRemoteBitmaps");
    h.closeTftpServerWindow = record("closeTftpServerWindow");
    h.removeDisplayFonts = record("removeDisplayFonts");
    h.showTftpServerProperties = record("showTftpServerProperties");
    // Keeps the texts but adds no name to calls, so this hook does not appear in the order lists
    // that tests compare.
    h.relabelAddressDialogs = [this](const AddressDialogTexts& t) { addressTexts = t; };
    return h;
  }

  // Searches the whole widget tree below the window. The ASSERT macros need a function returning
  // void, so a missing widget is reported by name with EXPECT and the null pointer is still
  // returned.
  template <typename T>
  static T* child(QObject& window, const char* name)
  {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Hook names in the order they ran. It grows over all windows of one test, so a test that looks
  // at a single phase or window clears it first.
  QStringList calls;
  QString templateRead;
  bool passwordAnswer = true;
  AddressDialogTexts addressTexts;
};

TEST_F(MainWindow, OpensWithFiveTabsCaptionedFromTheLanguageFile)
{
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());
  EXPECT_EQ(window.state(), frmMain::State::Running);
  EXPECT_TRUE(window.isVisible());

  auto* tabs = child<QTabWidget>(window, "SSTab1");
  ASSERT_EQ(tabs->count(), 5);
  EXPECT_EQ(tabs->currentIndex(), frmMain::GENERAL_TAB);
  const char* captions[] = {"General", "Scan Network", "Configuration", "Printer", "Remote"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(tabs->tabText(i), QString::fromLatin1(captions[i])) << i;

  EXPECT_EQ(window.windowTitle(), QStringLiteral("Veldra Service Tool"));
  EXPECT_EQ(language::productTitle(), window.windowTitle());
  // One language text serves the tab, the group box and the button, so they are compared with each
  // other and not with three copies of the words.
  EXPECT_EQ(child<QGroupBox>(window, "frmScanNet")->title(), tabs->tabText(1));
  EXPECT_EQ(child<QPushButton>(window, "cmdBroadcast")->text(), tabs->tabText(1));
  EXPECT_EQ(child<QPushButton>(window, "cmdConnect")->text(), QStringLiteral("Connect"));
  EXPECT_EQ(child<QPushButton>(window, "cmdConnect")->toolTip(),
            QStringLiteral("Connect to or disconnect from the scale"));
  EXPECT_EQ(child<QPushButton>(window, "btnAudit")->text(), QStringLiteral("Audit"));
  EXPECT_EQ(child<QPushButton>(window, "btnKeyboard_127")->text(), QStringLiteral("Service"));
  EXPECT_EQ(child<QMenu>(window, "exit")->title(), child<QAction>(window, "mnuExit")->text());
  EXPECT_EQ(child<QAction>(window, "mnuHelp_4")->text(), QStringLiteral("About..."));
  EXPECT_EQ(child<QLabel>(window, "lblBank4")->text(), QStringLiteral("Bank 4"));
  EXPECT_EQ(child<QTabWidget>(window, "SSTab2")->tabText(0), QStringLiteral("Bank 1"));
  EXPECT_EQ(addressTexts.frmEnterIP, QStringLiteral("Scale IP Address"));
  EXPECT_EQ(addressTexts.cancelPrompt, QStringLiteral("Cancel"));
}

TEST_F(MainWindow, ScreenshotShowsTheCaptions)
{
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());
  window.appendMainWindow(QStringLiteral("Message from Scale - Connected OK.\r\n"));
  // Lets pending layout and paint events run, so the picture includes the message just added.
  QApplication::processEvents();
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/servicetool-main-window.png");
  ASSERT_TRUE(window.grab().save(path));
  const QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 400);
  EXPECT_GT(image.height(), 300);
  // Some pixels differ from the first: there is something drawn.
  const QRgb first = image.pixel(0, 0);
  // Every fourth pixel in both directions is compared. The smallest size accepted above, 401 by
  // 301, gives 101 * 76 = 7676 samples, so more than 100 differing ones rule out an empty window
  // but ask little of the looks.
  int different = 0;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4)
      different += image.pixel(x, y) != first;
  EXPECT_GT(different, 100);

  // The other tabs, for a reviewer's eye.
  auto* tabs = child<QTabWidget>(window, "SSTab1");
  // Starts at 1 because the picture above already shows tab 0.
  for (int i = 1; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/servicetool-main-window-tab%1.png").arg(i)));
  }
}

class MainWindowPrivateFolder : public MainWindow
{
protected:
  void SetUp() override
  {
    MainWindow::SetUp();
    // Must follow MainWindow::SetUp, whose setProgramFolder call would otherwise put the program's
    // own folder back.
    usePrivateProgramFolder();
  }
};

TEST_F(MainWindowPrivateFolder, ControlFilePicksTheLanguageFileAndMissingKeysShowPlaceholders)
{
  // The control file names the language file, so captions are found in two steps: init.ctl leads
  // to other.ctl, which defines just two keys.
  writeFile(inFolder(QStringLiteral("init.ctl")), "[LANGUAGE]\r\nLanguageFile=other.ctl\r\n");
  writeFile(inFolder(QStringLiteral("other.ctl")), "[GENERAL_TAB]\r\ngeneralTab=Yleinen\r\nconnect=\r\n");
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());
  auto* tabs = child<QTabWidget>(window, "SSTab1");
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Yleinen"));
  EXPECT_EQ(child<QPushButton>(window, "cmdConnect")->text(), QString()) << "an empty text is no missing text";
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("??? 50"));
  EXPECT_EQ(child<QGroupBox>(window, "frmScanNet")->title(), QStringLiteral("??? 50"));
  EXPECT_EQ(child<QPushButton>(window, "cmdBroadcast")->text(), QStringLiteral("??? 50"));
  EXPECT_EQ(child<QGroupBox>(window, "frmScanPref")->title(), QStringLiteral("??? 52"));
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(child<QLabel>(window, qPrintable(QStringLiteral("lblBank%1").arg(n)))->text(),
              QStringLiteral("??? 101 %1").arg(n));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("??? 300"));
  EXPECT_EQ(language::applicationTitle(), QStringLiteral("??? 300"));
  EXPECT_EQ(child<QPushButton>(window, "btnAudit")->toolTip(), QStringLiteral("??? 721"));
}

TEST_F(MainWindowPrivateFolder, FirstRunUsesTheDefaults)
{
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());

  // Nothing is stored yet, so the address comes from the built-in default, and the check further
  // down shows that load does not save it.
  EXPECT_EQ(window.currentScaleAddress, FixedAddresses::defaultScaleAddress);
  EXPECT_EQ(child<QLabel>(window, "lblCurrIp")->text(), FixedAddresses::defaultScaleAddress);
  EXPECT_EQ(child<QLabel>(window, "lblNewIp")->text(), FixedAddresses::defaultNewScaleAddress);
  EXPECT_EQ(iputil::newMacText(), FixedAddresses::ouiPrefix + QStringLiteral("12:34:56:"));
  // The default template path is built on the program folder, here the private one.
  EXPECT_EQ(templateRead, inFolder(QStringLiteral("Documents/config3.cfg")));
  EXPECT_FALSE(window.modemEnabled);
  EXPECT_TRUE(child<QAction>(window, "mnuInterface_0")->isChecked());
  EXPECT_FALSE(child<QAction>(window, "mnuInterface_1")->isChecked());
  EXPECT_FALSE(child<QAction>(window, "mnuLabels")->isChecked());
  EXPECT_FALSE(child<QAction>(window, "mnuReceipts")->isChecked());
  EXPECT_TRUE(child<QAction>(window, "mnuQ2Style")->isChecked());
  EXPECT_FALSE(child<QAction>(window, "mnuQStyle")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(window, "optUnitsC")->isChecked());
  EXPECT_EQ(child<QStackedWidget>(window, "scanView")->currentWidget()->objectName(), QStringLiteral("TreeView1"));
  EXPECT_FALSE(child<QTimer>(window, "Timer2")->isActive());
  EXPECT_FALSE(child<QPushButton>(window, "cmdPortUpdate")->isEnabled());
  EXPECT_FALSE(child<QPushButton>(window, "btnAudit")->isEnabled()) << "no production switch";
  EXPECT_TRUE(child<QPushButton>(window, "cmdManageSoftware")->isEnabled());
  EXPECT_EQ(window.scalePortNumber, 24672);
  EXPECT_EQ(window.hostPortNumber, 3001);

  // The two option clicks store their choice again; nothing else is written.
  EXPECT_EQ(ss::getSetting(ss::optionSetting, ss::viewPref, QString()), QStringLiteral("True"));
  EXPECT_EQ(ss::getSetting(ss::optionSetting, ss::temperatureUnitsC, QString()), QStringLiteral("True"));
  EXPECT_FALSE(ss::hasSetting(ss::optionSetting, ss::modemEnabled));
  EXPECT_FALSE(ss::hasSetting(ss::IpStores, ss::currIpString));

  // The full startup order. The password comes after the first three steps and before the server,
  // display and network steps, so a refusal leaves those undone. The closing hooks must be absent.
  const QStringList expected = {"loadDeptArray",  "loadConfigTemplate",     "resetCpuType",
                                "askPassword",    "setTftpServerDefaults",  "loadKeyLayout",
                                "initRemoteDisplay", "touchLoopbackConnection", "listPcInterfaces",
                                "resetRemoteBitmaps", "fillTouchTable",     "fillBitReverseTable"};
  EXPECT_EQ(calls, expected);
}

TEST_F(MainWindowPrivateFolder, StoredChoicesApply)
{
  // Each value is the opposite of the first-run default, so a setting that load ignored would show
  // up as the default. Both "0" and the words "True" and "False" are understood.
  ss::saveSetting(ss::optionSetting, ss::viewPref, QStringLiteral("False"));
  ss::saveSetting(ss::optionSetting, ss::temperatureUnitsC, QStringLiteral("False"));
  ss::saveSetting(ss::optionSetting, ss::displayBmpsEnabled, QStringLiteral("0"));
  ss::saveSetting(ss::optionSetting, ss::labelsEnabled, QStringLiteral("True"));
  ss::saveSetting(ss::optionSetting, ss::modemEnabled, QStringLiteral("True"));
  ss::saveSetting(ss::fileSetting, ss::configString, QStringLiteral("/templates/q.cfg"));
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());

  EXPECT_EQ(child<QStackedWidget>(window, "scanView")->currentWidget()->objectName(), QStringLiteral("txtUdpMess"));
  EXPECT_TRUE(child<QRadioButton>(window, "OptTreeMess_1")->isChecked());
  EXPECT_EQ(ss::getSetting(ss::optionSetting, ss::viewPref, QString()), QStringLiteral("False"));
  EXPECT_TRUE(child<QRadioButton>(window, "optUnitsF")->isChecked());
  EXPECT_EQ(ss::getSetting(ss::optionSetting, ss::temperatureUnitsC, QString()), QStringLiteral("False"));
  EXPECT_TRUE(child<QAction>(window, "mnuQStyle")->isChecked());
  EXPECT_TRUE(child<QAction>(window, "mnuLabels")->isChecked());
  EXPECT_TRUE(child<QAction>(window, "mnuInterface_1")->isChecked());
  EXPECT_FALSE(child<QPushButton>(window, "cmdManageSoftware")->isEnabled()) << "modem mode";
  EXPECT_EQ(templateRead, QStringLiteral("/templates/q.cfg"));

  // The modem setting is still stored as True, so the switch alone is what makes the button usable
  // again.
  frmMain withSwitch(CommandLine(args({"-modembut"})), recordingHooks());
  ASSERT_TRUE(withSwitch.Form_Load());
  EXPECT_TRUE(child<QPushButton>(withSwitch, "cmdManageSoftware")->isEnabled());
}

TEST_F(MainWindowPrivateFolder, EmptyStoredAddressStaysEmpty)
{
  // A stored empty text differs from no entry: the default address is not put in its place, and
  // the octets become 0.0.0.0.
  ss::saveSetting(ss::IpStores, ss::currIpString, QString());
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());
  EXPECT_EQ(window.currentScaleAddress, QString());
  EXPECT_EQ(child<QLabel>(window, "lblCurrIp")->text(), QString());
  EXPECT_EQ(iputil::currentAddressOctets(), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(MainWindowPrivateFolder, PasswordIsAskedUnlessTheSwitchIsGiven)
{
  // The switch must match as a whole word and in lower case, at any position: "-X", "-xyz" and a
  // file name containing "-x" still lead to the question. An automatic run with --exit-after-start
  // skips it as well.
  const struct
  {
    std::initializer_list<const char*> arguments;
    bool asked;
  } cases[] = {{{}, true},
               {{"-x"}, false},
               {{"-zwdrtttau", "-x"}, false},
               {{"--exit-after-start"}, false},
               {{"-X"}, true},
               {{"-xyz"}, true},
               {{"config-x.cfg"}, true}};
  for (const auto& c : cases) {
    // All cases share one list, so a name left from the first case would make the later ones look
    // as if they had asked.
    calls.clear();
    frmMain window(CommandLine(args(c.arguments)), recordingHooks());
    ASSERT_TRUE(window.Form_Load());
    EXPECT_EQ(calls.contains(QStringLiteral("askPassword")), c.asked)
        << args(c.arguments).join(u' ').toStdString();
  }
}

TEST_F(MainWindowPrivateFolder, RefusedPasswordClosesTheTool)
{
  passwordAnswer = false;
  frmMain window(CommandLine(), recordingHooks());
  // A refusal makes Form_Load return false and runs the closing steps at once, so the caller gets
  // a window that was never shown and must not be used further.
  EXPECT_FALSE(window.Form_Load());
  EXPECT_EQ(window.state(), frmMain::State::Closing);
  EXPECT_TRUE(window.appClosing);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(prompt.messages.empty()) << "no further message";
  EXPECT_TRUE(calls.contains(QStringLiteral("closeTftpServerWindow")));
  // This is the hook directly after askPassword in the startup order, so its absence shows that
  // load stopped there.
  EXPECT_FALSE(calls.contains(QStringLiteral("setTftpServerDefaults"))) << "nothing after the password runs";
}

TEST_F(MainWindowPrivateFolder, ProductionSwitchKeepsAuditUsable)
{
  frmMain window(CommandLine(args({"-zwdrtttau"})), recordingHooks());
  ASSERT_TRUE(window.Form_Load());
  // The counterpart of the first-run test, where the same button is disabled without the switch.
  EXPECT_TRUE(child<QPushButton>(window, "btnAudit")->isEnabled());
}

TEST_F(MainWindowPrivateFolder, FailedStepIsReportedAndCloses)
{
  // "maybe" cannot be read as true or false, which raises error 13, and load stops there instead
  // of falling back to a default.
  ss::saveSetting(ss::optionSetting, ss::receiptsEnabled, QStringLiteral("maybe"));
  frmMain window(CommandLine(), recordingHooks());
  EXPECT_FALSE(window.Form_Load());
  ASSERT_EQ(prompt.messages.size(), 1u);
  // The text is put together from the error number, its description and the source of the error:
  // 13, "Type mismatch" and "frmMain" here, 53, "File not found" and "remote" below.
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral("Error: 13: Type mismatch load frmMain"));
  EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::OkOnly);
  EXPECT_EQ(prompt.messages[0].title, QString()) << "the application's title";
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.state(), frmMain::State::Closing);

  prompt.messages.clear();
  // Made readable again, so the error thrown by the hook is the one reported for the second
  // window.
  ss::saveSetting(ss::optionSetting, ss::receiptsEnabled, QStringLiteral("False"));
  StartupHooks hooks = recordingHooks();
  // Replaces the recording hook, so an exception from any such step can be seen to reach the same
  // report as an error in load itself.
  hooks.loadKeyLayout = [] { throw StartupError(53, QStringLiteral("File not found"), QStringLiteral("remote")); };
  frmMain second(CommandLine(), hooks);
  EXPECT_FALSE(second.Form_Load());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral("Error: 53: File not found load remote"));
  // The list was not cleared between the two windows, so this holds for both: neither load got as
  // far as initRemoteDisplay.
  EXPECT_FALSE(calls.contains(QStringLiteral("initRemoteDisplay")));
}

TEST_F(MainWindowPrivateFolder, ViewChoiceIsStored)
{
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());
  // Load has already stored "True", so the click must overwrite it; clicking back then shows that
  // both buttons save.
  child<QRadioButton>(window, "OptTreeMess_1")->click();
  EXPECT_EQ(ss::getSetting(ss::optionSetting, ss::viewPref, QString()), QStringLiteral("False"));
  EXPECT_EQ(child<QStackedWidget>(window, "scanView")->currentWidget()->objectName(), QStringLiteral("txtUdpMess"));
  child<QRadioButton>(window, "OptTreeMess_0")->click();
  EXPECT_EQ(ss::getSetting(ss::optionSetting, ss::viewPref, QString()), QStringLiteral("True"));
}

TEST_F(MainWindow, MessageWindowAndItsLog)
{
  QString chosen;
  QStringList errors;
  StartupHooks hooks = recordingHooks();
  // Holds a reference to chosen, so each later assignment decides what the next click on the log
  // button gets. Both locals are declared before the window and so outlive it.
  hooks.chooseLogFile = [&chosen] { return chosen; };
  hooks.standardErrorHandler = [&errors](int number, const QString&) { errors << QString::number(number); };
  frmMain window(CommandLine(), hooks);
  ASSERT_TRUE(window.Form_Load());
  auto* logButton = child<QPushButton>(window, "btnLogToFile");
  auto* text = child<QPlainTextEdit>(window, "txtMainWindow");

  window.appendMainWindow(QStringLiteral("one\r\n"));
  // The text box keeps line ends as a single newline, so "\r\n" is read back as "\n".
  EXPECT_EQ(text->toPlainText(), QStringLiteral("one\n"));

  // An empty path counts as a cancelled choice: no log is started and no error is raised.
  logButton->click(); // cancelled
  EXPECT_FALSE(window.messages().logToDiskActive());
  EXPECT_EQ(logButton->text(), QStringLiteral("Log To Disk"));

  // The folders do not exist, so opening fails. Error 75 goes to the handler, and both the state
  // and the caption stay as they were, ready for another try.
  chosen = inFolder(QStringLiteral("no/folder/x.log"));
  logButton->click();
  EXPECT_EQ(errors, QStringList{QStringLiteral("75")});
  EXPECT_FALSE(window.messages().logToDiskActive());
  EXPECT_EQ(logButton->text(), QStringLiteral("Log To Disk"));

  chosen = inFolder(QStringLiteral("main.log"));
  logButton->click();
  EXPECT_TRUE(window.messages().logToDiskActive());
  EXPECT_EQ(logButton->text(), QStringLiteral("Stop Logging"));
  window.appendMainWindow(QStringLiteral("two"));
  window.appendMainWindow(QStringLiteral("three"));
  logButton->click();
  EXPECT_FALSE(window.messages().logToDiskActive());
  EXPECT_EQ(logButton->text(), QStringLiteral("Log To Disk"));
  // Holds just what was added between the two clicks: "one" came earlier and is absent, and no
  // line break is put between the texts.
  EXPECT_EQ(readFile(chosen), QByteArray("twothree"));

  child<QPushButton>(window, "cmdClearMain")->click();
  EXPECT_EQ(text->toPlainText(), QString());
}

TEST_F(MainWindow, HelpMenu)
{
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());

  // The number is the place in the menu: 1 opens help, 2 the server properties, 3 is the separator
  // and 4 the about box.
  window.mnuHelp_Click(4);
  frmAbout* about = window.aboutBox();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  // The box must not block the main window, which takes further menu clicks while it is open.
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(about->windowTitle(), QStringLiteral("About Veldra Service Tool"));
  EXPECT_EQ(child<QLabel>(*about, "lblVersion")->text(), QStringLiteral("Version 7.0.0"));
  EXPECT_EQ(child<QLabel>(*about, "lblTitle")->text(), QStringLiteral("Veldra Service Tool"));
  EXPECT_TRUE(child<QLabel>(*about, "lblDescription")->text().startsWith(QStringLiteral("Veldra Service Tool\r\n")));
  EXPECT_TRUE(child<QLabel>(*about, "lblDisclaimer")->text().startsWith(QStringLiteral("Software reference ")));
  EXPECT_EQ(child<QPushButton>(*about, "cmdOK")->text(), QStringLiteral("OK"));
  window.mnuHelp_Click(4);
  EXPECT_EQ(window.aboutBox(), about) << "the same box comes forward";

  window.mnuHelp_Click(1);
  ASSERT_NE(window.helpWindow(), nullptr);
  EXPECT_TRUE(window.helpWindow()->isVisible());
  EXPECT_TRUE(window.helpWindow()->find(QStringLiteral("Connect")));

  window.mnuHelp_Click(2);
  EXPECT_TRUE(calls.contains(QStringLiteral("showTftpServerProperties")));
  window.mnuHelp_Click(3); // the separator does nothing
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(MainWindowPrivateFolder, MissingHelpFileShowsNothing)
{
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());
  // The private folder has no help file, so no window is created and helpWindow stays null, which
  // callers have to expect.
  window.mnuHelp_Click(0);
  EXPECT_EQ(window.helpWindow(), nullptr);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(MainWindowPrivateFolder, ClosingClosesEveryOtherWindowAndWritesNothing)
{
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());
  window.mnuHelp_Click(4);
  // A QPointer turns null if closing deletes the box, so the check after the exit is valid whether
  // the box was deleted or only hidden.
  QPointer<frmAbout> about = window.aboutBox();
  ASSERT_TRUE(about && about->isVisible());
  // Taken after load, which itself stores the view and unit options. The comparison covers key
  // names, so it would catch a new or removed key but not a changed value.
  const QStringList keysBefore = QSettings(QSettings::defaultFormat(), QSettings::UserScope, ss::organisationName, ss::applicationName).allKeys();
  // Drops the startup names, so the list below holds the closing steps alone and in order.
  calls.clear();

  child<QAction>(window, "mnuExit")->trigger();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.appClosing);
  EXPECT_TRUE(!about || !about->isVisible());
  EXPECT_EQ(calls, (QStringList{QStringLiteral("freeRemoteBitmaps"), QStringLiteral("closeTftpServerWindow"),
                                QStringLiteral("removeDisplayFonts")}));
  EXPECT_EQ(QSettings(QSettings::defaultFormat(), QSettings::UserScope, ss::organisationName, ss::applicationName).allKeys(), keysBefore);
}

TEST_F(MainWindowPrivateFolder, StandardWidthInTwips)
{
  frmMain window(CommandLine(), recordingHooks());
  ASSERT_TRUE(window.Form_Load());
  auto* tabs = child<QTabWidget>(window, "SSTab1");
  // The width is kept in twips and converted for this window's screen, so the expected pixel count
  // must go through the same conversion and cannot be a fixed number.
  EXPECT_EQ(tabs->width(), Module3::twipsToPixels(frmMain::standardInnerWidthTwips, &window));
  EXPECT_FALSE(child<QWidget>(window, "TouchFixedKeyboardFrame")->isVisible());
  EXPECT_FALSE(child<QWidget>(window, "btnDummyLan")->isVisible());
}
