// UDP discovery of scales. An enquiry goes to UDP port 23452 of every subnet's
// broadcast address, as one limited broadcast, to a proxy relay, or to each
// host of a /24 network in turn (a sweep, one enquiry every 10 ms); the
// scales that run retail firmware answer, and each reply becomes a
// CScaleIPID record in the found list.
//
// A scan: CreateUDPService (clears the last results and sends), the owner
// waits (its own timer; UniscanTimeLeft while a sweep runs), replies arrive,
// then MarkDuplicateIPsAndIF, UpdatePortList and the records are read.
//
// The socket, its sweep timer and its notifications belong to the thread that
// creates the object; every call but UniscanTimeLeft comes from there. With an
// owner set, that owner is also told of each new record and of a sweep's end
// by posted messages.
//
// Trust: anyone can send a reply. A record whose datagram came from neither
// the address it names nor its second address is marked (m_nSourceMismatch)
// and is not offered as a scale: it joins no port group, no duplicate test
// and no count. Replies relayed by the proxy of a proxy scan come from the
// proxy and count as the scales they name.
#pragma once
#include "TzComms_export.h"
#include "comms/discovery/PortGroup.h"
#include "comms/discovery/ScaleIPID.h"
#include "platform/messages/AppMessage.h"
#include "platform/messages/AppMessageTarget.h"
#include "platform/types/WinTypes.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CRouting;
class QHostAddress;
class QTimer;
class QUdpSocket;

enum UDPSCANTYPE {
  UDPSCAN_SUBNETS = 0,    // the broadcast address of each subnet of the PC
  UDPSCAN_BROADCAST = 1,  // one limited broadcast
  UDPSCAN_PROXY = 2,      // the proxy enquiry to the relay of the settings
  UDPSCAN_UNICAST = 3,    // a sweep of the /24 network of an address
};

// Posted to the owner: a record was added to the found list. wParam its
// index, lParam its m_nSourceMismatch.
inline constexpr UINT WM_UDP_SCALE_REPLY = WM_APP + 0x140;
// Posted to the owner: a sweep has ended by itself. wParam 1 when every host
// was asked, 0 when it stopped early (a send error, a prefix without a dot).
inline constexpr UINT WM_UDP_SWEEP_ENDED = WM_APP + 0x141;

class TZCOMMS_EXPORT CUDPServiceSocket : public QObject {
  Q_OBJECT
public:
  static constexpr quint16 kServicePort = 23452;
  static constexpr const char* kStdEnquiry = ":PELTORUNDAXENQ:";         // sent without a NUL
  static constexpr const char* kProxyEnquiry = ":PELTORUNDAXPROXYENQ:";
  static constexpr int kMaxReply = 2000;  // bytes of a datagram that are read
  static constexpr int kUnicastPeriodMs = 10;
  static constexpr int kLastUnicastHost = 254;
  static constexpr DWORD kAddToExistingPauseMs = 1000;
  // Replies beyond this many records are dropped: a flood of datagrams must
  // not grow the list without end. Far above the scales of a few /24 networks.
  static constexpr int kMaxRecords = 4096;
  // The proxy relay: a setting, empty (proxy scan off) unless the
  // administrator names one.
  static constexpr const char* kProxySection = "Settings";
  static constexpr const char* kProxyEntry = "Proxy Scan Address";

  explicit CUDPServiceSocket(QObject* parent = nullptr);
  ~CUDPServiceSocket() override;
  CUDPServiceSocket(const CUDPServiceSocket&) = delete;
  CUDPServiceSocket& operator=(const CUDPServiceSocket&) = delete;

  // Scans. Socket and send errors are shown (SocketErrorMsg) and give 0.
  //
  // Opens the socket anew (any local port, broadcasts allowed), deletes the
  // last results, then sends by type; UDPSCAN_UNICAST only keeps the address
  // for SendPeltoUnicastEnquiry. Any other type gives 0.
  int CreateUDPService(UDPSCANTYPE type, const char* address = nullptr);
  // The standard enquiry to the address; null or empty: a limited broadcast.
  int SendPeltoStdEnquiry(const char* address);
  // With an address as SendPeltoStdEnquiry; without, the standard enquiry to
  // each subnet's broadcast address (one limited broadcast when the PC has
  // none), stopping at the first send error.
  int SendPeltoMaskEnquiry(const char* address);
  // The proxy enquiry to the relay of the settings; with none set, tells the
  // user that the proxy scan is off and gives 0.
  int SendPeltoProxyEnquiry();
  // Starts the sweep of hosts 1 to 254, one SendUnicast every 10 ms on a timer
  // of this object's thread; returns 1.
  int SendPeltoUnicastEnquiry();
  // The next host of the sweep: the prefix up to its last dot, then the host
  // number. 0 when the sweep is through (or the prefix has no dot), else the
  // send's result. A 0 ends the running sweep.
  int SendUnicast();
  // While a sweep is at host 2 to 254: (273 - host) x 10 ms; else 0. Any thread.
  DWORD UniscanTimeLeft() const;
  // Adds one scale by address: a new socket (a running sweep goes on with
  // it), the port groups dropped (the found list stays), a 1000 ms pause that keeps events flowing, then the
  // standard enquiry to the address.
  int AddToExisting(const char* address);
  // Stops a sweep and closes the socket; the results stay.
  void Close();
  bool IsOpen() const;

  // Results.
  //
  // The number of scales, set by MarkDuplicateIPsAndIF: the trusted records,
  // less one for each scale seen on both its interfaces.
  int GetScaleIPCount() const { return m_nScaleCount; }
  // Records in the found list, trusted or not.
  int GetScaleReplyCount() const { return static_cast<int>(m_found.size()); }
  // An index outside the list raises CInvalidArgException.
  CScaleIPID* GetScaleReplyData(int index) const;
  // Sets (deleting the record it replaces) or appends a record, which the
  // socket then owns. A null record, or one already in the list elsewhere,
  // raises CInvalidArgException. Changing the list drops the port groups.
  void AddScaleIPDetails(int index, CScaleIPID* record);
  void AddScaleIPDetails(CScaleIPID* record);
  // Deletes every record (and so the port groups) and resets the scale count.
  void RemoveScaleIPDetails();
  // 1 when a trusted record has exactly this address text.
  int IPAlreadyInList(const std::string& address) const;
  // Over the trusted records: with checkAddresses, records with the same
  // address get m_nDuplicateIP; a record whose address is another's second
  // address is unlisted with it. Sets the scale count; 1 when duplicate
  // addresses were found.
  int MarkDuplicateIPsAndIF(int checkAddresses);
  // Groups the trusted records that are listed or of interface kind 1 by
  // scale port; every trusted record's port has a group, which may stay
  // empty. portsDiffer (may be null) tells whether their ports lie in
  // different hundreds. The groups live until the next change of the list.
  const CPortMap& UpdatePortList(bool* portsDiffer);
  void RemovePortList();

  // Set-up.
  //
  // Where enquiries go (default 23452); simulated scales listen elsewhere.
  void SetServicePort(quint16 port) { m_nServicePort = port; }
  quint16 GetServicePort() const { return m_nServicePort; }
  // The source of the PC's broadcast addresses; null: the system's table.
  void SetRouting(std::shared_ptr<const CRouting> routing);
  // Replies naming loopback addresses count (simulated scales on 127.x). The
  // "Allow Loopback" setting turns this on at construction, with broadcasts to
  // 127.255.255.255 and no datagram sent outside 127.x.
  void SetAllowLoopbackScales(bool allow) { m_bAllowLoopback = allow; }
  // Who is told of new records and a sweep's end (null: nobody).
  void SetOwner(QObject* owner) { m_owner.Set(owner); }

  // Takes one received datagram from the sender's IPv4 address (dotted text):
  // kept when it holds "Hello from ", comes from retail firmware and parses.
  void ProcessReply(const QByteArray& datagram, const std::string& sourceAddress);

protected:
  // Sends the datagram to the address on the service port; false with the
  // Windows Sockets error number otherwise. Tests override it to record.
  virtual bool SendDatagram(const std::string& address, const QByteArray& datagram, int& error);

private:
  // A new socket in place of the old one; a running sweep goes on with it.
  bool OpenSocket();
  void CloseSocket();
  int SendEnquiry(const std::string& address, const QByteArray& enquiry);
  void StopSweep();
  void OnSweepTick();
  void ReadPendingDatagrams();
  bool SourceMatches(const CScaleIPID& record, const std::string& sourceAddress) const;

  std::atomic<int> m_nHost{1};
  QTimer* m_pTimer = nullptr;  // child: lives and fires on this object's thread
  bool m_bInTick = false;
  std::vector<std::unique_ptr<CScaleIPID>> m_found;
  CPortMap m_ports;
  int m_nScaleCount = 0;
  std::string m_strPrefix;
  std::string m_strProxySent;  // the relay asked in this scan, if any
  QUdpSocket* m_pSocket = nullptr;
  quint16 m_nServicePort = kServicePort;
  std::shared_ptr<const CRouting> m_routing;
  bool m_bAllowLoopback = false;
  bool m_bLoopbackOnly = false;  // the loopback setting: nothing is sent outside 127.x
  bool m_bFloodLogged = false;
  CAppMessageTarget m_owner;
};
