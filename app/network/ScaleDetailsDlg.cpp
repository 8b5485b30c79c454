/*
 * Fetches a scale's property listing over a socket and shows it in a read-only text box, driven by
 * timers and socket messages instead of blocking waits. Connect opens the socket, the first timer
 * sends the greeting command, and OnSocketData gathers the replies and sends the property command.
 * m_stage decides how arriving data is read, and data that comes while idle or still connecting is
 * dropped. A complete listing or ShowNoInfo brings the dialog back to idle and enables the buttons
 * again.
 */
#include "app/network/ScaleDetailsDlg.h"

#include "comms/socket/DCUSocket.h"
#include "comms/socket/ScaleCommands.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/messages/AppMessage.h"
#include "platform/prompt/UserPrompt.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kConnectTimerId = 1;
constexpr int kReplyTimerId = 2;

// The edit control of the system wants CR LF line ends.
std::string WithCrLf(const std::string& text)
{
  std::string out;
  for (char c : text) {
    // "a\nb" becomes "a\r\nb", while text that already has CR LF passes unchanged, so converting
    // twice does no harm.
    if (c == '\n' && (out.empty() || out.back() != '\r'))
      out += '\r';
    out += c;
  }
  return out;
}

} // namespace

CScaleDetailsDlg::CScaleDetailsDlg(const std::string& address, QWidget* parent)
  : QDialog(parent), m_strAddress(address), m_nPort(CDCUSocket::kTextCommandPort)
{
  setWindowTitle(QStringLiteral("Scale Properties"));
  m_textCtrl = new QPlainTextEdit(this);
  m_textCtrl->setObjectName(DialogControlName(IDC_TEXT));
  m_textCtrl->setReadOnly(true);
  m_textCtrl->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_textCtrl->setMinimumSize(460, 300);
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  m_textCtrl->setFont(fixed);
  m_getAgain = new QPushButton(this);
  m_getAgain->setObjectName(DialogControlName(IDC_GET_AGAIN));
  m_clearWindow = new QPushButton(this);
  m_clearWindow->setObjectName(DialogControlName(IDC_CLEAR_WINDOW));
  m_close = new QPushButton(this);
  m_close->setObjectName(DialogControlName(IDC_CLOSE));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_getAgain);
  buttons->addWidget(m_clearWindow);
  buttons->addStretch(1);
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_textCtrl, 1);
  layout->addLayout(buttons);

  m_connectTimer.setSingleShot(true);
  m_replyTimer.setSingleShot(true);
  connect(&m_connectTimer, &QTimer::timeout, this, [this] { OnTimer(kConnectTimerId); });
  connect(&m_replyTimer, &QTimer::timeout, this, [this] { OnTimer(kReplyTimerId); });
  connect(m_getAgain, &QPushButton::clicked, this, [this] { OnGetAgain(); });
  connect(m_clearWindow, &QPushButton::clicked, this, [this] { OnClearWindow(); });
  connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where CDCUSocket is a complete type, because the unique_ptr member must be able to
// delete it.
CScaleDetailsDlg::~CScaleDetailsDlg()
{
  m_connectTimer.stop();
  m_replyTimer.stop();
}

int CScaleDetailsDlg::DoModal()
{
  return exec();
}

void CScaleDetailsDlg::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  if (!m_initialised)
    QTimer::singleShot(0, this, [this] {
      if (!m_initialised)
        OnInitDialog();
    });
}

void CScaleDetailsDlg::OnInitDialog()
{
  m_initialised = true;
  setWindowTitle(QString::fromStdString(m_strAddress));
  m_getAgain->setText(QString::fromStdString(GetLangString(6, "getAgain", 6585)));
  m_clearWindow->setText(QString::fromStdString(GetLangString(6, "clearWindow", 6586)));
  m_close->setText(QString::fromStdString(GetLangString(6, "close", 6587)));
  Connect();
}

bool CScaleDetailsDlg::IsBusy() const
{
  return m_stage != Stage::Idle;
}

void CScaleDetailsDlg::EnableButtons(bool enable)
{
  m_getAgain->setEnabled(enable);
  m_clearWindow->setEnabled(enable);
}

void CScaleDetailsDlg::ShowText()
{
  QString shown = QString::fromStdString(m_strText);
  // The text box breaks lines at LF alone, so the CRs kept in m_strText are taken out for display
  // only.
  shown.remove(QLatin1Char('\r'));
  m_textCtrl->setPlainText(shown);
}

void CScaleDetailsDlg::Connect()
{
  EnableButtons(false);
  m_received.clear();
  // The same socket object is closed and used again for a retry or a new request.
  if (m_pSocket)
    m_pSocket->Close();
  else
    m_pSocket = std::make_unique<CDCUSocket>(static_cast<QObject*>(this));
  m_stage = Stage::Connecting;
  if (m_pSocket->Connect(m_strAddress, m_nPort)) {
    // The greeting command is not sent here but when this delay ends, in OnTimer.
    m_connectTimer.start(kConnectDelayMs);
    return;
  }
  TzMessageBox(GetLangString(3, "cantConnectNet", 5538), TZ_MB_OK | TZ_MB_ICONSTOP);
  ShowNoInfo();
}

bool CScaleDetailsDlg::SendText(const char* command)
{
  // Emptied before each command, so the greeting's answer cannot turn up at the head of the
  // listing.
  m_received.clear();
  return m_pSocket && m_pSocket->SendMsg(std::string(command));
}

void CScaleDetailsDlg::OnTimer(int timerId)
{
  if (timerId == kConnectTimerId) {
    m_strText = WithCrLf(GetLangString(3, "waitObtainingInfo", 5637));
    ShowText();
    m_connectTimer.stop();
    m_stage = Stage::AwaitGreeting;
    if (SendText(scalecmd::kConnect)) {
      m_replyTimer.start(m_nReplyTimeout);
    } else if (++m_nRetry >= 2) {
      ShowNoInfo();
    } else {
      Connect();
    }
  } else if (timerId == kReplyTimerId) {
    m_replyTimer.stop();
    ShowNoInfo();
  }
}

LRESULT CScaleDetailsDlg::OnSocketData(const char* data, int count)
{
  // A closed connection (count 0) changes nothing here; the reply timer still running ends the
  // wait.
  if (count <= 0 || !data || (m_stage != Stage::AwaitGreeting && m_stage != Stage::AwaitListing))
    return 1;
  // The scale's reply may come in pieces: what arrived since the last command
  // is read as one text.
  m_received.append(data, static_cast<std::size_t>(count));
  if (m_stage == Stage::AwaitGreeting) {
    if (m_received.find(scalecmd::kConnectedOk) == std::string::npos) {
      if (m_received.size() > kMaxListing)
        ShowNoInfo();
      return 1;
    }
    m_connectTimer.stop();
    m_stage = Stage::AwaitListing;
    // If this send fails, the timer started for the greeting keeps running and leads to
    // ShowNoInfo. A successful send restarts it with the full time for the listing.
    if (SendText(kPropertyCommand))
      m_replyTimer.start(m_nReplyTimeout);
    return 1;
  }
  // The search covers all the gathered text, so a marker split as "END PRO" and "PERTY" is found
  // once the second piece arrives.
  const auto end = m_received.find(kListingEnd);
  if (end == std::string::npos) {
    if (m_received.size() > kMaxListing)
      ShowNoInfo();
    return 1;
  }
  std::string listing = m_received.substr(0, end);
  // The scale ends its texts with NULs; they are not part of the listing.
  std::erase(listing, '\0');
  m_replyTimer.stop();
  // A listing of nothing but blanks and line ends counts as no information.
  if (listing.find_first_not_of(" \t\r\n") == std::string::npos) {
    ShowNoInfo();
    return 1;
  }
  m_strText = WithCrLf(listing);
  m_stage = Stage::Idle;
  m_received.clear();
  m_pSocket->Close();
  EnableButtons(true);
  ShowText();
  return 1;
}

void CScaleDetailsDlg::ShowNoInfo()
{
  m_connectTimer.stop();
  m_replyTimer.stop();
  // Idle is set before the socket is closed, so data handed over during the close is ignored.
  m_stage = Stage::Idle;
  m_received.clear();
  m_strText = WithCrLf(GetLangString(3, "errorNoInfo", 5638));
  EnableButtons(true);
  ShowText();
  if (m_pSocket)
    m_pSocket->Close();
}

void CScaleDetailsDlg::OnGetAgain()
{
  m_strText.clear();
  ShowText();
  m_nRetry = 0;
  Connect();
}

void CScaleDetailsDlg::OnClearWindow()
{
  m_strText.clear();
  ShowText();
}

bool CScaleDetailsDlg::event(QEvent* event)
{
  if (auto* message = AsAppMessage(event); message && message->Message() == WM_SOCKET_DATA) {
    // The message carries the data pointer in WParam and the byte count in LParam; the handler's
    // return value goes back as the message result.
    message->SetResult(OnSocketData(reinterpret_cast<const char*>(message->WParam()),
                                    static_cast<int>(message->LParam())));
    return true;
  }
  return QDialog::event(event);
}
