// LAN or modem mode. In modem mode the tool reaches one scale over a dial-up
// PPP link, with the scale's own network behind it; before it talks to a scale
// there it adds a host route over the link. The mode is kept in the setting
// "optionSetting"/"modemEnabled" and switched from the interface menu.
#pragma once

#include <QIcon>
#include <QString>

#include <cstdint>
#include <functional>

class frmMain;
struct StartupHooks;

namespace modem {

// The two ends of the PPP link, fixed by us: the scale end is the current
// address in modem mode and where the proxy enquiry goes; the PC end is left
// out of the interface table.
inline const QString pppScaleAddress = QStringLiteral("192.168.253.2");
inline const QString pppPcAddress = QStringLiteral("192.168.253.1");

void enterModemMode(frmMain& window);
void enterLanMode(frmMain& window);
// The interface menu: 0 LAN, any other index modem. Saves the choice.
void mnuInterface_Click(frmMain& window, int index);

// Adds the route for a dotted address; 0 when added (QSeriesPPPRouteAdd's codes).
using RouteAdd = std::function<int32_t(const QString& address)>;
int32_t systemRouteAdd(const QString& address);

// In modem mode: the route to the address that begins the text (a tree node
// reads the address, a blank and the asset id). Anything but a good scale
// address, or a failure to add the route, gives "couldNotAddRoute" with the
// reason; then a wait of 0.1 s. In LAN mode nothing happens. Returns the
// route's result: 0 added (or LAN mode), else QSeriesPPPRouteAdd's codes.
int32_t addRouteIfModem(bool modemEnabled, const QString& text, const RouteAdd& routeAdd = systemRouteAdd);
int32_t addRouteIfModem(const frmMain& window, const QString& text, const RouteAdd& routeAdd = systemRouteAdd);

// The connect button's pictures in the mode given.
QIcon connectedPicture(bool modemEnabled);
QIcon disconnectedPicture(bool modemEnabled);

// Sets the start-up's mode hooks to the functions above.
void installHooks(StartupHooks& hooks);
// Connects the interface menu of the window.
void attach(frmMain& window);

} // namespace modem
