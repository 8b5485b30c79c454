/*
 * Runs the work that follows a change of the main tab. SSTab1_Click goes through its steps in
 * order on the window's shared connection state: layout and CPU type first, then remote mode
 * entered or left, then what the configuration, printer and general tabs need. Sending a text
 * command and waiting for its answer are separate steps. A flag in the connection state is raised
 * before the send, and the wait ends early once the flag has been cleared elsewhere.
 */
#include "servicetool/maintenance/MainTabChange.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/IpUtil.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/TextCommandFrame.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/maintenance/ConfigTransfer.h"
#include "servicetool/network/Modem.h"
#include "servicetool/core/ScaleConnectionState.h"

#include <QLineEdit>

namespace {


void callHook(const StartupHooks::Action& hook)
{
  if (hook)
    hook();
}

void noReplyBox()
{
  showMessage(language::text(QStringLiteral("MISC"), QStringLiteral("cannotGetConfig"), 316), MsgIcon::Critical,
              language::text(QStringLiteral("MISC"), QStringLiteral("connectFail"), 317));
}

} // namespace

MainTabChange::MainTabChange(frmMain& window, ConfigTransfer& transfer, QObject* parent)
  : QObject(parent), m_window(window), m_transfer(transfer)
{
  // The handle is copied into the lambda below, so just this one connection is cut when the scale
  // connection is destroyed.
  const QMetaObject::Connection tabs = connect(&window, &frmMain::tabChanged, this, &MainTabChange::SSTab1_Click);
  // The window's tabs may still change while it is taken apart, after its
  // connection has gone.
  connect(&window.connection(), &QObject::destroyed, this, [tabs] { QObject::disconnect(tabs); });
}

// NotConnected has already shown its own error. Failed means the connection was up but the send
// did not succeed.
MainTabChange::Sent MainTabChange::send(const char* verb)
{
  if (!m_window.connectionState().scaleConnected) {
    m_window.connection().ShowNotConnectedError();
    return Sent::NotConnected;
  }
  return m_window.connection().SendIfConnected(TextCommandFrame::Build(verb)) ? Sent::Yes : Sent::Failed;
}

void MainTabChange::SSTab1_Click(int index)
{
  if (m_window.state() == frmMain::State::Closing)
    return;
  ScaleConnectionState& link = m_window.connectionState();
  StartupHooks& hooks = m_window.hooks();

  m_window.setStandardLayout();
  if (link.scaleConnected) {
    // The query comes before the type is read, because the choice between the two keyboard frames
    // rests on scaleCpuType.
    m_window.queryCpuType();
    const bool lkStyle = link.scaleCpuType == ScaleConnectionState::kCpuTypeLkFamily;
    if (auto* lk = m_window.findChild<QWidget*>(QStringLiteral("fraLKStyleKeyboard")))
      lk->setVisible(lkStyle);
    if (auto* q = m_window.findChild<QWidget*>(QStringLiteral("fraQStyleKeyboard")))
      q->setVisible(!lkStyle);
  }
  callHook(hooks.clearBitmapTransfers);

  // The link is read again here, after the query. The remote tab without a connection takes the
  // other branch and leaves remote mode.
  if (index == frmMain::REMOTE_TAB && link.scaleConnected) {
    enterRemoteTab();
  } else {
    callHook(hooks.leaveRemoteMode);
    FrmSumm::delay(m_timing.afterLeaving);
  }

  // Once configReceived is set, later visits to the tab skip the fetch.
  if (index == frmMain::CONFIG_TAB && link.scaleConnected && !link.configReceived) {
    FrmSumm::delay(m_timing.beforeFetch);
    m_transfer.btnGetConf_Click();
  }

  if (index == frmMain::PRINTER_TAB && link.scaleConnected) {
    m_window.queryCpuType();
    callHook(hooks.fillAdChannelList);
  }

  if (index == frmMain::GENERAL_TAB && !link.scaleConnected && m_window.modemEnabled) {
    m_window.currentScaleAddress = modem::pppScaleAddress;
    QString octets = modem::pppScaleAddress;
    iputil::storeCurrentAddressOctets(octets);
    m_window.showCurrentScaleAddress(modem::pppScaleAddress);
  }
}

void MainTabChange::enterRemoteTab()
{
  ScaleConnectionState& link = m_window.connectionState();
  // Raised before the send, so that a quick reply cannot be overwritten by it.
  link.awaitingConfig = true;
  if (send(":VLDCONFIGGET:") == Sent::Failed)
    return;
  // Returns as soon as the flag drops, or after 2.0 seconds with the default timing. A missing
  // reply is reported, but the boot enquiry still follows.
  FrmSumm::delayUntil(m_timing.configReply, [&link] { return !link.awaitingConfig; });
  if (link.awaitingConfig)
    noReplyBox();

  link.awaitingBootEnquiry = true;
  if (send(":ENQBOOT:") == Sent::Failed) {
    link.awaitingBootEnquiry = false;
    return;
  }
  FrmSumm::delayUntil(m_timing.bootReply, [&link] { return !link.awaitingBootEnquiry; });
  if (link.awaitingBootEnquiry) {
    // The wait is over, so the flag is dropped before the message. Remote mode is entered even
    // without an answer.
    link.awaitingBootEnquiry = false;
    noReplyBox();
  }

  callHook(m_window.hooks().enterRemoteMode);
  if (auto* entry = m_window.findChild<QLineEdit*>(QStringLiteral("txtKeyboardEntryBox")))
    entry->setFocus();
  callHook(m_window.hooks().applyKeyboardMode);
}
