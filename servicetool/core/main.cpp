// The service tool's entry point: the main window's start-up, then its event
// loop until the window closes.
#include "servicetool/core/CommandLine.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/SetPasswordCommand.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/maintenance/ConfigTab.h"
#include "servicetool/maintenance/FirmwareManager.h"
#include "servicetool/maintenance/ServiceCommands.h"
#include "servicetool/maintenance/TftpServerControl.h"
#include "servicetool/network/AddressProgramming.h"
#include "servicetool/network/Modem.h"
#include "servicetool/network/PortInterfaceHooks.h"
#include "servicetool/network/ScanTab.h"
#include "servicetool/network/ScanTabAddressHooks.h"
#include "servicetool/remote/KeyScripts.h"
#include "servicetool/remote/PrinterTab.h"
#include "servicetool/remote/RemoteKeyPress.h"
#include "servicetool/remote/RemoteKeyboards.h"
#include "servicetool/remote/RemoteMode.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

int main(int argc, char* argv[])
{
  // An administrator sets a password and nothing else runs; no display needed.
  for (int i = 1; i < argc; ++i)
    if (QString::fromLocal8Bit(argv[i]) == setPasswordSwitch)
      return setPasswordCommand(i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString(), std::cin, std::cout,
                                true);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tz418ST"));

  const CommandLine commandLine = CommandLine::fromApplication();
  // A smoke run has nobody to answer: messages go to standard error.
  StderrPrompt quietPrompt;
  const bool smokeRun = commandLine.has(CommandLine::exitAfterStart);
  if (smokeRun)
    setServicePrompt(&quietPrompt);

  frmMain window(commandLine);
  // Start-up reads the port table and lists the PC interfaces; the address
  // menu opens the port dialogs.
  installPortInterfaceHooks(window);
  // The scan tab, served by the port table, the PC interfaces and the address
  // features; the window owns it.
  ScanTabHooks scanHooks;
  fillScanTabPortHooks(scanHooks, window);
  scanhooks::fillAddressHooks(scanHooks, window);
  new ScanTab(window, std::move(scanHooks));
  // LAN or modem mode with its menu, and the new IP and MAC addresses.
  modem::installHooks(window.hooks());
  modem::attach(window);
  AddressProgramming::install(window);
  // The maintenance side: service commands, configuration, firmware over the
  // PC's TFTP server.
  ServiceCommands::install(window);
  ConfigTab::install(window);
  TftpServerControl::install(window);
  FirmwareManager::install(window);
  // Remote mode: the mirrored display and bitmaps, the keyboards (a touch on
  // the display picture presses a key), the printer's A/D plots.
  RemoteMode& remote = RemoteMode::install(window);
  RemoteKeyboards& keyboards = RemoteKeyboards::install(window);
  QObject::connect(&remote, &RemoteMode::displayTouched, &keyboards.keyPress(), &RemoteKeyPress::pressTouchCell);
  KeyScripts::install(window);
  PrinterTab::install(window);
  if (!window.Form_Load())
    return 0;
  if (smokeRun)
    QTimer::singleShot(0, &window, &QWidget::close);
  const int result = app.exec();
  setServicePrompt(nullptr);
  return result;
}
