/*
 * Fetches the scale's configuration into the shared template and sends the template's choices
 * back. Get sends the request and waits; the reply enters through HandleConfigReply, which decodes
 * it and refreshes the bank on show. Set encodes the template, asks for confirmation and then
 * sends. m_valuesFromScale links the two: it records whether the last reply was decoded to its
 * end, and so decides which question Set asks.
 */
#include "servicetool/maintenance/ConfigTransfer.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/TextCommandFrame.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/maintenance/ConfigString.h"
#include "servicetool/maintenance/OptionBanksView.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QString errorSection = QStringLiteral("ERROR_MESSAGES");
const QString configSection = QStringLiteral("CONFIG_TAB");
const QString crlf = QStringLiteral("\r\n");
constexpr char getVerb[] = ":VLDCONFIGGET:";
constexpr char setVerb[] = ":VLDSETCONFIG:";

// Puts a blank where a minus sign would stand: 3 becomes " 3" and -1 stays "-1".
QString withSign(int value) { return value < 0 ? QString::number(value) : u' ' + QString::number(value); }

void optionsErrorBox(const QString& text)
{
  showMessage(text, MsgIcon::Critical, language::text(errorSection, QStringLiteral("optionsError"), 814));
}

// Slots count from 0 in the code but from 1 in the template file, so bank 2, slot 4 is shown as 3
// and 5.
QString slotName(int bank, int slot)
{
  return language::text(configSection, QStringLiteral("stringBank"), 101) + u' ' + withSign(bank + 1) + u' ' +
         language::text(errorSection, QStringLiteral("OptionNumber"), 818) + u' ' + withSign(slot + 1);
}

} // namespace

ConfigTransfer::ConfigTransfer(frmMain& window, configtemplate::ConfigTemplate& t, OptionBanksView& view,
                               QObject* parent)
  : QObject(parent)
  , m_window(window)
  , m_template(t)
  , m_view(view)
  , m_registration(window.replyHandlers(), *this)
{
  // The buttons belong to the window and are found by object name; one that is not there is simply
  // left unconnected.
  if (auto* get = window.findChild<QPushButton*>(QStringLiteral("btnGetConf")))
    connect(get, &QPushButton::clicked, this, &ConfigTransfer::btnGetConf_Click);
  if (auto* set = window.findChild<QPushButton*>(QStringLiteral("btnSetConf")))
    connect(set, &QPushButton::clicked, this, &ConfigTransfer::btnSetConf_Click);
  // A newly loaded template brings its own selected values, so what is held no longer comes from
  // the scale.
  connect(&view, &OptionBanksView::templateLoaded, this, [this] { m_valuesFromScale = false; });
}

ConfigTransfer::~ConfigTransfer() = default;

void ConfigTransfer::btnGetConf_Click()
{
  ScaleConnectionState& link = m_window.connectionState();
  ScaleConnection& connection = m_window.connection();
  if (link.scaleConnected) {
    // Set before sending, because the wait below watches this flag.
    link.awaitingConfig = true;
    if (!connection.SendCommand(TextCommandFrame::Build(getVerb)))
      return;
  } else {
    connection.ShowNotConnectedError();
  }
  // The wait can end early once the flag is cleared. A flag still set afterwards means no reply
  // was taken, which brings up the message.
  FrmSumm::delayUntil(1.0, [&link] { return !link.awaitingConfig; });
  if (link.awaitingConfig)
    showMessage(language::text(QStringLiteral("MISC"), QStringLiteral("cannotGetConfig"), 316), MsgIcon::Critical,
                language::text(QStringLiteral("MISC"), QStringLiteral("connectFail"), 317));
  m_view.checkTemplateFamily();
}

void ConfigTransfer::HandleConfigReply(const QByteArray& reply)
{
  m_configurationString = reply;
  decodeConfigString();
  const int bank = m_view.bankTabs()->currentIndex();
  // The current index is -1 when there are no tabs, and only the template's four banks have
  // records to show.
  if (bank >= 0 && bank < configtemplate::maxBanks)
    m_view.showOptionChoices(bank, m_view.list(bank)->currentRow(), false);
}

void ConfigTransfer::decodeConfigString()
{
  const configstring::Decoded result = configstring::decode(m_configurationString, m_template);
  // A wrong length alone does not count against the values: decode carries on regardless, and only
  // a fault that stopped it makes them incomplete.
  m_valuesFromScale = !result.versionMismatch && result.separatorMissingBank < 0 && result.tooBigBank < 0;
  auto* set = m_window.findChild<QPushButton*>(QStringLiteral("btnSetConf"));
  if (result.lengthWrong)
    optionsErrorBox(language::text(errorSection, QStringLiteral("ErrorInRxConfig"), 813) + crlf);
  if (result.versionMismatch) {
    optionsErrorBox(language::text(errorSection, QStringLiteral("configIncompat"), 815) + crlf + crlf);
    // Values of one version must not be sent to a scale that reported another; the button stays
    // off until a reply with the matching version enables it again.
    if (set)
      set->setEnabled(false);
    return;
  }
  // Enabled even if decoding stopped partway. m_valuesFromScale is then false, so Set asks the
  // question for a configuration that was not read.
  if (set)
    set->setEnabled(true);
  // decode stops at its first fault, so at most one of these two appears, though a wrong-length
  // message may have come before it.
  if (result.separatorMissingBank >= 0)
    optionsErrorBox(language::text(errorSection, QStringLiteral("configFormatError"), 816) + crlf);
  else if (result.tooBigBank >= 0)
    optionsErrorBox(language::text(errorSection, QStringLiteral("configSelectTooBig"), 817) + crlf +
                    slotName(result.tooBigBank, result.tooBigSlot));
}

void ConfigTransfer::btnSetConf_Click()
{
  // Encoding comes before the question, so nobody is asked to confirm a configuration that cannot
  // be sent.
  const configstring::Encoded encoded = configstring::encode(m_template);
  if (encoded.versionOutOfRange) {
    optionsErrorBox(language::text(errorSection, QStringLiteral("templateVersionInvalid"), 837) + crlf);
    return;
  }
  if (!encoded.ok()) {
    // A value wider than its field would shift every later field on the scale.
    optionsErrorBox(language::text(errorSection, QStringLiteral("configValueTooWide"), 836) + crlf +
                    slotName(encoded.bank, encoded.slot) + QStringLiteral(": ") +
                    m_template.option(encoded.bank, encoded.slot).title);
    return;
  }
  // From here the member holds the outgoing string in place of the last reply.
  m_configurationString = encoded.text;

  // After a disconnect the records may hold another scale's reply.
  const bool fromScale = m_valuesFromScale && m_window.connectionState().configReceived;
  const QString question =
      fromScale ? language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("queryConfigUpdate"), 1503)
                : language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("queryConfigNotRead"), 1520);
  const MsgResult answer = servicePrompt().messageBox(
      question,
      MsgIcon::Question, MsgButtons::YesNo, language::text(configSection, QStringLiteral("querySendNewConf"), 107));
  // Any answer but Yes sends nothing and leaves the template's values as they are.
  if (answer != MsgResult::Yes)
    return;
  // A failed send ends here, so the message below does not claim a configuration was sent.
  if (!m_window.connection().SendCommand(TextCommandFrame::Build(setVerb, {m_configurationString})))
    return;
  // Reports the sending alone; no answer from the scale is awaited here.
  showMessage(language::text(configSection, QStringLiteral("newConfigSent"), 108) + u' ' +
                  m_window.currentScaleAddress + crlf,
              MsgIcon::Information, language::text(configSection, QStringLiteral("configUpdated"), 109));
}
