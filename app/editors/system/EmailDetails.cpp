/*
 * Edits the mail server, account and address part of the shared settings record, sends a test mail
 * with it and prints the alert report. FillFromRecord copies the record to the controls and
 * StoreToRecord copies it back, which callers do after Validate has accepted the port. Sending and
 * printing store first and then read the record, not the controls. The port text last shown is
 * remembered so that an untouched port is neither checked nor rewritten, and a quiet flag keeps
 * filling from marking the page as changed.
 */
#include "app/editors/system/EmailDetails.h"

#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/SystemDoc.h"
#include "controls/widgets/IntegerEdit.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "controls/print/PrintInfo.h"
#include "core/datafile/FilePaths.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

TZ_IMPLEMENT_DYNCREATE(CEmailDetails, CObject)

namespace {

constexpr int kDetailsCategory = 27;
// These lengths limit what can be typed; PutDetailsText still cuts the text to the real size of
// each record field.
constexpr int kDetailsAddressLength = 64;
constexpr int kDetailsShortLength = 32;

QString DetailsText(const char* key, UINT id)
{
  return QString::fromStdString(GetLangString(kDetailsCategory, key, id));
}

template <std::size_t N>
void PutDetailsText(char (&field)[N], const QString& text)
{
  const QByteArray bytes = text.toLatin1();
  // Clearing the whole field removes the tail of a longer old text and supplies the terminator, as
  // at most N - 1 bytes are copied. In a field of 8 bytes, ten characters leave the first seven
  // and a zero.
  std::memset(field, 0, N);
  std::memcpy(field, bytes.constData(), std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), N - 1));
}

template <std::size_t N>
QString DetailsTextOf(const char (&field)[N])
{
  // The length is bounded by the field, so a text that fills it without a terminator is not read
  // past its end.
  return QString::fromLatin1(field, static_cast<qsizetype>(strnlen(field, N)));
}

// The four bytes of a dotted IPv4 address; false for any other text.
bool ParseDottedServer(const QString& text, BYTE (&address)[4])
{
  const QStringList parts = text.trimmed().split(QLatin1Char('.'));
  if (parts.size() != 4)
    return false;
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const uint value = parts[i].toUInt(&ok);
    if (!ok || value > 255 || parts[i].isEmpty())
      return false;
    address[i] = static_cast<BYTE>(value);
  }
  return true;
}

QString DottedServer(const BYTE (&address)[4])
{
  return QStringLiteral("%1.%2.%3.%4").arg(address[0]).arg(address[1]).arg(address[2]).arg(address[3]);
}

bool IsNoAddress(const BYTE (&address)[4])
{
  return address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0;
}

// The server as the page shows it: the name, or without one the address.
QString ServerText(const sysdata::EMAIL_DETAILS_STRUC& details)
{
  // With neither name nor address the text is empty rather than 0.0.0.0. StoreToRecord compares
  // the edit with this same text to detect a change, so a different display form here changes what
  // counts as edited.
  if (details.serverName[0] != '\0' || IsNoAddress(details.serverAddress))
    return DetailsTextOf(details.serverName);
  return DottedServer(details.serverAddress);
}

} // namespace

// The controls do not exist until OnPageCreated, which is why the methods below test their
// pointers.
CEmailDetails::CEmailDetails()
  : CAlertPageBase(this, CSystemDoc::kEmailPage), m_sender(mailtest::MakeCurlSmtpSender())
{
}

CEmailDetails::~CEmailDetails()
{
  // Withdraws the pointer so the document does not call a deleted page, but leaves it alone if
  // another page has registered since.
  if (m_pSettings && m_pSettings->DetailsPage() == this)
    m_pSettings->SetDetailsPage(nullptr);
}

QWidget* CEmailDetails::Control(int id) const
{
  // Works because BuildControls gives the controls their id-based object names; the search is
  // recursive, so it also reaches the radio buttons inside the group box.
  return findChild<QWidget*>(DialogControlName(id));
}

// ---- Creation ------------------------------------------------------------------------------

void CEmailDetails::OnPageCreated()
{
  if (FindSettings())
    m_pSettings->SetDetailsPage(this);
  BuildControls();
  SetPreviewTitle(DetailsText("alertReport", 8666));
  // Must follow BuildControls, since filling returns at once while the controls are missing.
  FillFromRecord();
}

void CEmailDetails::BuildControls()
{
  const auto label = [this](int id, const char* key, UINT textId) {
    auto* text = new QLabel(DetailsText(key, textId), this);
    text->setObjectName(DialogControlName(id));
    return text;
  };
  const auto edit = [this](int id, int length) {
    auto* field = new QLineEdit(this);
    field->setObjectName(DialogControlName(id));
    field->setMaxLength(length);
    // textEdited reports the user's typing and not setText, so filling the field from the record
    // does not mark the page.
    connect(field, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    return field;
  };

  auto* connection = new QGroupBox(DetailsText("connectionSetup", 8613), this);
  connection->setObjectName(DialogControlName(IDC_CONNECTION_LABEL));
  m_lan = new QRadioButton(DetailsText("lan", 8614), connection);
  m_lan->setObjectName(DialogControlName(IDC_LAN));
  m_dialup = new QRadioButton(DetailsText("dialup", 8615), connection);
  m_dialup->setObjectName(DialogControlName(IDC_DIALUP));
  auto* radios = new QHBoxLayout(connection);
  radios->addWidget(m_lan);
  radios->addWidget(m_dialup);
  radios->addStretch(1);
  // clicked comes from the user and not from setChecked, so FillFromRecord has to update the
  // telephone field itself.
  for (QRadioButton* radio : {m_lan, m_dialup})
    connect(radio, &QRadioButton::clicked, this, [this] {
      MarkChanged();
      OnConnectionType();
    });

  m_server = edit(IDC_SERVER, kDetailsAddressLength);
  m_port = new CIntegerEdit(this);
  m_port->setObjectName(DialogControlName(IDC_PORT));
  m_port->setMaximumWidth(80);
  const std::string range = GetLangString(4, "errorRange", 6118);
  m_port->SetErrorMessage(range.c_str());
  m_port->SetRange(1, 65535, FALSE);
  m_port->SetValue(CEmailAlertDoc::kDefaultPort, FALSE);
  connect(m_port, &CIntegerEdit::enChange, this, [this] { MarkChanged(); });
  m_telephoneLabel = label(IDC_TELEPHONE_LABEL, "telephoneNumber", 8617);
  m_telephone = edit(IDC_TELEPHONE, kDetailsShortLength);
  m_auth = new QComboBox(this);
  m_auth->setObjectName(DialogControlName(IDC_AUTH));
  // The item data is the record's authenticationType, so the store does not depend on the order of
  // items. "None" should stay first all the same, because FillFromRecord falls back to index 0 for
  // a type it cannot find.
  m_auth->addItem(DetailsText("none", 8625), 0);
  m_auth->addItem(DetailsText("login", 8627), 1);
  m_auth->addItem(DetailsText("plain", 8626), 2);
  connect(m_auth, &QComboBox::activated, this, [this] { MarkChanged(); });
  m_user = edit(IDC_USER, kDetailsShortLength);
  m_password = edit(IDC_PASSWORD, kDetailsShortLength);
  m_password->setEchoMode(QLineEdit::Password);
  m_from = edit(IDC_FROM, kDetailsAddressLength);
  m_sendTo = edit(IDC_SEND_TO, kDetailsAddressLength);
  m_copyTo = edit(IDC_COPY_TO, kDetailsAddressLength);
  m_replyTo = edit(IDC_REPLY_TO, kDetailsAddressLength);

  auto* fields = new QGridLayout;
  int row = 0;
  // Takes row by reference and advances it, so the order of the calls below is the order on the
  // page.
  const auto add = [&](QWidget* text, QWidget* field) {
    fields->addWidget(text, row, 0);
    fields->addWidget(field, row, 1);
    ++row;
  };
  add(label(IDC_SERVER_LABEL, "serverIP", 8616), m_server);
  add(label(IDC_PORT_LABEL, "serverPort", 8624), m_port);
  add(m_telephoneLabel, m_telephone);
  add(label(IDC_AUTH_LABEL, "authType", 8618), m_auth);
  add(label(IDC_USER_LABEL, "userName", 8619), m_user);
  add(label(IDC_PASSWORD_LABEL, "password", 8620), m_password);
  add(label(IDC_FROM_LABEL, "from", 8667), m_from);
  add(label(IDC_SEND_TO_LABEL, "sendTo", 8621), m_sendTo);
  add(label(IDC_COPY_TO_LABEL, "copyTo", 8622), m_copyTo);
  add(label(IDC_REPLY_TO_LABEL, "replyTo", 8623), m_replyTo);
  fields->setColumnStretch(1, 1);

  m_sendButton = MakeButton(IDC_SEND_EMAIL, DetailsText("sendEmail", 8607));
  m_resetButton = MakeButton(IDC_RESET, DetailsText("reset", 8609));
  m_printButton = MakeButton(IDC_PRINT, DetailsText("print", 8608));
  connect(m_sendButton, &QPushButton::clicked, this, [this] { OnSendEmail(); });
  connect(m_resetButton, &QPushButton::clicked, this, [this] { OnReset(); });
  connect(m_printButton, &QPushButton::clicked, this, [this] { OnPrintPreview(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(connection);
  layout->addLayout(fields);
  layout->addStretch(1);
  layout->addLayout(ButtonRow({m_sendButton, m_printButton, m_resetButton}));
}

BOOL CEmailDetails::OnSetActive()
{
  // Refilled on each activation, because the record is shared and may have changed while another
  // page was on show.
  FillFromRecord();
  ShowActivePage();
  return TRUE;
}

BOOL CEmailDetails::OnKillActive()
{
  // The page can always be left; what cannot be taken stays as it was.
  if (Validate())
    StoreToRecord();
  return TRUE;
}

void CEmailDetails::SettingsLoaded()
{
  FillFromRecord();
  ShowFileName();
  if (isVisible())
    UpdateVersionText();
}

void CEmailDetails::MarkChanged()
{
  if (!m_quiet && m_pSettings)
    m_pSettings->SetPageModified(CSystemDoc::kEmailPage, true);
}

// ---- Controls and record ----------------------------------------------------------------------

void CEmailDetails::FillFromRecord()
{
  // m_server stands for all the controls, which BuildControls creates together.
  if (!m_pSettings || !m_server)
    return;
  // Controls may report a change while they are being filled; MarkChanged ignores it as long as
  // this is set. It must be cleared again on the way out, or later edits would go unmarked.
  m_quiet = true;
  const sysdata::EMAIL_DETAILS_STRUC& details = m_pSettings->Record().details;
  m_lan->setChecked(details.serverType == 0);
  m_dialup->setChecked(details.serverType == 1);
  m_server->setText(ServerText(details));
  // A port no page could store (0: a record never set) shows empty and
  // stays as it is until one is typed.
  if (details.port >= 1)
    m_port->SetValue(details.port, FALSE);
  else
    m_port->clear();
  // Taken from the control after it was set, so it matches the text exactly as displayed. Port 0
  // gives an empty text here, which lets Validate pass and keeps the 0 in the record until
  // something is typed.
  m_shownPort = m_port->text();
  m_telephone->setText(DetailsTextOf(details.telephone));
  // findData gives -1 for a type that is not in the list; that shows as the first item.
  const int auth = m_auth->findData(static_cast<int>(details.authenticationType));
  m_auth->setCurrentIndex(auth >= 0 ? auth : 0);
  m_user->setText(DetailsTextOf(details.userName));
  m_password->setText(DetailsTextOf(details.password));
  // The sender is kept beside the record, not in it, so it does not go into an alert file with the
  // other fields.
  m_from->setText(QString::fromStdString(m_pSettings->Sender()));
  m_sendTo->setText(DetailsTextOf(details.sendTo));
  m_copyTo->setText(DetailsTextOf(details.copyTo));
  m_replyTo->setText(DetailsTextOf(details.replyTo));
  // Needs the radio buttons to be set already, as it reads the dial-up one.
  EnableTelephone();
  m_quiet = false;
}

BOOL CEmailDetails::Validate()
{
  if (!m_port)
    return TRUE;
  // An untouched port passes without a check, including the empty text of a port 0 that the user
  // did not enter.
  if (m_port->text() == m_shownPort)
    return TRUE;
  const long port = m_port->GetValue();
  // A changed port must lie in 1 to 65535: 65535 passes, while 0, 65536 and an emptied field bring
  // up the range message and put the focus back on the field.
  if (m_port->text().trimmed().isEmpty() || port < 1 || port > 65535) {
    m_port->ShowErrorMsg();
    m_port->setFocus();
    return FALSE;
  }
  return TRUE;
}

void CEmailDetails::StoreToRecord()
{
  // Does not check values itself: call Validate first, since the port is narrowed to 16 bits
  // further down.
  if (!m_pSettings || !m_server)
    return;
  sysdata::EMAIL_DETAILS_STRUC& details = m_pSettings->Record().details;
  details.serverType = m_dialup->isChecked() ? 1 : 0;
  // The server as shown is the record's name and address as they stand (a
  // record may hold both). A new dotted address is kept as its four bytes
  // with no name; a new name without an address.
  if (const QString server = m_server->text(); server != ServerText(details)) {
    BYTE address[4] = {};
    if (ParseDottedServer(server, address)) {
      std::memset(details.serverName, 0, sizeof details.serverName);
      std::memcpy(details.serverAddress, address, sizeof address);
    } else {
      PutDetailsText(details.serverName, server.trimmed());
      std::memset(details.serverAddress, 0, sizeof details.serverAddress);
    }
  }
  // Fits a WORD because Validate has limited a changed port to 65535. Remembering the new text
  // makes a second store without further typing leave the port alone.
  if (m_port->text() != m_shownPort) {
    details.port = static_cast<WORD>(m_port->GetValue());
    m_shownPort = m_port->text();
  }
  PutDetailsText(details.telephone, m_telephone->text());
  details.authenticationType = static_cast<BYTE>(m_auth->currentData().toInt());
  PutDetailsText(details.userName, m_user->text());
  // Not trimmed, unlike the addresses below: a space at either end may be part of the password.
  PutDetailsText(details.password, m_password->text());
  m_pSettings->Sender() = m_from->text().toStdString();
  PutDetailsText(details.sendTo, m_sendTo->text().trimmed());
  PutDetailsText(details.copyTo, m_copyTo->text().trimmed());
  PutDetailsText(details.replyTo, m_replyTo->text().trimmed());
}

void CEmailDetails::EnableTelephone()
{
  // Only the enabled state changes. A number typed earlier stays in the field and is still stored
  // when LAN is chosen.
  const bool dialup = m_dialup && m_dialup->isChecked();
  if (m_telephoneLabel)
    m_telephoneLabel->setEnabled(dialup);
  if (m_telephone)
    m_telephone->setEnabled(dialup);
}

void CEmailDetails::OnConnectionType()
{
  if (Validate())
    EnableTelephone();
}

// ---- Test mail ----------------------------------------------------------------------------------

mailtest::MailMessage CEmailDetails::CreateTestMessage() const
{
  mailtest::MailMessage message;
  if (!m_pSettings)
    return message;
  const sysdata::EMAIL_DETAILS_STRUC& details = m_pSettings->Record().details;
  message.from = m_pSettings->Sender();
  // An empty address adds no entry, so the lists do not carry blank recipients. The field's text
  // goes in as one entry without being split.
  if (details.sendTo[0] != '\0')
    message.to.push_back(DetailsTextOf(details.sendTo).toStdString());
  if (details.copyTo[0] != '\0')
    message.cc.push_back(DetailsTextOf(details.copyTo).toStdString());
  message.replyTo = DetailsTextOf(details.replyTo).toStdString();
  message.subject = GetLangString(kDetailsCategory, "textSubject", 8629);
  message.body = "\r\n" + GetLangString(kDetailsCategory, "textBody", 8630);
  return message;
}

mailtest::SmtpServer CEmailDetails::ServerSettings() const
{
  mailtest::SmtpServer server;
  if (!m_pSettings)
    return server;
  const sysdata::EMAIL_DETAILS_STRUC& details = m_pSettings->Record().details;
  // The name wins when the record holds both a name and an address.
  server.host = details.serverName[0] != '\0' ? DetailsTextOf(details.serverName).toStdString()
                                              : DottedServer(details.serverAddress).toStdString();
  server.port = details.port;
  // A type other than 1 or 2 means no login, in line with the combo box, which shows unknown types
  // as its first item.
  server.login = details.authenticationType == 1   ? mailtest::SmtpLogin::Login
                 : details.authenticationType == 2 ? mailtest::SmtpLogin::Plain
                                                   : mailtest::SmtpLogin::None;
  server.userName = DetailsTextOf(details.userName).toStdString();
  server.password = DetailsTextOf(details.password).toStdString();
  // The TLS mode and the CA file come from the application's profile, not from the settings
  // record, so they are not part of what a scale receives. Without a profile entry the mode is
  // Try.
  server.tls = GetProfileInt(kMailSection, kRequireTlsEntry, 0) != 0 ? mailtest::SmtpTls::Require
                                                                      : mailtest::SmtpTls::Try;
  server.caFile = GetProfileString(kMailSection, kCaFileEntry, "");
  return server;
}

void CEmailDetails::OnSendEmail()
{
  if (!Validate() || !m_pSettings || !m_sender)
    return;
  // ServerSettings and CreateTestMessage read the record, so the typed values must be stored
  // before they run. They stay in the record even if sending fails.
  StoreToRecord();
  // Override cursors stack in Qt, so each set needs its restore; an early return added between the
  // two would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const mailtest::SendResult sent = m_sender->Send(ServerSettings(), CreateTestMessage());
  QApplication::restoreOverrideCursor();
  // Success is assumed and replaced for the two failure stages, which append the last reply to
  // tell a refused connection from a refused mail.
  std::string text = GetLangString(kDetailsCategory, "emailSendOK", 8628);
  unsigned icon = TZ_MB_ICONINFORMATION;
  if (sent.stage == mailtest::SendResult::NotConnected) {
    text = GetLangString(kDetailsCategory, "failedToConnectSMTP", 8611) + "\n" + sent.lastReply;
    icon = TZ_MB_ICONSTOP;
  } else if (sent.stage == mailtest::SendResult::NotSent) {
    text = GetLangString(kDetailsCategory, "failedToSendSMTP", 8612) + "\n" + sent.lastReply;
    icon = TZ_MB_ICONSTOP;
  }
  TzMessageBox(text, TZ_MB_OK | icon);
}

// ---- Commands -----------------------------------------------------------------------------------

bool CEmailDetails::TakeValues()
{
  // On a bad port nothing at all is stored, so the record does not end up with half of the page.
  if (!Validate())
    return false;
  StoreToRecord();
  return true;
}

bool CEmailDetails::OnPrintCommand()
{
  OnPrintPreview();
  return true;
}

bool CEmailDetails::event(QEvent* event)
{
  // Application messages are tried first; the print base class sees an event only when the
  // dispatch did not take it.
  return DispatchAppMessage(event) || CPrintPrevPage::event(event);
}

// ---- The alert report ---------------------------------------------------------------------------

void CEmailDetails::OnPrintPreview()
{
  if (!Validate())
    return;
  // The report is drawn from the record, so unsaved typing has to be stored before the preview
  // opens.
  StoreToRecord();
  OnPagePrintPreview();
}

bool CEmailDetails::OnPreparePrinting(CPrintInfo* pInfo)
{
  // The page limit is set before the base class prepares the job, and OnPrint relies on it: it
  // draws everything on one page and does not look for a second.
  if (pInfo)
    pInfo->SetMaxPage(1);
  return CPrintPrevPage::OnPreparePrinting(pInfo);
}

void CEmailDetails::OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo)
{
  // Taken once per job, so drawing the page again shows the same time in the title.
  m_printStarted = QDateTime::currentDateTime();
  CPrintPrevPage::OnBeginPrinting(dc, pInfo);
}

void CEmailDetails::OnPrint(QPainter* dc, CPrintInfo* pInfo)
{
  if (!dc || !pInfo || !m_pSettings)
    return;
  const sysdata::COMBINED_DETAILS& record = m_pSettings->Record();
  const sysdata::EMAIL_DETAILS_STRUC& details = record.details;
  const QRect page = pInfo->m_rectDraw;
  QFont font(QStringLiteral("Arial"));
  // Sized from the page so the layout keeps its proportions at different resolutions: a page 3500
  // pixels high gives 50, while one of 420 would give 6 and is raised to 8.
  font.setPixelSize(std::max(8, page.height() / 70));
  dc->setFont(font);
  // One and a half font heights per line; the margins and gaps below are multiples of it, so they
  // scale with the font.
  const int line = dc->fontMetrics().height() * 3 / 2;
  const int margin = line;
  int y = page.top() + margin;
  // y is the top of the current line, while drawText at a point expects the baseline, hence the
  // added ascent. y is captured by reference, so each call uses its latest value.
  const auto text = [&](int x, const QString& value) {
    dc->drawText(QPoint(x, y + dc->fontMetrics().ascent()), value);
  };

  // Title: report, date and time printing began, the file's name.
  QFont bold = font;
  bold.setBold(true);
  dc->setFont(bold);
  const QString when = QLocale().toString(m_printStarted, QLocale::ShortFormat);
  text(page.left() + margin, QStringLiteral("%1 - %2, [%3]")
                               .arg(DetailsText("alertReport", 8666), when,
                                    QString::fromStdString(GetNameFromPath(m_pSettings->FileName().c_str()))));
  y += 2 * line;
  dc->setFont(font);

  // The details box: label and value per line; the password never shows.
  const QString authNames[] = {DetailsText("none", 8625), DetailsText("login", 8627), DetailsText("plain", 8626)};
  const QString server = details.serverName[0] != '\0' || IsNoAddress(details.serverAddress)
                           ? DetailsTextOf(details.serverName)
                           : DottedServer(details.serverAddress);
  // An authentication type above 2 is printed as none, which keeps the index inside authNames. The
  // password is a fixed run of asterisks, so even its length does not show.
  const std::pair<QString, QString> rows[] = {
    {DetailsText("authType", 8618), authNames[details.authenticationType < 3 ? details.authenticationType : 0]},
    {DetailsText("serverIP", 8616), server},
    {DetailsText("serverPort", 8624), QString::number(details.port)},
    {DetailsText("telephoneNumber", 8617), DetailsTextOf(details.telephone)},
    {DetailsText("userName", 8619), DetailsTextOf(details.userName)},
    {DetailsText("password", 8620), QStringLiteral("**********")},
    {DetailsText("sendTo", 8621), DetailsTextOf(details.sendTo)},
    {DetailsText("copyTo", 8622), DetailsTextOf(details.copyTo)},
    {DetailsText("replyTo", 8623), DetailsTextOf(details.replyTo)},
  };
  // Remembered because the frame can be drawn only after the rows, when its height is known.
  const int boxTop = y;
  y += line / 2;
  dc->setFont(bold);
  text(page.left() + 2 * margin, DetailsText("emailDetails", 8601));
  dc->setFont(font);
  y += line;
  const int valueX = page.left() + page.width() / 3;
  for (const auto& [label, value] : rows) {
    text(page.left() + 2 * margin, label);
    text(valueX, QStringLiteral("- ") + value);
    y += line;
  }
  // Half a line, the heading, nine rows and another half line make eleven lines: with a line of 30
  // the box is 330 high.
  dc->drawRect(QRect(page.left() + margin, boxTop, page.width() - 2 * margin, y - boxTop + line / 2));
  y += 2 * line;

  // The alert table.
  const int columns[] = {page.left() + margin, page.left() + page.width() / 6, page.left() + page.width() * 3 / 5,
                         page.left() + page.width() * 4 / 5};
  const QString headings[] = {DetailsText("alertNumber", 8632), DetailsText("description", 8633),
                              DetailsText("status", 8634), DetailsText("triggerLimit", 8635)};
  dc->setFont(bold);
  for (int c = 0; c < 4; ++c)
    text(columns[c], headings[c]);
  dc->setFont(font);
  y += line;
  dc->drawLine(page.left() + margin, y - line / 4, page.right() - margin, y - line / 4);
  for (int slot = 0; slot < m_pSettings->GetAlertCount(); ++slot) {
    const sysdata::ALERT_SETUP_STRUC& alert = record.alerts[slot];
    // An empty slot prints nothing but still takes up its line, so the position on paper matches
    // the slot number.
    if (alert.alertNumber != 0) {
      // Padded on the left to four characters, so 5 becomes three spaces and a 5.
      text(columns[0], QStringLiteral("%1").arg(alert.alertNumber, 4));
      text(columns[1], QString::fromStdString(m_pSettings->GetAlertName(alert.alertNumber)));
      text(columns[2], alert.status != 0 ? DetailsText("enabled", 8665) : DetailsText("disabled", 8664));
      text(columns[3], QStringLiteral("%1").arg(alert.triggerLimit, 4));
    }
    y += line;
  }

  // The footer is placed from the bottom of the page, wherever the table ended.
  y = page.bottom() - margin - line;
  // The fixed total of 1 goes with the page limit set in OnPreparePrinting; change both together.
  const QString footer = QStringLiteral("Page %1 of %2").arg(pInfo->m_nCurPage).arg(1);
  dc->drawText(QRect(page.left(), y, page.width(), line), Qt::AlignHCenter, footer);
}
