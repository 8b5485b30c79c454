/*
 * Connects the main window's address controls to the dialogs and commands that give a scale a new
 * IP or MAC address. Setting an IP address takes two separate actions: the menu item chooses and
 * stores it, and the button later sends the stored one. The MAC button does both in one go. Both
 * send paths need a connected scale, ask for a Yes first and end in sendTwoPart(), which passes
 * its errors to reportError().
 */
#include "servicetool/network/AddressProgramming.h"

#include "servicetool/core/IpUtil.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/StartupHooks.h"
#include "servicetool/core/TextCommandFrame.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/network/newIpForm.h"
#include "servicetool/network/newMakForm.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

// Each verb goes out as a command frame of its own, and the address follows in a second frame.
constexpr char newIpVerb[] = ":NEWIP:";
constexpr char newMacVerb[] = ":NEWMAC:";
// The LK family's MAC address is fixed.

} // namespace

AddressProgramming::AddressProgramming(frmMain& window)
  : QObject(&window)
  , m_window(window)
{
}

// The window owns the returned object as its QObject parent. A control that is not found is
// skipped without a message. Call this once per window, since a second call would connect the
// controls again and one click would run the handler twice.
AddressProgramming* AddressProgramming::install(frmMain& window)
{
  auto* programming = new AddressProgramming(window);
  if (auto* item = window.findChild<QAction*>(QStringLiteral("mnuSetNewIP")))
    connect(item, &QAction::triggered, programming, &AddressProgramming::mnuSetNewIP_Click);
  if (auto* button = window.findChild<QPushButton*>(QStringLiteral("newIp")))
    connect(button, &QPushButton::clicked, programming, &AddressProgramming::newIp_Click);
  if (auto* button = window.findChild<QPushButton*>(QStringLiteral("updateMak")))
    connect(button, &QPushButton::clicked, programming, &AddressProgramming::updateMak_Click);
  // The start-up relabels both address dialogs through one hook: keep the
  // other dialog's part.
  auto& hook = window.hooks().relabelAddressDialogs;
  // The capture copies the existing hook before the assignment replaces it, which forms a chain.
  // The QPointer becomes null when the object is destroyed, so a hook that outlives it skips the
  // relabelling.
  hook = [previous = hook, guard = QPointer<AddressProgramming>(programming)](const AddressDialogTexts& texts) {
    if (previous)
      previous(texts);
    if (guard)
      guard->relabel(texts);
  };
  return programming;
}

// Created on first use and then kept, so texts set by relabel() are still there when the menu item
// opens the dialog. The main window is its parent and deletes it.
newIpForm& AddressProgramming::newAddressDialog()
{
  if (!m_newIpForm)
    m_newIpForm = new newIpForm(&m_window);
  return *m_newIpForm;
}

void AddressProgramming::relabel(const AddressDialogTexts& texts) { newAddressDialog().relabel(texts); }

// If m_runDialog is set, it stands in for exec() and must return a dialog result code, since
// mnuSetNewIP_Click compares the value with QDialog::Accepted.
int AddressProgramming::run(QDialog& dialog) { return m_runDialog ? m_runDialog(dialog) : dialog.exec(); }

// Sends nothing to the scale. The accepted address goes to the window, the octet store, the
// settings and the label, and newIp_Click later takes it from the window.
void AddressProgramming::mnuSetNewIP_Click()
{
  newIpForm& dialog = newAddressDialog();
  dialog.load(m_window.newScaleAddress);
  if (run(dialog) != QDialog::Accepted || dialog.chosenAddress().isEmpty())
    return;
  const QString address = dialog.chosenAddress();
  m_window.newScaleAddress = address;
  // The octet store gets a copy, so the setting and the label below use the address just as the
  // dialog returned it.
  QString copy = address;
  iputil::storeNewAddressOctets(copy);
  ServiceSettings::saveSetting(ServiceSettings::IpStores, ServiceSettings::newIpString, address);
  if (auto* label = m_window.findChild<QLabel*>(QStringLiteral("lblNewIp"))) {
    label->setText(address);
    label->setEnabled(true);
  }
}

void AddressProgramming::newIp_Click()
{
  if (!m_window.connectionState().scaleConnected) {
    m_window.connection().ShowNotConnectedError();
    return;
  }
  const MsgResult answer = servicePrompt().messageBox(
      language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("queryIPUpdate"), 1504),
      MsgIcon::Question, MsgButtons::YesNo, language::text(QStringLiteral("MISC"), QStringLiteral("ProgramNewIP"), 318));
  if (answer == MsgResult::Yes)
    sendTwoPart(newIpVerb, m_window.newScaleAddress);
}

void AddressProgramming::updateMak_Click()
{
  const QString section = QStringLiteral("MAC_ADDRESS");
  if (!m_window.connectionState().scaleConnected) {
    m_window.connection().ShowNotConnectedError();
    return;
  }
  // Has to run before the test below, which relies on the CPU type held in the connection state
  // afterwards.
  m_window.queryCpuType();
  if (m_window.connectionState().scaleCpuType == ScaleConnectionState::kCpuTypeLkFamily) {
    showMessage(language::text(section, QStringLiteral("macNotAllowedLK"), 402), MsgIcon::None,
                language::text(section, QStringLiteral("programMAC"), 401));
    return;
  }

  // The answer is copied out because the dialog is destroyed at the end of the inner block, before
  // the confirmation is shown. macAccepted() decides here; the result of run() is not used.
  bool accepted = false;
  {
    newMakForm dialog(m_window.commandLine().has(CommandLine::productionMode), &m_window);
    run(dialog);
    accepted = dialog.macAccepted();
  }
  if (!accepted)
    return;
  const MsgResult answer =
      servicePrompt().messageBox(language::text(section, QStringLiteral("queryMACUpdate"), 400), MsgIcon::Question,
                                 MsgButtons::YesNo, language::text(section, QStringLiteral("programMAC"), 401));
  if (answer == MsgResult::Yes)
    sendTwoPart(newMacVerb, iputil::newMacText());
}

// The order is fixed: verb first, then argument. If the first Send throws, the argument is not
// sent and the error is reported once. toLatin1() makes one byte of each character, as the frame
// text requires.
void AddressProgramming::sendTwoPart(const char* verb, const QString& argument)
{
  try {
    m_window.connection().Send(TextCommandFrame::Build(verb));
    m_window.connection().Send(TextCommandFrame::Argument(argument.toLatin1()));
  } catch (const ServiceToolError& error) {
    reportError(error);
  }
}

// An installed hook replaces the connection's own handler, so an error is reported by one of them
// and not both.
void AddressProgramming::reportError(const ServiceToolError& error)
{
  if (m_window.hooks().standardErrorHandler)
    m_window.hooks().standardErrorHandler(error.Number(), error.Description());
  else
    m_window.connection().StandardErrorHandler(error);
}
