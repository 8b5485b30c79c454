// The scale connection socket: routing of received data, connecting, and the
// address check.
#include "comms/socket/DCUSocket.h"
#include "comms/discovery/IPAddressText.h"
#include "comms/socket/ScaleCommands.h"
#include "core/app/AppCore.h"
#include "platform/messages/AppMessage.h"

#include <QtEndian>

#include <chrono>
#include <cstdio>
#include <cstring>

TZ_IMPLEMENT_DYNAMIC(CDCUSocket, CExSocket)

namespace {

using Clock = std::chrono::steady_clock;

// The longest a link reads on without a turn of the event loop.
constexpr auto kLongestLinkRun = std::chrono::milliseconds(50);

} // namespace

IDCUSocketReader::~IDCUSocketReader() = default;

void IDCUSocketReader::ConnectionEnded(std::string& peer, UINT& port)
{
  static const BYTE kNothing = 0;
  ProcessPendingRead(&kNothing, 0, peer, port);
}

CDCUSocket::CDCUSocket(bool wait) : m_waiter(wait) {}

CDCUSocket::CDCUSocket(IDCUSocketReader* ownerThread) : m_ownerThread(ownerThread) {}

CDCUSocket::CDCUSocket(QObject* ownerWindow) : m_ownerWindow(ownerWindow) {}

CDCUSocket::~CDCUSocket()
{
  m_life.reset();
}

int CDCUSocket::Connect(const std::string& host, UINT port)
{
  const int result = CExSocket::Connect(host, port);
  char line[400];
  if (result) {
    // Commands, answers and the link's single characters are small sends that
    // the scale waits for; none should sit out a delayed acknowledgement.
    SetLowDelay(true);
    m_address = host;
    m_endAnnounced = false;
    std::snprintf(line, sizeof line, "It took %d mS to connect to %s on Port %d", static_cast<int>(GetConnectTime()),
                  host.c_str(), static_cast<int>(port));
  } else {
    std::snprintf(line, sizeof line, "Could not connect to %s on Port %d", host.c_str(), static_cast<int>(port));
  }
  TzLog(line);
  return result;
}

int CDCUSocket::SendCommand(const std::string& word, const std::string& first, const std::string& second)
{
  const std::string frame = scalecmd::MakeCommandFrame(word, first, second);
  return SendMsg(reinterpret_cast<const BYTE*>(frame.data()), static_cast<int>(frame.size())) ? 1 : 0;
}

void CDCUSocket::HandleReceiveFromHere(IDCUSocketReader* link)
{
  m_link = link;
  // A link reads straight from the system: the socket's own buffer would
  // only be one more copy of the file.
  LimitSocketBuffer(link ? kLinkNotifyBytes : 0);
}

void CDCUSocket::SetScalePorts(UINT textPort, UINT versionPort)
{
  m_textPort = textPort;
  m_versionPort = versionPort;
}

void CDCUSocket::OnReceive(int /*error*/)
{
  // Without a connection there is no peer to read.
  if (GetPeerAddress().empty())
    return;
  const std::weak_ptr<int> life = m_life;

  if (QObject* window = m_ownerWindow.data()) {
    for (;;) {
      const int count = ReceiveWaiting();
      if (count == 0) {
        if (!IsConnected() && !m_endAnnounced) {
          m_endAnnounced = true;
          SendAppMessage(window, WM_SOCKET_DATA, reinterpret_cast<WPARAM>(GetReceiveBuffer()), 0);
        }
        return;
      }
      SendAppMessage(window, WM_SOCKET_DATA, reinterpret_cast<WPARAM>(GetReceiveBuffer()), count);
      if (life.expired() || !m_ownerWindow)
        return;
    }
  }

  const UINT port = GetPeerPort();
  if (port != m_textPort && port != m_versionPort)
    return;
  if (m_waiter || m_queryRunning) {
    m_waiter = false;
    SetDataEvent();
    return;
  }
  // One chunk at a time, in order: what arrives while a reader handles a
  // chunk (its send loop and waits keep events going) is read by this loop
  // once the reader returns; the socket holds its notification back meanwhile.
  if (m_delivering)
    return;
  m_delivering = true;
  bool endAnnounced = false;
  const Clock::time_point yieldAt = Clock::now() + kLongestLinkRun;
  for (;;) {
    // A link reads straight from the system while anything is there: what
    // arrived while it handled a chunk is taken without a turn of the event
    // loop, and without the copy through the socket's buffer.
    int linkCount = 0;
    if (m_link) {
      // A buffer of its own: a reply wait nested in the link's handling
      // receives into the socket's receive buffer.
      if (m_linkChunk.empty())
        m_linkChunk.resize(kLinkChunkSize);
      linkCount = ReadDirectInto(m_linkChunk.data(), kLinkChunkSize);
    }
    if (linkCount > 0) {
      Deliver(m_linkChunk.data(), static_cast<UINT>(linkCount));
      if (life.expired())
        return;
      // A file that keeps coming must not hold the thread's windows (and a
      // cancel) off: the rest waits for the socket's next notification, which
      // only what the system still holds brings.
      if (Clock::now() >= yieldAt && BytesWaiting() == 0 && IsConnected())
        break;
      continue;
    }
    if (BytesWaiting() > 0) {
      const int count = ReceiveWaiting();
      Deliver(GetReceiveBuffer(), static_cast<UINT>(count));
    } else if (!IsConnected() && !endAnnounced) {
      endAnnounced = true;
      AnnounceEnd();
    } else {
      break;
    }
    if (life.expired())
      return;
  }
  m_delivering = false;
}

void CDCUSocket::Deliver(const BYTE* data, UINT count)
{
  std::string peer = GetPeerAddress();
  UINT port = GetPeerPort();
  if (m_link)
    m_link->ProcessPendingRead(data, count, peer, port);
  else if (m_ownerThread)
    m_ownerThread->ProcessPendingRead(data, count, peer, port);
}

void CDCUSocket::AnnounceEnd()
{
  std::string peer = GetPeerAddress();
  UINT port = GetPeerPort();
  // A link keeps its own end (it may have been busy sending when the
  // connection ended, and hears of it again once it is done); a worker
  // hears of it once.
  if (m_link) {
    m_link->ConnectionEnded(peer, port);
    return;
  }
  if (m_endAnnounced || !m_ownerThread)
    return;
  m_endAnnounced = true;
  m_ownerThread->ConnectionEnded(peer, port);
}

int CDCUSocket::IsValidIP(const std::string& text)
{
  return IsPlausibleScaleAddress(text);
}

int CDCUSocket::IsValidIP(DWORD address, BYTE* reason)
{
  // The address arrives in network order (first octet in the lowest byte).
  return IsPlausibleScaleAddress(qFromBigEndian(address), reason);
}
