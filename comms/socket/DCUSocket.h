// The TCP socket through which the PC talks to a scale outside the host
// command protocol: text commands on port 28671, the version query on port
// 28672, which afterwards carries the block-file link (CDCUTcp).
//
// Text command frame: the command word (in colons), a NUL, the first
// argument, a NUL, the second argument, a NUL, in one send; the version query
// is the bare ":WHICHVERSION:" and its NUL. Replies are text; a version reply
// is a NUL-terminated text, one filler byte and the scale information record.
//
// Received data goes, in this order of choice:
//   1. to the owner window as WM_SOCKET_DATA (sent: wParam the buffer, lParam
//      the count; a count of 0 means the scale closed the connection);
//   2. only from the scale's ports (SetScalePorts), else it is left unread:
//      to a caller waiting for a reply (the waiter), or
//   3. to the block link attached with HandleReceiveFromHere, in chunks of
//      up to kLinkChunkSize read straight from the system, one after the
//      other while more is there (a file arrives far faster than in pieces
//      of the receive buffer's size, each a turn of the event loop), or
//   4. to the owner worker thread.
// Readers get each chunk with ProcessPendingRead; the end of the connection
// reaches a worker once as ConnectionEnded, a link whenever the socket sees
// it (a link ends once by itself).
//
// A socket belongs to the thread that constructs it (see CExSocket).
#pragma once
#include "TzComms_export.h"
#include "comms/socket/ScaleInfo.h"
#include "core/host/ExSocket.h"
#include "platform/types/WinTypes.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QObject;

// Received data for an owner window: wParam the buffer, lParam the count.
inline constexpr UINT WM_SOCKET_DATA = 0x373;

// Takes the chunks a CDCUSocket receives: a block link or a worker thread.
class TZCOMMS_EXPORT IDCUSocketReader {
public:
  virtual ~IDCUSocketReader();
  // One received chunk (peer address and port of the connection).
  virtual void ProcessPendingRead(const BYTE* data, UINT count, std::string& peer, UINT& port) = 0;
  // The connection has ended; the default version passes a chunk of 0 bytes.
  virtual void ConnectionEnded(std::string& peer, UINT& port);
};

class TZCOMMS_EXPORT CDCUSocket : public CExSocket {
  TZ_DECLARE_DYNAMIC(CDCUSocket)

public:
  static constexpr UINT kTextCommandPort = 28671;
  static constexpr UINT kVersionPort = 28672;
  static constexpr DWORD kVersionQueryTimeout = 5000;
  static constexpr DWORD kRecordSize = 185;
  static constexpr DWORD kOldRecordSize = 183;
  // A reply this long or longer is not a version reply.
  static constexpr std::size_t kLongestVersionReply = 1024;
  // The most a block link gets in one chunk.
  static constexpr int kLinkChunkSize = 256 * 1024;
  // What the socket itself takes up of arriving data while a link is
  // attached, to announce it; the link reads the rest from the system.
  static constexpr qint64 kLinkNotifyBytes = 1;

  // A socket for a caller that waits for replies; with wait the waiter is armed
  // from the start.
  explicit CDCUSocket(bool wait = false);
  // A socket of a worker thread: chunks nobody else takes go to it.
  explicit CDCUSocket(IDCUSocketReader* ownerThread);
  // A socket whose data goes to a window (WM_SOCKET_DATA).
  explicit CDCUSocket(QObject* ownerWindow);
  ~CDCUSocket() override;

  // CExSocket::Connect, logged; on success the host becomes the address text.
  int Connect(const std::string& host, UINT port);
  // "0.0.0.0" until a connect succeeds.
  const std::string& GetAddress() const { return m_address; }

  // Received chunks go to the link from now on (null: no longer).
  void HandleReceiveFromHere(IDCUSocketReader* link);
  IDCUSocketReader* GetLink() const { return m_link; }
  // The next received chunk only releases a caller waiting for a reply.
  void ArmWaiter() { m_waiter = true; }

  // A text command in one send: the word and two arguments, each closed by
  // a NUL (scalecmd::MakeCommandFrame). 1 when all of it went out.
  int SendCommand(const std::string& word, const std::string& first = std::string(),
                  const std::string& second = std::string());

  // The version query: sends ":WHICHVERSION:", waits up to the query's time
  // for the reply and fills version (the version text of the reply) and the
  // record. A record that arrives in pieces is collected until it is whole or
  // the time is up; what did not arrive stays zero, texts are read within
  // their fields. Without a reply the version is empty, the record zero and
  // the byte order 'N'. A reply of 1024 bytes or more changes nothing but the
  // zeroed record. The socket's target byte order and CPU type follow the
  // record. True when a reply was taken.
  bool GetDCUVersion(std::string& version, SCALETZ418INFO* info);
  // The scale's protocol version index (negative when the tables do not know
  // it); productCode the scale type of its product name, softwareVersion its
  // software version text.
  int GetProtocolVersionIndex(int& productCode, std::string& softwareVersion);
  int GetProtocolVersionIndex(int* productCode);
  // True for a full 185-byte record of a known scale type.
  bool VerifyScaleInfo(SCALEVERSION& sv, int& scaleType);
  // Whether the last version query got any reply at all (a scale that took
  // the connection and said nothing did not).
  bool LastQueryAnswered() const { return m_lastQueryAnswered; }

  // Plausibility of an IPv4 address: 1 valid; 0 when the text does not
  // convert (also "255.255.255.255"), the host part is all zeros (reason 4),
  // or the first octet is 0, 127 or from 224 (reason 1). The number is in
  // network order (first octet first in memory).
  static int IsValidIP(const std::string& text);
  static int IsValidIP(DWORD address, BYTE* reason);

  // Ports from which chunks are taken when there is no owner window.
  void SetScalePorts(UINT textPort, UINT versionPort);
  void SetVersionQueryTimeout(DWORD ms) { m_versionTimeout = ms; }

protected:
  void OnReceive(int error) override;

private:
  bool QueryVersion(std::string& version, SCALETZ418INFO& info, DWORD& recordSize);
  void Deliver(const BYTE* data, UINT count);
  void AnnounceEnd();

  std::vector<BYTE> m_linkChunk; // what goes to the link, once it has had a chunk
  std::string m_address = "0.0.0.0";
  QPointer<QObject> m_ownerWindow;
  IDCUSocketReader* m_link = nullptr;
  IDCUSocketReader* m_ownerThread = nullptr;
  bool m_waiter = false;
  bool m_queryRunning = false;
  bool m_lastQueryAnswered = false;
  bool m_endAnnounced = false;
  bool m_delivering = false;
  UINT m_textPort = kTextCommandPort;
  UINT m_versionPort = kVersionPort;
  DWORD m_versionTimeout = kVersionQueryTimeout;
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
