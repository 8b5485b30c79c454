// The service tool's main window: a menu bar and the tab strip SSTab1 with
// five tabs (general, network scan, configuration, printer, remote). Its
// start-up (Form_Load) reads the language file's name, the settings and the
// switches, relabels every control, shows the window and asks for the
// start-up password; its closing (Form_Unload) closes every other window.
// Controls carry their system names as objectNames; elements of control
// arrays are named "<array>_<index>" (OptTreeMess_0, mnuHelp_4).
//
// The window owns the one service connection to the selected scale
// (ScaleConnection, with its state and the CPU type query) and shows what it
// reports through MainWindowSink; the Connect button toggles it. Work that
// belongs to other features is reached through StartupHooks and the signals
// below; the main window only places their controls.
#pragma once

#include "servicetool/core/CommandLine.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/core/StartupHooks.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class CpuTypeQuery;
class MainWindowSink;
class MessageWindowModel;
class ReplyRouter;
class ScaleConnection;
class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QTreeWidget;
class frmAbout;
class HelpWindow;

class frmMain : public QMainWindow
{
  Q_OBJECT

  // Before every other member: the address and closing flag below refer into it.
  ScaleConnectionState m_link;

public:
  enum class State { Loading, Starting, Running, Closing };
  enum Tab { GENERAL_TAB = 0, SCAN_TAB, CONFIG_TAB, PRINTER_TAB, REMOTE_TAB };

  static constexpr double standardOuterWidthTwips = 8895;
  static constexpr double standardInnerWidthTwips = 8775;
  static constexpr double standardInnerHeightTwips = 7200;
  static constexpr int defaultScalePortNumber = 24672;
  static constexpr int defaultHostPortNumber = 3001;

  explicit frmMain(CommandLine commandLine = CommandLine(), StartupHooks hooks = StartupHooks(),
                   QWidget* parent = nullptr);
  ~frmMain() override;

  // The start-up. True when the tool runs; false when it has closed again
  // (password refused or cancelled, or a failed step, which is reported).
  bool Form_Load();
  // The closing sequence; runs once, from any way of closing the window.
  void Form_Unload();
  void mnuExit_Click();

  // The message window: appends (keeping its limits) and logs when on.
  void appendMainWindow(const QString& text);
  void btnLogToFile_Click();
  // 0 shows the network tree, 1 the discovery text window; stores the choice.
  void OptTreeMess_Click(int index);
  // 0 help contents, 1 help search, 2 TFTP server properties, 4 About box.
  void mnuHelp_Click(int index);
  // The standard width; hides the fixed touch keyboard.
  void setStandardLayout();
  // The shared modem-route pieces call these to show the mode they chose.
  void markInterfaceMode(bool modem);
  void showCurrentScaleAddress(const QString& address);

  State state() const { return m_state; }
  const CommandLine& commandLine() const { return m_commandLine; }
  StartupHooks& hooks() { return m_hooks; }
  MessageWindowModel& messages() { return *m_messages; }
  // The service connection, made with the window; its address is
  // currentScaleAddress.
  ScaleConnection& connection() { return *m_connection; }
  ScaleConnectionState& connectionState() { return m_link; }
  // Where features register for the replies they own.
  ReplyRouter& replyHandlers() { return *m_replyHandlers; }
  // What the Connect button does: connects, or disconnects when connected.
  void cmdConnect_Click();
  // Makes sure the connected scale's CPU type is known (asks it once per connection).
  void queryCpuType();
  frmAbout* aboutBox() const;
  HelpWindow* helpWindow() const;

  // Program-wide values the start-up sets. The closing flag and the scale's
  // address are the connection's own.
  bool& appClosing = m_link.appClosing;
  QString& currentScaleAddress = m_link.currentScaleAddress;
  QString newScaleAddress;
  QString templatePath;
  bool modemEnabled = false;
  bool labelsEnabled = false;
  bool receiptsEnabled = false;
  bool displayBmpsEnabled = true;
  int scalePortNumber = defaultScalePortNumber;
  int hostPortNumber = defaultHostPortNumber;

Q_SIGNALS:
  // cmdConnect was clicked (the scale connection connects or disconnects).
  void connectRequested();
  // The main tab changed to index.
  void tabChanged(int index);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void buildMenus();
  QWidget* buildGeneralTab();
  QWidget* buildScanTab();
  QWidget* buildConfigTab();
  QWidget* buildPrinterTab();
  QWidget* buildRemoteTab();
  void runStartupSteps();
  void applyTemperatureUnits(bool celsius);
  void enterLanMode();
  void enterModemMode();
  void reportError(int number, const QString& description);
  void refreshMessageView();

  CommandLine m_commandLine;
  StartupHooks m_hooks;
  MessageWindowModel* m_messages;
  State m_state = State::Loading;

  QTabWidget* m_SSTab1 = nullptr;
  QPlainTextEdit* m_txtMainWindow = nullptr;
  QLabel* m_lblCurrIp = nullptr;
  QLabel* m_lblNewIp = nullptr;
  QPushButton* m_btnLogToFile = nullptr;
  QStackedWidget* m_scanView = nullptr;
  QTreeWidget* m_TreeView1 = nullptr;
  QPlainTextEdit* m_txtUdpMess = nullptr;
  QRadioButton* m_OptTreeMess[2] = {};
  QRadioButton* m_optUnitsC = nullptr;
  QRadioButton* m_optUnitsF = nullptr;
  QTimer* m_Timer2 = nullptr;
  QAction* m_mnuInterface[2] = {};
  QAction* m_mnuLabels = nullptr;
  QAction* m_mnuReceipts = nullptr;
  QAction* m_mnuQStyle = nullptr;
  QAction* m_mnuQ2Style = nullptr;
  QPointer<frmAbout> m_about;
  QPointer<HelpWindow> m_help;

  // In this order: each needs the ones before it, and goes before them.
  std::shared_ptr<ReplyRouter> m_replyHandlers; // registrations may outlive it
  std::unique_ptr<MainWindowSink> m_sink;
  std::unique_ptr<ScaleConnection> m_connection;
  std::unique_ptr<CpuTypeQuery> m_cpuTypeQuery;
};
