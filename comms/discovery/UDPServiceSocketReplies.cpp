// The discovery socket's side of the replies: reading them, the found list,
// duplicates and the groups by scale port.
#include "comms/discovery/UDPServiceSocket.h"

#include "comms/discovery/IPAddressText.h"
#include "comms/report/SocketErrorMsg.h"
#include "core/app/AppCore.h"
#include "platform/exceptions/InvalidArgException.h"
#include "platform/utl/RetailFirmware.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kHello = "Hello from ";

std::string DottedIPv4(const QHostAddress& address)
{
  bool ok = false;
  const quint32 number = address.toIPv4Address(&ok);  // also an IPv4-mapped IPv6 address
  if (!ok)
    return address.toString().toStdString();
  return std::to_string(number >> 24) + '.' + std::to_string((number >> 16) & 0xFF) + '.' +
         std::to_string((number >> 8) & 0xFF) + '.' + std::to_string(number & 0xFF);
}

} // namespace

void CUDPServiceSocket::ReadPendingDatagrams()
{
  QUdpSocket* socket = m_pSocket;
  // A handler may close or replace the socket while a message box is up.
  while (socket && socket == m_pSocket && socket->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket->receiveDatagram(kMaxReply);
    if (!datagram.isValid()) {
      // On a datagram socket a refused connection is an enquiry that reached
      // a host without the service (Windows' 10054): not worth a word.
      const auto error = socket->error();
      if (error != QAbstractSocket::ConnectionRefusedError && error != QAbstractSocket::RemoteHostClosedError)
        SocketErrorMsg(WsaErrorFromSocketError(error));
      return;
    }
    ProcessReply(datagram.data(), DottedIPv4(datagram.senderAddress()));
  }
}

bool CUDPServiceSocket::SourceMatches(const CScaleIPID& record, const std::string& sourceAddress) const
{
  DWORD source = 0;
  if (!ParseInetAddr(sourceAddress, source))
    return false;
  for (const std::string* named : {&record.m_strIP, &record.m_strIP2, &m_strProxySent}) {
    DWORD address = 0;
    if (!named->empty() && ParseInetAddr(*named, address) && address == source)
      return true;
  }
  return false;
}

void CUDPServiceSocket::ProcessReply(const QByteArray& datagram, const std::string& sourceAddress)
{
  // The text ends at its first NUL, as the receive buffer is read as a string.
  const auto size = static_cast<std::size_t>(std::min<qsizetype>(datagram.size(), kMaxReply));
  const std::string reply(datagram.constData(), strnlen(datagram.constData(), size));
  if (reply.find(kHello) == std::string::npos || !IsRetailFirmware(GetVersionDetailsFromString(reply)))
    return;
  if (GetScaleReplyCount() >= kMaxRecords) {
    if (!m_bFloodLogged)
      TzLog("Discovery: more than " + std::to_string(kMaxRecords) + " replies, the rest are dropped");
    m_bFloodLogged = true;
    return;
  }
  auto record = std::make_unique<CScaleIPID>();
  if (!GetScaleDetailsFromString(record.get(), reply, m_bAllowLoopback ? unsigned(kScaleReplyAllowLoopback) : 0u))
    return;
  record->m_strSourceIP = sourceAddress;
  record->m_nSourceMismatch = SourceMatches(*record, sourceAddress) ? 0 : 1;
  if (record->m_nSourceMismatch)
    TzLog("Discovery: a reply from " + sourceAddress + " names " +
          (record->m_strIP.empty() ? std::string("no valid address") : record->m_strIP) + "; not offered as a scale");
  const int mismatch = record->m_nSourceMismatch;
  m_found.push_back(std::move(record));
  m_owner.Post(WM_UDP_SCALE_REPLY, static_cast<WPARAM>(m_found.size() - 1), mismatch);
}

CScaleIPID* CUDPServiceSocket::GetScaleReplyData(int index) const
{
  if (index < 0 || index >= GetScaleReplyCount())
    AfxThrowInvalidArgException();
  return m_found[static_cast<std::size_t>(index)].get();
}

void CUDPServiceSocket::AddScaleIPDetails(int index, CScaleIPID* record)
{
  if (index < 0 || index >= GetScaleReplyCount() || !record)
    AfxThrowInvalidArgException();
  auto& slot = m_found[static_cast<std::size_t>(index)];
  if (slot.get() == record)
    return;
  // Owned twice would be deleted twice.
  if (std::any_of(m_found.begin(), m_found.end(), [record](const auto& r) { return r.get() == record; }))
    AfxThrowInvalidArgException();
  RemovePortList();
  slot.reset(record);
}

void CUDPServiceSocket::AddScaleIPDetails(CScaleIPID* record)
{
  if (!record ||
      std::any_of(m_found.begin(), m_found.end(), [record](const auto& r) { return r.get() == record; }))
    AfxThrowInvalidArgException();
  RemovePortList();
  m_found.emplace_back(record);
}

void CUDPServiceSocket::RemoveScaleIPDetails()
{
  // The groups point into the list.
  RemovePortList();
  m_found.clear();
  m_nScaleCount = 0;
  m_bFloodLogged = false;
}

int CUDPServiceSocket::IPAlreadyInList(const std::string& address) const
{
  return std::any_of(m_found.begin(), m_found.end(),
                     [&address](const auto& r) { return r->IsTrusted() && r->m_strIP == address; })
           ? 1
           : 0;
}

int CUDPServiceSocket::MarkDuplicateIPsAndIF(int checkAddresses)
{
  std::vector<CScaleIPID*> trusted;
  for (const auto& record : m_found)
    if (record->IsTrusted()) {
      record->m_nDuplicateIP = 0;
      record->m_nListed = 1;
      trusted.push_back(record.get());
    }

  int duplicates = 0;
  int seenTwice = 0;
  for (CScaleIPID* a : trusted)
    for (CScaleIPID* b : trusted) {
      if (a == b)
        continue;
      if (checkAddresses && a->m_strIP == b->m_strIP) {
        a->m_nDuplicateIP = b->m_nDuplicateIP = 1;
        duplicates = 1;
      }
      if (!a->m_strIP.empty() && a->m_strIP == b->m_strIP2) {
        a->m_nListed = b->m_nListed = 0;
        ++seenTwice;
      }
    }
  // Each scale seen on both interfaces was met as two ordered pairs.
  m_nScaleCount = static_cast<int>(trusted.size()) - seenTwice / 2;
  return duplicates;
}

const CPortMap& CUDPServiceSocket::UpdatePortList(bool* portsDiffer)
{
  RemovePortList();
  bool differ = false;
  bool haveReference = false;
  DWORD referenceHundreds = 0;
  for (const auto& record : m_found) {
    if (!record->IsTrusted())
      continue;
    const auto port = static_cast<DWORD>(record->m_nScalePort);
    if (!haveReference) {
      referenceHundreds = port / 100;
      haveReference = true;
    } else if (port / 100 != referenceHundreds) {
      differ = true;
    }
    // Every port met gets its group, even one left empty: a scale seen
    // twice shows under the reply of its first interface only.
    auto& group = m_ports[port];
    if (!group) {
      group = std::make_unique<portD>();
      group->m_dwPort = port;
    }
    if (record->m_nListed || record->m_nInterface == kScaleInterfaceOne)
      group->m_scales.InsertSorted(record.get());
  }
  if (portsDiffer)
    *portsDiffer = differ;
  return m_ports;
}

void CUDPServiceSocket::RemovePortList()
{
  m_ports.clear();
}
