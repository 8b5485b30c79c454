// Opening the discovery socket and sending enquiries: one at a time, to each
// subnet, to the proxy, and the timed sweep of a /24 network.
#include "comms/discovery/UDPServiceSocket.h"

#include "comms/discovery/IPAddressText.h"
#include "comms/discovery/LoopbackRouting.h"
#include "comms/report/SocketErrorMsg.h"
#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/LoopbackSetting.h"
#include "platform/settings/Profile.h"
#include "platform/utl/Routing.h"
#include "platform/waits/Waits.h"

#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include <cstring>

namespace {

constexpr int kWsaNotSocket = 10038;
constexpr int kWsaHostNotFound = 11001;

QByteArray Enquiry(const char* text)
{
  // The support tool sends the enquiry without its terminating NUL.
  return QByteArray(text, static_cast<qsizetype>(std::strlen(text)));
}

std::string TrimmedSetting(std::string text)
{
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

CUDPServiceSocket::CUDPServiceSocket(QObject* parent)
  : QObject(parent), m_pTimer(new QTimer(this)), m_routing(std::make_shared<CRouting>())
{
  if (LoopbackScalesAllowed()) {
    // Simulated scales: every enquiry stays on the loopback network.
    m_bAllowLoopback = true;
    m_bLoopbackOnly = true;
    m_routing = std::make_shared<CLoopbackRouting>();
  }
  // 10 ms apart, as a multimedia timer would keep them.
  m_pTimer->setTimerType(Qt::PreciseTimer);
  m_pTimer->setInterval(kUnicastPeriodMs);
  connect(m_pTimer, &QTimer::timeout, this, &CUDPServiceSocket::OnSweepTick);
}

CUDPServiceSocket::~CUDPServiceSocket()
{
  StopSweep();
  m_ports.clear();
}

void CUDPServiceSocket::SetRouting(std::shared_ptr<const CRouting> routing)
{
  m_routing = routing ? std::move(routing) : std::make_shared<CRouting>();
}

bool CUDPServiceSocket::IsOpen() const
{
  return m_pSocket != nullptr;
}

bool CUDPServiceSocket::OpenSocket()
{
  CloseSocket();
  auto* socket = new QUdpSocket(this);
  // Qt allows broadcasts on every datagram socket it creates.
  if (!socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
    SocketErrorMsg(WsaErrorFromSocketError(socket->error()));
    delete socket;
    return false;
  }
  connect(socket, &QUdpSocket::readyRead, this, &CUDPServiceSocket::ReadPendingDatagrams);
  m_pSocket = socket;
  return true;
}

void CUDPServiceSocket::Close()
{
  StopSweep();
  CloseSocket();
}

void CUDPServiceSocket::CloseSocket()
{
  if (!m_pSocket)
    return;
  m_pSocket->close();
  // Close may come from a handler that runs inside this socket's own reading
  // (a message box's event loop): the object goes when that has returned.
  m_pSocket->deleteLater();
  m_pSocket = nullptr;
}

int CUDPServiceSocket::CreateUDPService(UDPSCANTYPE type, const char* address)
{
  StopSweep();
  if (!OpenSocket())
    return 0;
  RemoveScaleIPDetails();
  m_strProxySent.clear();
  switch (type) {
  case UDPSCAN_SUBNETS: return SendPeltoMaskEnquiry(nullptr);
  case UDPSCAN_BROADCAST: return SendPeltoStdEnquiry(nullptr);
  case UDPSCAN_PROXY: return SendPeltoProxyEnquiry();
  case UDPSCAN_UNICAST: m_strPrefix = address ? address : ""; return 1;
  }
  return 0;
}

bool CUDPServiceSocket::SendDatagram(const std::string& address, const QByteArray& datagram, int& error)
{
  if (!m_pSocket) {
    error = kWsaNotSocket;
    return false;
  }
  DWORD number = 0;
  if (!ParseInetAddr(address, number)) {
    error = kWsaHostNotFound;
    return false;
  }
  if (m_pSocket->writeDatagram(datagram, QHostAddress(number), m_nServicePort) != datagram.size()) {
    error = WsaErrorFromSocketError(m_pSocket->error());
    return false;
  }
  return true;
}

int CUDPServiceSocket::SendEnquiry(const std::string& address, const QByteArray& enquiry)
{
  int error = kWsaHostNotFound;
  DWORD number = 0;
  // While simulated scales are allowed, nothing is sent beyond this machine.
  const bool allowed = !m_bLoopbackOnly || (ParseInetAddr(address, number) && (number >> 24) == 127);
  if (allowed && SendDatagram(address, enquiry, error))
    return 1;
  SocketErrorMsg(error);
  return 0;
}

int CUDPServiceSocket::SendPeltoStdEnquiry(const char* address)
{
  const std::string target = address && *address ? address : m_routing->GetLimitedBroadcastAddress();
  return SendEnquiry(target, Enquiry(kStdEnquiry));
}

int CUDPServiceSocket::SendPeltoMaskEnquiry(const char* address)
{
  if (address && *address)
    return SendPeltoStdEnquiry(address);
  std::vector<std::string> broadcasts;
  if (!m_routing->GetBroadcastAddressFromMask(broadcasts))
    return SendPeltoStdEnquiry(nullptr);
  for (const std::string& broadcast : broadcasts)
    if (!SendPeltoStdEnquiry(broadcast.c_str()))
      return 0;
  return 1;
}

int CUDPServiceSocket::SendPeltoProxyEnquiry()
{
  const std::string proxy = TrimmedSetting(GetProfileString(kProxySection, kProxyEntry));
  if (proxy.empty()) {
    TzMessageBox(GetLangString(3, "proxyScanOff", 5612), TZ_MB_OK | TZ_MB_ICONWARNING);
    return 0;
  }
  m_strProxySent = proxy;
  return SendEnquiry(proxy, Enquiry(kProxyEnquiry));
}

int CUDPServiceSocket::SendPeltoUnicastEnquiry()
{
  m_nHost = 1;
  m_pTimer->start();
  return 1;
}

int CUDPServiceSocket::SendUnicast()
{
  const auto lastDot = m_strPrefix.rfind('.');
  const int host = m_nHost;
  if (host > kLastUnicastHost || lastDot == std::string::npos)
    return 0;
  m_nHost = host + 1;
  const std::string address = m_strPrefix.substr(0, lastDot + 1) + std::to_string(host);
  return SendPeltoStdEnquiry(address.c_str());
}

DWORD CUDPServiceSocket::UniscanTimeLeft() const
{
  const int host = m_nHost;
  if (host < 2 || host > kLastUnicastHost)
    return 0;
  return static_cast<DWORD>((273 - host) * kUnicastPeriodMs);
}

void CUDPServiceSocket::OnSweepTick()
{
  // A send error's message box runs an event loop in which the timer fires
  // again: that tick must not send.
  if (m_bInTick)
    return;
  m_bInTick = true;
  const bool through = m_nHost > kLastUnicastHost;
  if (!SendUnicast()) {
    StopSweep();
    m_owner.Post(WM_UDP_SWEEP_ENDED, through ? 1 : 0, 0);
  }
  m_bInTick = false;
}

void CUDPServiceSocket::StopSweep()
{
  m_pTimer->stop();
  m_nHost = 1;
}

int CUDPServiceSocket::AddToExisting(const char* address)
{
  if (!OpenSocket())
    return 0;
  RemovePortList();
  SleepAndYield(kAddToExistingPauseMs);
  return SendPeltoStdEnquiry(address);
}
