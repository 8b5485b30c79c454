/*
 * Connects the main window's start-up, menu items and scan tab to the shared port table and
 * interface table. installPortInterfaceHooks() stores the start-up callbacks and connects the menu
 * at once; the callbacks do their work when they are called later. They hold the window by
 * reference, so it must outlive them.
 */
#include "servicetool/network/PortInterfaceHooks.h"

#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/network/Modem.h"
#include "servicetool/network/PcInterfaces.h"
#include "servicetool/network/ScanTabHooks.h"
#include "servicetool/network/frmInter.h"
#include "servicetool/network/hostPortForm.h"
#include "servicetool/network/sclPortForm.h"

#include <QAction>
#include <QPushButton>

namespace {

void reportError(frmMain& window, int number, const QString& description)
{
  // A handler set in the window's hooks takes precedence; the connection's own handler is used
  // only when there is none.
  if (window.hooks().standardErrorHandler)
    window.hooks().standardErrorHandler(number, description);
  else
    window.connection().StandardErrorHandler(ServiceToolError(number, description));
}

} // namespace

void mnuSetScalePort_Click(frmMain& window)
{
  sclPortForm dialog(&window, window.scalePortNumber);
  dialog.exec();
}

void mnuSetHostPort_Click(frmMain& window)
{
  hostPortForm dialog(&window, window.hostPortNumber);
  dialog.exec();
}

void cmdBroadcastInter_Click(frmMain& window)
{
  frmInter dialog(&window);
  dialog.exec();
}

void installPortInterfaceHooks(frmMain& window)
{
  StartupHooks& hooks = window.hooks();
  // A table that cannot be read whole does not stop the start-up: the
  // message window says so and the tool runs with what could be read.
  hooks.loadDeptArray = [&window] {
    sclPortForm::loadDeptArray([&window](const QString& message) {
      window.appendMainWindow(message + QStringLiteral("\r\n"));
    });
  };
  hooks.listPcInterfaces = [&window] {
    // The settings come before the refill because it reads them and may report through them;
    // enabling comes last so that it acts on the refilled rows.
    PcInterfaces& interfaces = pcInterfaces();
    interfaces.setExcludedAddress(modem::pppPcAddress);
    interfaces.setProductionMode(window.commandLine().has(CommandLine::productionMode));
    interfaces.setInterfacesButton(window.findChild<QPushButton*>(QStringLiteral("cmdBroadcastInter")));
    interfaces.setErrorReport(
        [&window](int number, const QString& description) { reportError(window, number, description); });
    interfaces.findOurInterfaces();
    interfaces.enableAllInterfacesForBroadcast();
  };

  // The item is found by its object name and skipped when absent. The window as context object
  // ends the connection when it is destroyed.
  if (auto* item = window.findChild<QAction*>(QStringLiteral("mnuSetScalePort")))
    QObject::connect(item, &QAction::triggered, &window, [&window] { mnuSetScalePort_Click(window); });
  if (auto* item = window.findChild<QAction*>(QStringLiteral("mnuSetHostPort")))
    QObject::connect(item, &QAction::triggered, &window, [&window] { mnuSetHostPort_Click(window); });
}

void fillScanTabPortHooks(ScanTabHooks& hooks, frmMain& window)
{
  hooks.broadcastAddresses = [] {
    PcInterfaces& interfaces = pcInterfaces();
    // Uses the excluded address and production mode that listPcInterfaces stored in the same
    // shared object.
    interfaces.findOurInterfaces();
    return interfaces.table().enabledBroadcastAddresses();
  };
  hooks.findDeptString = [](qint64 port) {
    // Narrowing first could hit another port: 4294970296 would become 3000 and get that port's
    // department.
    if (port < INT32_MIN || port > INT32_MAX)
      return QString();
    return portDeptTable().findDeptString(int32_t(port));
  };
  hooks.portTextToDepartment = [](const QString& reply) { return portDeptTable().portTextToDepartment(reply); };
  hooks.showInterfaces = [&window] { cmdBroadcastInter_Click(window); };
}
