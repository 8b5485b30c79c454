/*
 * Carries the main window from construction through start-up to closing. The constructor builds
 * the controls and the connection objects; Form_Load then applies the settings, shows the window
 * and asks for the password, and Form_Unload closes the other windows. m_state records the stage,
 * and Form_Load reads it to tell whether start-up got through. Where a hook is set it adds a step
 * or replaces the built-in one, so the sequence also runs without the other features.
 */
#include "servicetool/core/frmMain.h"

#include "servicetool/core/CpuTypeQuery.h"
#include "servicetool/core/Delay.h"
#include "servicetool/core/DisplayText.h"
#include "servicetool/core/FormSetup.h"
#include "servicetool/core/HelpWindow.h"
#include "servicetool/core/IpUtil.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/MainWindowSink.h"
#include "servicetool/core/MainWindowTexts.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/MessageWindowView.h"
#include "servicetool/core/ReplyRouter.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/StartupSettings.h"
#include "servicetool/core/Tz418Utl.h"
#include "servicetool/core/frmAbout.h"
#include "servicetool/core/passForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// An empty hook counts as a step with nothing to do, so the sequences below can list their hooks
// without testing each one.
void call(const StartupHooks::Action& hook)
{
  if (hook)
    hook();
}

// The windows the closing sequence closes, in its order; any other top-level
// window left open is closed after them.
const char* const closingOrder[] = {
  "currIpForm", "newIpForm",  "frmProgScan",   "FrmSumm",     "animform",    "frmAbout",
  "passForm",   "selBootform", "hostPortForm", "sclPortForm", "sellogform",  "selMemtform",
  "selSoftform", "selSoftformLK", "frmInter",  "LabelForm",   "ReceiptForm", "HelpWindow"};

} // namespace

// The controls must be built before the connects below, which use pointers filled in by the build
// functions or look buttons up by objectName. The caller still has to run Form_Load.
frmMain::frmMain(CommandLine commandLine, StartupHooks hooks, QWidget* parent)
  : QMainWindow(parent)
  , m_commandLine(std::move(commandLine))
  , m_hooks(std::move(hooks))
  , m_messages(new MessageWindowModel(this))
{
  setObjectName(QStringLiteral("frmMain"));
  buildMenus();
  m_SSTab1 = new QTabWidget(this);
  m_SSTab1->setObjectName(QStringLiteral("SSTab1"));
  // Pages go in the order of enum Tab, because its values serve as page indexes: general 0, scan
  // 1, configuration 2, printer 3, remote 4.
  m_SSTab1->addTab(buildGeneralTab(), QString());
  m_SSTab1->addTab(buildScanTab(), QString());
  m_SSTab1->addTab(buildConfigTab(), QString());
  m_SSTab1->addTab(buildPrinterTab(), QString());
  m_SSTab1->addTab(buildRemoteTab(), QString());
  m_SSTab1->setCurrentIndex(GENERAL_TAB);
  setCentralWidget(m_SSTab1);
  // Connected after the pages are in, so adding them does not emit tabChanged.
  connect(m_SSTab1, &QTabWidget::currentChanged, this, &frmMain::tabChanged);

  connect(m_messages, &MessageWindowModel::contentChanged, this, &frmMain::refreshMessageView);
  connect(m_messages, &MessageWindowModel::logFailed, this, [this](const QString& reason) {
    m_btnLogToFile->setText(language::text(QStringLiteral("GENERAL_TAB"), QStringLiteral("logToDisk"), 7));
    reportError(57, reason);
  });
  connect(findChild<QPushButton*>(QStringLiteral("cmdClearMain")), &QPushButton::clicked,
          m_messages, &MessageWindowModel::clear);
  connect(m_btnLogToFile, &QPushButton::clicked, this, &frmMain::btnLogToFile_Click);

  resize(Module3::twipsToPixels(standardInnerWidthTwips, this),
         Module3::twipsToPixels(standardInnerHeightTwips, this));

  // The connection: nothing is opened until the Connect button is pressed.
  m_replyHandlers = std::make_shared<ReplyRouter>();
  m_sink = std::make_unique<MainWindowSink>(*this);
  m_connection = std::make_unique<ScaleConnection>(m_link, *m_sink, *m_replyHandlers);
  m_connection->SetWait([](double seconds) { FrmSumm::delay(seconds); });
  m_cpuTypeQuery = std::make_unique<CpuTypeQuery>(
      *m_connection, m_link, *m_sink, [](const QByteArray& firmwareNumber) {
        // The scale's texts are single-byte characters.
        return int(getTypeFromFirmwareNumber(QString::fromLatin1(firmwareNumber)));
      });
  // A click emits connectRequested and reaches ToggleConnection through this connection, so other
  // listeners can follow the same signal.
  connect(this, &frmMain::connectRequested, this, &frmMain::cmdConnect_Click);
  findChild<QPushButton*>(QStringLiteral("cmdConnect"))->setIcon(MainWindowSink::ConnectButtonPicture(false));
}

// Defined here because the unique_ptr members need complete types to delete, and the header only
// declares those classes.
frmMain::~frmMain() = default;

frmAbout* frmMain::aboutBox() const { return m_about; }

HelpWindow* frmMain::helpWindow() const { return m_help; }

void frmMain::cmdConnect_Click() { m_connection->ToggleConnection(); }

void frmMain::queryCpuType() { m_cpuTypeQuery->QueryCpuType(); }

bool frmMain::Form_Load()
{
  m_state = State::Loading;
  try {
    runStartupSteps();
  } catch (const StartupError& e) {
    showMessage(e.message(), MsgIcon::None);
    // The closing sequence runs first. When close() then leads to closeEvent, Form_Unload finds
    // the state already Closing and returns.
    Form_Unload();
    close();
    return false;
  } catch (const std::exception& e) {
    showMessage(StartupError(5, QString::fromLocal8Bit(e.what()), QStringLiteral("frmMain")).message(),
                MsgIcon::None);
    Form_Unload();
    close();
    return false;
  }
  // A refused password also ends runStartupSteps normally, but with the state at Closing, so the
  // result is false.
  return m_state == State::Running;
}

void frmMain::runStartupSteps()
{
  // 2-3: the language file, then the window's place and standard size.
  language::readLanguageFileName();
  // appClosing is a reference into m_link, so this clears the connection's flag as well.
  // currentScaleAddress below works the same way.
  appClosing = false;
  setStandardLayout();
  Module3::centreOnScreen(this);

  // 6: the settings, each applied as it is read.
  const StartupSettings settings = readStartupSettings();
  currentScaleAddress = settings.currentScaleAddress;
  newScaleAddress = settings.newScaleAddress;
  iputil::newMacText() = settings.newMacText;
  templatePath = settings.templatePath;
  modemEnabled = settings.modemEnabled;
  // Without a hook, enterLanMode reads the current address from the settings again and replaces
  // the one set above; enterModemMode leaves it as it is.
  if (modemEnabled)
    enterModemMode();
  else
    enterLanMode();
  labelsEnabled = settings.labelsEnabled;
  m_mnuLabels->setChecked(labelsEnabled);
  receiptsEnabled = settings.receiptsEnabled;
  m_mnuReceipts->setChecked(receiptsEnabled);
  displayBmpsEnabled = settings.displayBmpsEnabled;
  m_mnuQ2Style->setChecked(displayBmpsEnabled);
  m_mnuQStyle->setChecked(!displayBmpsEnabled);
  m_optUnitsC->setChecked(settings.temperatureUnitsC);
  m_optUnitsF->setChecked(!settings.temperatureUnitsC);
  // setChecked does not emit clicked, so the handler has to be called here. It writes the value
  // just read back to the settings.
  applyTemperatureUnits(settings.temperatureUnitsC);

  // 8: the scan tab's view, which stores the choice again.
  m_OptTreeMess[0]->setChecked(settings.viewPref);
  m_OptTreeMess[1]->setChecked(!settings.viewPref);
  // A true viewPref gives index 0 and the tree, false gives index 1 and the text window. Checking
  // the buttons alone would not switch the stacked view.
  OptTreeMess_Click(settings.viewPref ? 0 : 1);

  // 9-11: captions, then the addresses (copies take any replacement of an
  // empty text; the addresses themselves stay as read).
  language::loadMainWindowTexts(*this);
  QString current = currentScaleAddress;
  iputil::storeCurrentAddressOctets(current);
  QString next = newScaleAddress;
  iputil::storeNewAddressOctets(next);
  m_lblCurrIp->setText(currentScaleAddress);
  m_lblNewIp->setText(newScaleAddress);

  // 12-14
  m_Timer2->stop();
  // Both ports start from their defaults, 24672 and 3001, whatever they held before.
  scalePortNumber = defaultScalePortNumber;
  hostPortNumber = defaultHostPortNumber;
  call(m_hooks.loadDeptArray);

  // 15: visible and painted before the slower steps.
  m_state = State::Starting;
  show();
  QCoreApplication::processEvents();

  // 16-18
  if (m_hooks.loadConfigTemplate)
    m_hooks.loadConfigTemplate(templatePath);
  if (m_hooks.resetCpuType)
    m_hooks.resetCpuType();
  else
    m_link.scaleCpuType = ScaleConnectionState::kCpuTypeUnknown;
  // The hook, if set, replaces the built-in password dialog. On refusal the return skips the
  // remaining steps, and the Closing state left by Form_Unload tells Form_Load that start-up
  // failed.
  if (!m_commandLine.passwordSkipped()) {
    const bool accepted = m_hooks.askPassword ? m_hooks.askPassword(this)
                                              : passForm::loadPasswordForm(this);
    if (!accepted) {
      Form_Unload();
      close();
      return;
    }
  }

  // 19-28
  if (!m_commandLine.has(CommandLine::productionMode))
    findChild<QPushButton*>(QStringLiteral("btnAudit"))->setEnabled(false);
  call(m_hooks.setTftpServerDefaults);
  call(m_hooks.loadKeyLayout);
  call(m_hooks.initRemoteDisplay);
  call(m_hooks.touchLoopbackConnection);
  call(m_hooks.listPcInterfaces);
  call(m_hooks.resetRemoteBitmaps);
  call(m_hooks.fillTouchTable);
  call(m_hooks.fillBitReverseTable);
  // Set last, so a step that throws never leaves the state at Running.
  m_state = State::Running;
}

void frmMain::closeEvent(QCloseEvent* event)
{
  Form_Unload();
  QMainWindow::closeEvent(event);
}

void frmMain::Form_Unload()
{
  // The work is done once. Form_Load and runStartupSteps call this and then close(), whose
  // closeEvent calls it again.
  if (m_state == State::Closing)
    return;
  // State and flag change before other windows are closed, so code that runs while they close
  // already sees the tool as closing.
  m_state = State::Closing;
  appClosing = true;
  call(m_hooks.freeRemoteBitmaps);
  call(m_hooks.closeTftpServerWindow);

  QList<QWidget*> others;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible())
      others.append(w);
  // The outer loop runs over the names, so windows close in the listed order and not in Qt's: one
  // named frmAbout goes before one named HelpWindow. Windows sharing a name are all closed.
  for (const char* name : closingOrder) {
    for (QWidget* w : others)
      if (w->objectName() == QLatin1String(name))
        w->close();
  }
  // A fresh list catches windows whose names are not in closingOrder. An open menu is a top-level
  // widget too and is passed over.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && !w->inherits("QMenu"))
      w->close();

  call(m_hooks.removeDisplayFonts);
  // Logging stops last, so messages appended during the steps above can still be logged. With
  // nullptr, no failure text is asked for.
  m_messages->stopLogging(nullptr);
}

void frmMain::mnuExit_Click() { close(); }

void frmMain::appendMainWindow(const QString& text) { m_messages->append(text); }

void frmMain::refreshMessageView()
{
  showMessageWindowChange(*m_messages, *m_txtMainWindow);
}

void frmMain::btnLogToFile_Click()
{
  const QString section = QStringLiteral("GENERAL_TAB");
  if (m_messages->logToDiskActive()) {
    QString error;
    // The caption goes back to the start text even when stopLogging fails; the failure is reported
    // after that.
    const bool closed = m_messages->stopLogging(&error);
    m_btnLogToFile->setText(language::text(section, QStringLiteral("logToDisk"), 7));
    if (!closed)
      reportError(57, error);
    return;
  }
  const QString path = m_hooks.chooseLogFile
                           ? m_hooks.chooseLogFile()
                           : QFileDialog::getSaveFileName(this, QString(), QString(),
                                                          QStringLiteral("Log files (*.log);;All files (*)"));
  // An empty path means no file was chosen, so logging stays off and the caption stays as it is.
  if (path.isEmpty())
    return;
  QString error;
  if (!m_messages->startLogging(path, &error)) {
    reportError(75, error);
    return;
  }
  m_btnLogToFile->setText(language::text(section, QStringLiteral("logToDiskOff"), 15));
}

// A set hook takes the error instead of the connection's handler. Without one, m_connection must
// exist, which holds once the constructor has finished.
void frmMain::reportError(int number, const QString& description)
{
  if (m_hooks.standardErrorHandler) {
    m_hooks.standardErrorHandler(number, description);
    return;
  }
  m_connection->StandardErrorHandler(ServiceToolError(number, description));
}

// Index 0 selects the tree and any other value the text window. Both buttons are set here because
// start-up calls this without a click.
void frmMain::OptTreeMess_Click(int index)
{
  const bool tree = index == 0;
  m_OptTreeMess[0]->setChecked(tree);
  m_OptTreeMess[1]->setChecked(!tree);
  // The cast is needed because the two branches have different pointer types and the conditional
  // operator cannot find a common one by itself.
  m_scanView->setCurrentWidget(tree ? static_cast<QWidget*>(m_TreeView1) : m_txtUdpMess);
  ServiceSettings::saveSetting(ServiceSettings::optionSetting, ServiceSettings::viewPref,
                               ServiceSettings::booleanText(tree));
}

void frmMain::applyTemperatureUnits(bool celsius)
{
  ServiceSettings::saveSetting(ServiceSettings::optionSetting, ServiceSettings::temperatureUnitsC,
                               ServiceSettings::booleanText(celsius));
}

void frmMain::mnuHelp_Click(int index)
{
  switch (index) {
  case 0:
  case 1: {
    if (!m_help) {
      auto* help = new HelpWindow(this);
      help->setAttribute(Qt::WA_DeleteOnClose);
      if (!help->loadHelp()) {
        // No help file: nothing to show, and nothing to say about it.
        delete help;
        return;
      }
      // Stored only after the help has loaded, so a failed load leaves m_help null and the next
      // click tries again. Closing the window deletes it, the QPointer becomes null, and a later
      // click builds a new one.
      m_help = help;
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
    if (index == 1)
      m_help->startSearch();
    break;
  }
  case 2:
    call(m_hooks.showTftpServerProperties);
    break;
  case 4:
    if (!m_about)
      m_about = new frmAbout(this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
    break;
  default:
    break;
  }
}

void frmMain::setStandardLayout()
{
  resize(Module3::twipsToPixels(standardInnerWidthTwips, this), height());
  m_SSTab1->setFixedWidth(Module3::twipsToPixels(standardInnerWidthTwips, this));
  // Both names are given in buildRemoteTab. If one were renamed there, findChild would return null
  // here.
  findChild<QWidget*>(QStringLiteral("TouchFixedKeyboardFrame"))->hide();
  findChild<QWidget*>(QStringLiteral("btnFixedKeyboard_0"))->hide();
}

void frmMain::markInterfaceMode(bool modem)
{
  m_mnuInterface[0]->setChecked(!modem);
  m_mnuInterface[1]->setChecked(modem);
}

void frmMain::showCurrentScaleAddress(const QString& address)
{
  m_lblCurrIp->setText(address);
}

// A hook takes over the whole switch: modemEnabled, the menu marks and the address are then its
// own to set.
void frmMain::enterLanMode()
{
  if (m_hooks.enterLanMode) {
    m_hooks.enterLanMode(*this);
    return;
  }
  modemEnabled = false;
  markInterfaceMode(false);
  currentScaleAddress = ServiceSettings::getSetting(ServiceSettings::IpStores, ServiceSettings::currIpString);
  // A copy is passed, as in start-up, so a replacement for an empty text does not reach
  // currentScaleAddress.
  QString copy = currentScaleAddress;
  iputil::storeCurrentAddressOctets(copy);
  showCurrentScaleAddress(currentScaleAddress);
  findChild<QPushButton*>(QStringLiteral("cmdManageSoftware"))->setEnabled(true);
}

void frmMain::enterModemMode()
{
  if (m_hooks.enterModemMode) {
    m_hooks.enterModemMode(*this);
    return;
  }
  modemEnabled = true;
  markInterfaceMode(true);
  // With the switch present the button keeps its state. Otherwise it stays disabled until
  // enterLanMode enables it again.
  if (!m_commandLine.has(CommandLine::modemSoftwareButton))
    findChild<QPushButton*>(QStringLiteral("cmdManageSoftware"))->setEnabled(false);
}
