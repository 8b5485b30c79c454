// A simulated scale on a loopback address, for tests and for trying the
// programs without a scale. It plays the scale's side of the host command
// protocol, the text commands, the version query and block-file link, and
// discovery; its sockets run on a thread of their own, so a client on the
// test's thread may block while it waits for a reply.
#pragma once

#include "tests/fakescale/DiscoveryReply.h"
#include "tests/fakescale/BlockLinkState.h"
#include "tests/fakescale/Fault.h"
#include "tests/fakescale/ScriptedQuery.h"
#include "tests/fakescale/SeriesTable.h"
#include "tests/fakescale/TextCommandFirmware.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>

#include <functional>
#include <memory>

class QObject;
class QThread;

namespace fakescale {

class DiscoveryResponder;
class DiscoveryState;
class BlockLinkServer;
class PtyPair;
class SerialBlockLink;
class HostProtocolServer;
class HostProtocolState;
class TextCommandServer;
class TextCommandState;

inline constexpr quint16 kHostProtocolPort = 28673;
inline constexpr quint16 kTextCommandPort = 28671;
inline constexpr quint16 kDiscoveryPort = 23452;
inline constexpr quint16 kBlockLinkPort = 28672;
inline constexpr int kDefaultSerialTurnaroundMs = 1000;
// The host command that makes a scale start again ('U' with one data byte);
// it keeps no record.
inline constexpr quint16 kRebootCommand = 18;
// Besides its own id (SetScaleId) a scale answers to two service ids, which
// the PC's data transfers address; a reply comes from the id the request was
// addressed to. Requests to any other id are answered from the scale's own.
inline constexpr quint8 kServiceIds[] = {253, 254};

class FakeScale {
public:
  explicit FakeScale(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")));
  ~FakeScale();  // stops everything
  FakeScale(const FakeScale&) = delete;
  FakeScale& operator=(const FakeScale&) = delete;

  // 0 picks a free port. False when the address is not a loopback address or
  // the port cannot be listened on. Starting again replaces the listener.
  bool StartHostProtocol(quint16 port = 0);
  quint16 HostProtocolPort() const;  // 0 when not listening
  QHostAddress Address() const;
  // Closes every port and connection; the tables are kept.
  void Stop();

  // 'H' little-endian headers, 'N' network order (real scales, the default).
  void SetByteOrder(char order);
  char ByteOrder() const;
  void SetScaleId(quint8 id);  // source id in replies (default 1; see kServiceIds)
  quint8 ScaleId() const;
  // Largest packet the scale sends (header, prefix and data; default 502).
  void SetMaxBlockSize(int size);
  int MaxBlockSize() const;

  // Tables by command number. 'Q' returns the record filed under the request's
  // prefix, split over as many reply blocks as it needs; 'U' stores the request's
  // data under its prefix once all its blocks have come; 'C' clears the table.
  // Every reply block echoes the request's prefix. With prefix length 0 (the
  // default) a command's table is one record.
  void SetPrefixLength(int command, int length);
  void SetTable(int command, const QByteArray& content);  // one record, empty key
  QByteArray Table(int command) const;                   // all records in key order
  void SetRecord(int command, const QByteArray& key, const QByteArray& data);
  QByteArray Record(int command, const QByteArray& key) const;
  QList<QByteArray> RecordKeys(int command) const;

  // Status of every reply to the command, which then does nothing (e.g. -1200
  // for "memory full" on updates); 0 serves it again.
  void SetReplyStatus(int command, qint16 status);
  // Status of a query that finds no record (default 0: a reply without data).
  void SetEmptyStatus(int command, qint16 status);
  // The same for every command without a status of its own (a scale's
  // system tables answer "no record", -1120).
  void SetDefaultEmptyStatus(qint16 status);
  // Makes the command's table a series, filed by a number each record carries
  // and read one record after another (SeriesTable.h), as a PLU store is.
  // Its records are those of SetRecord and RecordKeys, keyed by that number.
  void SetSeriesTable(int command, const SeriesTable& series);
  // Queries of the command answered by a test's script (ScriptedQuery.h).
  void SetQueryScript(int command, const ScriptedQuery& script);
  // A clear of the command empties, in place of its own table, the records of
  // these commands filed under a key that starts with the clear's prefix.
  void SetClearedTables(int command, const QList<int>& commands);

  // Reboot requests (command 18, 'U') are answered with status 0 and counted;
  // SetReplyStatus(18, ...) refuses them instead, uncounted.
  int RebootRequests() const;
  void ClearRebootRequests();

  void InjectFault(Fault fault, int times = 1);  // applies to the next `times` requests
  void ClearFaults();
  void SetSplitPause(int milliseconds);  // between the pieces of a split reply (default 50)
  // Every reply goes out this long after its request came (default 0).
  void SetReplyDelay(int milliseconds);

  // Text commands. 0 picks a free port; false as for the host protocol.
  bool StartTextCommands(quint16 port = 0);
  quint16 TextCommandPort() const;  // kept while refusing; 0 when not started
  // True closes the port, so connections are refused (PCs already connected
  // stay); false listens on the same port again. False when that fails.
  bool SetRefuseTextCommands(bool refuse);
  // The answer to a verb (default: the replies of a PPC852T scale running its
  // application, see TextCommandState); empty: the verb gets no answer.
  void SetTextReply(const QByteArray& verb, const QByteArray& reply);
  // Bytes the scale sends of its own accord to every connected PC.
  void SendText(const QByteArray& bytes);
  // The same in pieces, each a write of its own, `pauseMs` apart.
  void SendTextPieces(const QList<QByteArray>& pieces, int pauseMs);
  // A flood: `times` copies of a reply, each a write of its own.
  void SendTextFlood(const QByteArray& reply, int times);
  // Sends `inFlight` to every connected PC, then resets (RST) each connection.
  void ResetTextConnections(const QByteArray& inFlight = {});
  // The configuration string the text commands keep: ":VLDSETCONFIG:" stores
  // its argument, ":VLDCONFIGGET:" answers ":VLD_CONFIG:" and the string
  // without its leading ":" (unless SetTextReply set an answer). The default
  // is serviceanswer::kDefaultConfig (TextCommandService.h).
  void SetConfig(const QByteArray& config);
  QByteArray Config() const;
  // The memory ":MEMDUMP:" reads (default: 4 KiB from 0, each byte its
  // address's low byte). Rows "AAAAAAAA: BB BB ..." CR LF; bad or outside
  // arguments get one error line.
  void SetMemoryImage(quint32 base, const QByteArray& bytes);
  // Applies to the next `times` commands: Silent, CloseConnection, ShortReply,
  // SplitReply (pieces of SetTextSplitSize bytes, SetSplitPause apart) and
  // JoinedReplies (the reply waits and goes out with the next one).
  void InjectTextFault(Fault fault, int times = 1);
  void SetTextSplitSize(int bytes);            // default 4
  QList<QByteArray> ReceivedCommands() const;  // whole commands, exact bytes
  void ClearReceivedCommands();
  int TextConnectionCount() const;
  void DropTextConnections();  // the scale ends every text-command connection
  // Back to the scale's own answer to a verb (":WHICHEXE:": its program's word).
  void ClearTextReply(const QByteArray& verb);
  // The firmware side of the text commands: the program that runs, the two
  // images, the PC's TFTP server, restart time, TFTP faults and the log of
  // transfers (TextCommandFirmware.h). Safe to use from the test's thread.
  TextCommandFirmware& Firmware();
  const TextCommandFirmware& Firmware() const;

  // Version query and block-file link. 0 picks a free port; false as for the
  // host protocol.
  bool StartBlockLink(quint16 port = 0);
  quint16 BlockLinkPort() const;  // 0 when not listening
  // The whole reply to ":WHICHVERSION:" (see VersionReply.h); empty: none.
  void SetVersionReply(const QByteArray& reply);
  // The file the scale sends when asked (its bytes from SOH to the last check
  // byte, sent as they are); by default a small PLU file.
  void SetBlockFile(const QByteArray& file);
  QByteArray BlockFile() const;
  // The file sent for one remote code (a backup asks with 5 for machine data,
  // 3 for system data, 12 for wizard data; see remotecode); codes without one
  // send SetBlockFile's. Empty: the code sends that one again.
  void SetBlockFile(int remoteCode, const QByteArray& file);
  QByteArray BlockFile(int remoteCode) const;
  // A file a PC sends whole becomes the one sent back for its kind
  // (BlockLinkState::keepTakenFiles); off by default.
  void KeepTakenBlockFiles(bool keep);
  // Files the PCs sent, exactly as they arrived (SOH to the last check byte).
  QList<QByteArray> ReceivedBlockFiles() const;
  // The same with the remote code that asked the scale to take each.
  QList<ReceivedBlockFile> ReceivedBlockFilesByCode() const;
  // Text commands on the block-link port and remote messages, exact bytes.
  QList<QByteArray> BlockCommands() const;
  QList<QByteArray> RemoteMessages() const;
  int BlockAcks() const;  // ACKs that answered the DC4 after a sent file
  void ClearBlockLog();
  void InjectBlockFault(BlockFault fault, int times = 1);
  void ClearBlockFaults();
  // A sent file goes out in writes of `bytes` (0: whole), `pauseMs` apart.
  void SetBlockWriteSize(int bytes, int pauseMs = 0);
  // A file stalled by StallMidFile goes on after this pause; 0 (the default):
  // it never does.
  void SetBlockStall(int milliseconds);
  // The DC4 after a sent file goes out this long after the file (default 0).
  void SetBlockEndPause(int milliseconds);
  // A file the PC sends is answered (DC3, NAK) this long after its last byte
  // came (default 0), as a scale that stores it first does.
  void SetBlockAnswerPause(int milliseconds);
  // A file the PC sends is read at most this fast (0, the default: as fast
  // as it comes), with the small buffers of a scale's own network stack.
  void SetBlockReadRate(int bytesPerSecond);
  // The scale stops reading a file the PC sends once it has taken this many
  // bytes of it, and never reads on (-1, the default: it reads it all).
  void SetBlockReadStop(qint64 bytes);
  // A DropWhileReceiving fault closes the connection once this many bytes of
  // the PC's file have come (default 0: as it starts).
  void SetBlockDropAt(qint64 bytes);
  // Transfers started at the scale itself, to every connected PC.
  void StartBlockSend();
  void StartBlockReceive();
  int BlockConnectionCount() const;
  void DropBlockConnections();

  // The block-file link over a serial cable: a pseudo-terminal pair whose
  // slave side the PC opens as its serial port (see SerialBlockLink.h). Files,
  // faults and logs are those of the block-link port. False when the system
  // gives no pseudo-terminal; starting again gives a new pair.
  bool StartSerialBlockLink();
  QString SerialDevice() const;  // the slave's path; empty when not started
  // Pause before the scale answers the PC on the serial line (default 1000 ms).
  void SetSerialTurnaround(int milliseconds);
  // Transfers started at the scale itself, on the serial line.
  void StartSerialBlockSend();
  void StartSerialBlockReceive();
  // The cable is pulled at the scale's end: the PC's reads and writes fail.
  void PullSerialCable();

  int RequestCount() const;                  // packets received
  QList<QByteArray> ReceivedPackets() const;  // raw packets as received, for tests
  void ClearReceivedPackets();               // and the count
  void SetKeepPackets(bool keep);            // false: count only (long runs)

  // Discovery (UDP). 0 picks a free port; several scales on several
  // addresses can share one. False as for the host protocol.
  bool StartDiscovery(quint16 port = 0);
  quint16 DiscoveryPort() const;  // 0 when not started
  // Whether enquiries to the loopback broadcast address 127.255.255.255
  // reach this scale too (see DiscoveryResponder).
  bool DiscoveryHearsBroadcasts() const;
  // The reply to the standard enquiry (default: DiscoveryReply's).
  void SetDiscoveryReply(const DiscoveryReply& reply);
  DiscoveryReply GetDiscoveryReply() const;
  // Datagrams sent back for a proxy enquiry, as a relay does (default none).
  void SetProxyReplies(const QList<QByteArray>& replies);
  void SetDiscoveryRepeats(int times);  // datagrams per enquiry (default 1)
  // Applies to the next `times` enquiries: Silent, ShortReply (50 bytes).
  void InjectDiscoveryFault(Fault fault, int times = 1);
  QList<QByteArray> DiscoveryEnquiries() const;  // exact bytes received
  void ClearDiscoveryEnquiries();

private:
  void StartThread();
  // Runs `work` on the scale's thread and waits until it is done; servers are
  // created, listen and are deleted there.
  void OnScaleThread(const std::function<void()>& work) const;

  QHostAddress m_address;
  std::unique_ptr<HostProtocolState> m_host;
  std::unique_ptr<TextCommandState> m_text;
  std::unique_ptr<QThread> m_thread;
  std::unique_ptr<QObject> m_context;  // lives on m_thread; the servers' parent
  HostProtocolServer* m_hostServer = nullptr;  // touched only on m_thread
  quint16 m_hostPort = 0;
  TextCommandServer* m_textServer = nullptr;  // touched only on m_thread
  quint16 m_textPort = 0;
  std::unique_ptr<DiscoveryState> m_discovery;
  DiscoveryResponder* m_discoveryServer = nullptr;  // touched only on m_thread
  quint16 m_discoveryPort = 0;
  bool m_discoveryBroadcasts = false;
  std::unique_ptr<BlockLinkState> m_block;
  BlockLinkServer* m_blockServer = nullptr;  // touched only on m_thread
  quint16 m_blockPort = 0;
  std::unique_ptr<PtyPair> m_pty;
  SerialBlockLink* m_serialLink = nullptr;  // touched only on m_thread
  int m_serialTurnaroundMs = kDefaultSerialTurnaroundMs;
};

}  // namespace fakescale
