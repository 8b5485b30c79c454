/*
 * Switches the window between LAN and modem mode and adds the host route that modem mode needs
 * before a scale is contacted. The mode lives in window.modemEnabled; the two enter functions set
 * it along with the current address and the state of the software button. They can be reached
 * through the start-up hooks or through the menu handler, and only the latter also saves the
 * choice. Route failures are turned into one message here, whatever their cause.
 */
#include "servicetool/network/Modem.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/IpUtil.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/MainWindowSink.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/StartupHooks.h"
#include "servicetool/core/Tz418Utl.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/network/QuietAddressCheck.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace modem {

namespace {

namespace ss = ServiceSettings;
const QString routeSection = QStringLiteral("SUP_MULTILINE_MESSAGES");

// Why a route could not be added, by QSeriesPPPRouteAdd's code.
QString reason(int32_t code)
{
  // Codes 1 and 3 can also come from addRouteIfModem itself, for a text that is not a good address
  // and for an empty route function.
  switch (code) {
  case 1: return language::text(routeSection, QStringLiteral("routeNotAnAddress"), 5622);
  case 2: return language::text(routeSection, QStringLiteral("routeNoLink"), 5623);
  case 3: return language::text(routeSection, QStringLiteral("routeToolMissing"), 5624);
  default: return language::text(routeSection, QStringLiteral("routeRefused"), 5625);
  }
}

QIcon lamp(const QColor& colour, bool modem)
{
  QPixmap pixmap = MainWindowSink::LampPixmap(colour);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (modem) {
    // A wave across the lamp marks the dial-up link.
    painter.setPen(QPen(Qt::white, 2));
    // Both ends lie at height 12; one control point above and one below bend the line into a
    // single wave.
    QPainterPath wave(QPointF(6, 12));
    wave.cubicTo(QPointF(9, 7), QPointF(12, 17), QPointF(18, 12));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wave);
  }
  // Painting has to end before the pixmap is copied into the icon, as Qt does not allow a pixmap
  // to be copied while a painter is active on it.
  painter.end();
  return QIcon(pixmap);
}

void setSoftwareButton(frmMain& window, bool enabled)
{
  if (auto* button = window.findChild<QPushButton*>(QStringLiteral("cmdManageSoftware")))
    button->setEnabled(enabled);
}

void setCurrentAddress(frmMain& window, const QString& address)
{
  // The window's field, the stored octets and the displayed address are updated together, so that
  // they cannot disagree after a mode switch.
  window.currentScaleAddress = address;
  // The octet store is handed a copy, so the address shown afterwards is the one the caller gave.
  QString copy = address;
  iputil::storeCurrentAddressOctets(copy);
  window.showCurrentScaleAddress(address);
}

} // namespace

void enterModemMode(frmMain& window)
{
  window.modemEnabled = true;
  window.markInterfaceMode(true);
  setCurrentAddress(window, pppScaleAddress);
  // The software button is switched off for the modem link unless the command line asks to keep
  // it; enterLanMode switches it on again in either case.
  if (!window.commandLine().has(CommandLine::modemSoftwareButton))
    setSoftwareButton(window, false);
}

void enterLanMode(frmMain& window)
{
  window.modemEnabled = false;
  window.markInterfaceMode(false);
  // The stored LAN address, never the one used before the switch.
  setCurrentAddress(window, ss::getSetting(ss::IpStores, ss::currIpString));
  setSoftwareButton(window, true);
}

void mnuInterface_Click(frmMain& window, int index)
{
  if (index == 0)
    enterLanMode(window);
  else
    enterModemMode(window);
  // Must follow the switch, since the picture depends on the new mode. The button gets the
  // disconnected picture whatever it showed before.
  if (auto* button = window.findChild<QPushButton*>(QStringLiteral("cmdConnect")))
    button->setIcon(disconnectedPicture(window.modemEnabled));
  ss::saveSetting(ss::optionSetting, ss::modemEnabled, ss::booleanText(window.modemEnabled));
}

int32_t systemRouteAdd(const QString& address) { return QSeriesPPPRouteAdd(address); }

int32_t addRouteIfModem(bool modemEnabled, const QString& text, const RouteAdd& routeAdd)
{
  // LAN mode returns before the check and the wait, so callers need not test the mode themselves.
  if (!modemEnabled)
    return 0;
  // The node's text is peer data (an asset id any host can send): only a
  // checked address reaches the route tool.
  QString address = text.section(u' ', 0, 0);
  int32_t result = 1;
  // The check reports a bad text itself; here the route's message says it once.
  if (quietcheck::checkIpAddress(address, nullptr))
    result = routeAdd ? routeAdd(address) : 3;
  if (result != 0)
    showMessage(language::text(routeSection, QStringLiteral("couldNotAddRoute"), 5621) + QStringLiteral("\r\n") +
                    reason(result),
                MsgIcon::Critical);
  // The wait follows a failed attempt as well as a successful one.
  FrmSumm::delay(0.1);
  return result;
}

int32_t addRouteIfModem(const frmMain& window, const QString& text, const RouteAdd& routeAdd)
{
  return addRouteIfModem(window.modemEnabled, text, routeAdd);
}

QIcon connectedPicture(bool modemEnabled)
{
  return modemEnabled ? lamp(QColor(230, 160, 30), true) : MainWindowSink::ConnectButtonPicture(true);
}

QIcon disconnectedPicture(bool modemEnabled)
{
  return modemEnabled ? lamp(QColor(150, 150, 150), true) : MainWindowSink::ConnectButtonPicture(false);
}

void installHooks(StartupHooks& hooks)
{
  // These hooks change the mode without saving it, so calling them does not rewrite the stored
  // setting.
  hooks.enterModemMode = enterModemMode;
  hooks.enterLanMode = enterLanMode;
  hooks.connectButtonPicture = [](bool connected, bool modemEnabled) {
    return connected ? connectedPicture(modemEnabled) : disconnectedPicture(modemEnabled);
  };
}

void attach(frmMain& window)
{
  // The entries are found by name, mnuInterface_0 and mnuInterface_1, and a missing one is
  // skipped. Call this once per window: a second call would connect each entry twice.
  for (int i = 0; i < 2; ++i)
    if (auto* item = window.findChild<QAction*>(QStringLiteral("mnuInterface_%1").arg(i)))
      QObject::connect(item, &QAction::triggered, &window, [&window, i] { mnuInterface_Click(window, i); });
}

} // namespace modem
