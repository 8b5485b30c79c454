// The host command protocol with a scale (TCP port 28673): the PC sends a
// command packet (30 zero bytes, a 21-byte header, a command prefix and data)
// and the scale answers with a packet of the same form. One object serves one
// connection on one thread (see CExSocket).
//
// Replies are read as a byte stream: a reply may come in several pieces and
// several replies may come together, so the header is read first and then
// exactly the size it announces. Bytes still queued when a packet is sent
// can only belong to an earlier exchange and are dropped first. Bytes that do
// not start a reply to this request (another send sequence or another block:
// a late or repeated reply, the broken-off start of one, stray bytes) are
// skipped up to the next header that answers it, without trusting their size
// field, and the wait goes on. A reply that answers this request wrongly
// (command, source, or a positive status, which no scale sends) counts as a
// failed attempt and the packet is sent again at once. One whose block size
// cannot be (below a header, above the largest block) loses the framing:
// everything received so far is dropped. The scale closing the connection
// ends the exchange at once with kNoValidReply.
//
// Requests that cannot be carried (a record larger than a block's room, more
// than 255 blocks, a packet too large for the header's size field, a request
// shorter than its announced lengths) are refused with
// CCancelException(badData) before anything is sent.
#pragma once
#include "tz418L1_export.h"
#include "core/host/ExSocket.h"
#include "platform/messages/AppMessage.h"
#include "platform/messages/AppMessageTarget.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

class QObject;

// Progress of a host transfer, posted to the window that follows it.
inline constexpr UINT WM_HOST_COMMS_UPDATE = WM_APP + 107;

class TZ418L1_EXPORT CHComms : public CExSocket {
  TZ_DECLARE_DYNAMIC(CHComms)

public:
#pragma pack(push, 1)
  // The command header as it travels (21 bytes).
  struct KWcmdheader {
    WORD wCVN;           // version of the command's record layout
    WORD wBlockSize;     // header, prefix and data of this packet, less 2
    BYTE bySrcID;        // the PC: host id
    BYTE byDestID;       // 0xFF: any
    BYTE bySpace;        // 0x20
    BYTE byI;            // 'I'
    BYTE byZero;         // 0
    WORD wCommand;       // see KWcmdTexts
    BYTE byAction;       // 'Q' request, 'U' update, 'C' clear
    std::int16_t sStatus; // 0 in requests; 0 or a negative result in replies
    BYTE byBlockNumber;  // from 1
    BYTE byBlockCount;
    char cEndian;        // 'H' host order (little-endian), 'N' network order
    DWORD dwSendSeq;
  };
#pragma pack(pop)

  static constexpr int kHeaderSize = 21;
  // Bytes before the header on the wire, zero when sent, ignored in replies.
  static constexpr int kWireLead = 30;
  static constexpr UINT kHostCommandPort = 28673;
  static constexpr int kDefaultPacketRetries = 6;
  static constexpr int kDefaultMaxBlockSize = 502;
  static constexpr int kOutPacketSpare = 151;
  static constexpr int kMinReplyBufferSize = 653;
  // The size field holds size - 2 in 16 bits.
  static constexpr int kLargestBlockSize = 0xFFFF + 2;
  static constexpr int kMaxBlockCount = 0xFF;
  static constexpr BYTE kDefaultHostID = 100;
  static constexpr BYTE kAnyDestination = 0xFF;
  static constexpr int kBusyAllowance = 250;
  static constexpr DWORD kDefaultBusyPause = 1000;
  static constexpr DWORD kLongestDoubledTimeout = 64000;
  static constexpr WORD kProcessingCommand = 0xFFFF;

  // Results.
  static constexpr int kDone = 0;
  static constexpr int kNoValidReply = -1111;
  static constexpr int kScaleBusy = -1119;
  static constexpr int kNoData = -1120;
  static constexpr int kQuitMet = -2;
  // Our own: the connection ended during a transfer, which ends with it.
  static constexpr int kConnectionLost = -112;

  // The command names by command number.
  static const char* const KWcmdTexts[128];

  // socketDescriptor: a connected socket to take over (owned from now on),
  // for example one connected on another thread and handed over with
  // CExSocket::DetachSocketDescriptor; -1 for none (Connect later).
  // notifyWindow: receives the progress messages; it may be destroyed first.
  explicit CHComms(qintptr socketDescriptor = -1, QObject* notifyWindow = nullptr);
  ~CHComms() override;

  int Connect(const std::string& host, UINT port);
  // address: an IPv4 address in network order.
  int Connect(DWORD address, UINT port);

  void InitCommandHeader(KWcmdheader* header, WORD cvn, BYTE destID, WORD command, BYTE action) const;

  // Sends one command: request = header (InitCommandHeader), prefix, data;
  // the data go in blocks of whole records of recordSize (0: any split) of at
  // most the maximum block size, which is 502, or exactly the whole packet
  // when fit is set. The reply (header, prefix, data; the data of every block
  // of a 'Q' reply joined) is left in reply. 0 or a negative result.
  int SendDataBlocks(std::vector<BYTE>& request, std::vector<BYTE>& reply, BYTE prefixLength,
                     WORD recordSize, WORD dataLength, bool fit);
  // Sends page (from 0) of pageCount pages; request = header, prefix and the
  // page's pageLength data bytes.
  int SendDataPages(BYTE page, BYTE pageCount, std::vector<BYTE>& request, std::vector<BYTE>& reply,
                    BYTE prefixLength, WORD pageLength);

  // Progress: WM_HOST_COMMS_UPDATE with wParam = high * 65536 + low and
  // lParam = command * 65536. FALSE when the window is gone (or none).
  static BOOL PostUpdateMsg(const CAppMessageTarget& window, WORD high, WORD low, WORD command);
  static BOOL PostUpdateMsg(const CAppMessageTarget& window, UINT wParam, LONG lParam);
  const CAppMessageTarget& GetNotifyWindow() const { return m_notifyWindow; }

  // Results that end a transfer with the scale (our own kConnectionLost too).
  static bool IsCriticalFailure(int result);
  // The name of a command; the translated "processingCommand" text for 0xFFFF;
  // empty for other numbers.
  static std::string GetNetCmdString(int command);

  // Room for data in one block: the block less the header and prefix, down
  // to whole records when recordSize is not 0; 0 or less when there is none.
  static int GetBlockRoom(int maxBlockSize, int headerLength, WORD recordSize);
  // Blocks that dataLength bytes take at room bytes each; at least 1.
  static int CountBlocks(int room, int dataLength);

  // The last valid reply.
  char GetReplyEndian() const { return m_replyEndian; }
  WORD GetReplyCVN() const { return m_replyCVN; }
  void SetReplyCVN(WORD cvn) { m_replyCVN = cvn; }
  BYTE GetReplySrcID() const { return m_replySrcID; }
  BYTE GetReplyDestID() const { return m_replyDestID; }
  WORD GetReplyCommand() const { return m_replyCommand; }
  void SetReplyCommand(WORD command) { m_replyCommand = command; }
  short GetReplyStatus() const { return m_replyStatus; }

  static WORD GetCommand(const KWcmdheader* header);
  void SetHostID(BYTE id) { m_hostID = id; }
  static void SetDestID(KWcmdheader* header, BYTE id) { header->byDestID = id; }
  void SetPacketRetries(int retries) { m_packetRetries = retries; }
  void SetCommsMsgID(UINT id) { m_commsMsgID = id; }
  UINT GetCommsMsgID() const { return m_commsMsgID; }
  int GetMaxBlockSize() const { return m_maxBlockSize; }
  DWORD GetSendSequence() const { return m_sendSeq; }

  // Only data from this peer port counts as a reply (the scale's host port).
  void SetHostPort(UINT port) { m_hostPort = port; }
  UINT GetHostPort() const { return m_hostPort; }
  // A busy reply pauses this long, and the next wait starts from this time-out.
  void SetBusyPause(DWORD ms) { m_busyPause = ms; }
  void SetBusyWaitTimeout(DWORD ms) { m_busyWaitTimeout = ms; }

  // Header byte order: to network order when the target is 'N' and the
  // header is in host order, and back.
  void htonCommandHeader(KWcmdheader* header) const;
  void ntohCommandHeader(KWcmdheader* header) const;

  // One field of a header; multi-byte fields are read and written in the
  // order the header's own marker gives.
  static void SetBlockSize(KWcmdheader* header, int size);
  static int GetBlockSize(const KWcmdheader* header);

protected:
  void OnReceive(int error) override;
  bool ReceiveSetsDataEventOnly() const override { return GetPeerPort() == m_hostPort; }

  void SetReplyEndian(const KWcmdheader* header) { m_replyEndian = header->cEndian; }
  void SetReplyCVN(const KWcmdheader* header) { m_replyCVN = GetCVN(header); }
  void SetReplySrcID(const KWcmdheader* header) { m_replySrcID = header->bySrcID; }
  void SetReplyDestID(const KWcmdheader* header) { m_replyDestID = header->byDestID; }
  void SetReplyCommand(const KWcmdheader* header) { m_replyCommand = GetCommand(header); }

  static void SetBlockNumber(KWcmdheader* header, BYTE number) { header->byBlockNumber = number; }
  static BYTE GetBlockNumber(const KWcmdheader* header) { return header->byBlockNumber; }
  static void SetBlockCount(KWcmdheader* header, BYTE count) { header->byBlockCount = count; }
  static BYTE GetBlockCount(const KWcmdheader* header) { return header->byBlockCount; }
  static BYTE GetAction(const KWcmdheader* header) { return header->byAction; }
  static BYTE GetSrcID(const KWcmdheader* header) { return header->bySrcID; }
  static BYTE GetDestID(const KWcmdheader* header) { return header->byDestID; }
  static WORD GetCVN(const KWcmdheader* header);
  static DWORD GetSendSeq(const KWcmdheader* header);
  static short GetStatus(const KWcmdheader* header);

  // The block of the out packet: copies block i's share of the page data and
  // returns the packet length.
  int PrepareTxPageBlock(int headerLength, const BYTE* pageData, int pageLength, int blocksPerPage);

private:
  // What a look at the received bytes found besides a reply; far from any
  // length or status a reply can give.
  static constexpr int kNeedMoreData = INT_MIN;
  static constexpr int kStaleReply = INT_MIN + 1;
  static constexpr int kPeerClosed = INT_MIN + 2;

  KWcmdheader* OutHeader() { return reinterpret_cast<KWcmdheader*>(m_outPacket.data()); }
  void CheckRequest(const std::vector<BYTE>& request, int headerLength, int dataLength) const;
  int SendCmdPacket(int wireLength);
  int SendCmdFromHost(int packetLength, std::vector<BYTE>& reply, int skipLength);
  int HandleMultiBlock(int firstLength, std::vector<BYTE>& reply, int skipLength);
  int ReceiveReply(const KWcmdheader& request, DWORD timeout);
  int GetValidDataBlock(const KWcmdheader& request);
  // Same send sequence and block number: the header answers the request.
  static bool AnswersRequest(const KWcmdheader& header, const KWcmdheader& request);
  int SkipToReply(const KWcmdheader& request);
  void DropLeftovers();
  int PrepareTxBlock(int headerLength, const BYTE* data, WORD recordSize, WORD dataLength);
  void SetOutPacketBufferSize(int size);
  int SendCommsUpdate(UINT wParam, LONG lParam) const;
  void AppendPending(const BYTE* data, int count);
  void DropPending(std::size_t count);
  std::size_t PendingSize() const { return m_pending.size() - m_pendingStart; }
  [[noreturn]] static void Refuse(const char* why);

  int m_packetRetries = kDefaultPacketRetries;
  int m_maxBlockSize = kDefaultMaxBlockSize;
  char m_replyEndian = 0;
  WORD m_replyCommand = 0;
  BYTE m_replySrcID = 0;
  BYTE m_replyDestID = 0;
  WORD m_replyCVN = 0;
  DWORD m_sendSeq = 0;
  short m_replyStatus = 0;
  BYTE m_hostID = kDefaultHostID;
  CAppMessageTarget m_notifyWindow;
  UINT m_commsMsgID = WM_HOST_COMMS_UPDATE;
  std::vector<BYTE> m_replyBuffer;
  std::vector<BYTE> m_outPacket;

  std::vector<BYTE> m_wirePacket;
  int m_wireLength = 0;
  // Bytes received and not yet taken as a reply, from m_pendingStart on.
  std::vector<BYTE> m_pending;
  std::size_t m_pendingStart = 0;
  UINT m_hostPort = kHostCommandPort;
  DWORD m_busyPause = kDefaultBusyPause;
  DWORD m_busyWaitTimeout = kDefaultWaitTimeout;
};

static_assert(sizeof(CHComms::KWcmdheader) == CHComms::kHeaderSize);
static_assert(offsetof(CHComms::KWcmdheader, wCVN) == 0);
static_assert(offsetof(CHComms::KWcmdheader, wBlockSize) == 2);
static_assert(offsetof(CHComms::KWcmdheader, bySrcID) == 4);
static_assert(offsetof(CHComms::KWcmdheader, byDestID) == 5);
static_assert(offsetof(CHComms::KWcmdheader, bySpace) == 6);
static_assert(offsetof(CHComms::KWcmdheader, byI) == 7);
static_assert(offsetof(CHComms::KWcmdheader, byZero) == 8);
static_assert(offsetof(CHComms::KWcmdheader, wCommand) == 9);
static_assert(offsetof(CHComms::KWcmdheader, byAction) == 11);
static_assert(offsetof(CHComms::KWcmdheader, sStatus) == 12);
static_assert(offsetof(CHComms::KWcmdheader, byBlockNumber) == 14);
static_assert(offsetof(CHComms::KWcmdheader, byBlockCount) == 15);
static_assert(offsetof(CHComms::KWcmdheader, cEndian) == 16);
static_assert(offsetof(CHComms::KWcmdheader, dwSendSeq) == 17);
