/*
 * Ties the scan tab's address hooks to the modem, remembered-address and properties functions;
 * each hook set here is a thin forwarding lambda, and the others keep the value they had.
 */
#include "servicetool/network/ScanTabAddressHooks.h"

#include "servicetool/core/frmMain.h"
#include "servicetool/network/FrmSummWindow.h"
#include "servicetool/network/Modem.h"
#include "servicetool/network/PropertiesEnquiry.h"
#include "servicetool/network/RememberedAddresses.h"
#include "servicetool/network/ScanTabHooks.h"

#include <QTreeWidgetItem>

namespace scanhooks {

void fillAddressHooks(ScanTabHooks& hooks, frmMain& window)
{
  hooks.pppScaleAddress = [] { return modem::pppScaleAddress; };
  hooks.rememberAddress = [](const QString& address) { Module3::rememberAddress(address); };
  // The window is captured by reference here and below, so it must outlive the hooks.
  hooks.addRouteIfModem = [&window](const QString& nodeText) { modem::addRouteIfModem(window, nodeText); };
  hooks.openDetailsForm = [&window](QTreeWidgetItem* node) {
    // A null node opens nothing.
    if (node)
      FrmSumm::openDetailsForm(window, node->text(0));
  };
  hooks.enquireSummary = [&window](const QString& address) {
    return PropertiesEnquiry::enquireForReport(PropertiesEnquiry::mainWindowEnvironment(window), address);
  };
}

} // namespace scanhooks
