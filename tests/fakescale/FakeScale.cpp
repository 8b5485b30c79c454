/*
 * Lets a test set up, start and inspect a simulated scale from its own thread. Settings and logs
 * sit in four state objects, for host commands, text commands, discovery and block files, which
 * the constructor makes and Stop leaves alone. The servers are handed these and live on one worker
 * thread, where OnScaleThread creates, calls and deletes them while the caller waits. Because of
 * that wait, results come back through locals captured by reference, and the port members are
 * written by the calling thread alone. Calls that need a server do nothing, or report 0 or false,
 * until it has been started.
 */
#include "tests/fakescale/FakeScale.h"

#include "tests/fakescale/DiscoveryResponder.h"
#include "tests/fakescale/DiscoveryState.h"
#include "tests/fakescale/BlockLinkServer.h"
#include "tests/fakescale/HostHeader.h"
#include "tests/fakescale/HostProtocolServer.h"
#include "tests/fakescale/HostProtocolState.h"
#include "tests/fakescale/PtyPair.h"
#include "tests/fakescale/SerialBlockLink.h"
#include "tests/fakescale/TextCommandServer.h"
#include "tests/fakescale/TextCommandState.h"

#include <QDebug>
#include <QThread>

namespace fakescale {

// Starts no thread and opens no port, but the states exist from here on, so tables, replies and
// faults can be set before the first Start call.
FakeScale::FakeScale(const QHostAddress& address)
    : m_address(address),
      m_host(std::make_unique<HostProtocolState>()),
      m_text(std::make_unique<TextCommandState>()),
      m_discovery(std::make_unique<DiscoveryState>()),
      m_block(std::make_unique<BlockLinkState>())
{
}

// Stop has to come before the members go. They are destroyed in reverse order of declaration, so
// m_block and m_discovery would otherwise vanish while the servers on the still running thread use
// them.
FakeScale::~FakeScale()
{
  Stop();
}

// The functions that open a port or the serial link all come through here and share one thread; a
// call while it exists changes nothing.
void FakeScale::StartThread()
{
  if (m_thread)
    return;
  m_thread = std::make_unique<QThread>();
  m_thread->setObjectName(QStringLiteral("fakescale ") + m_address.toString());
  // Made without a parent, since Qt does not move an object that has one to another thread. After
  // the move, calls queued to it run on the scale's thread, and those posted before the event loop
  // spins wait in its queue.
  m_context = std::make_unique<QObject>();
  m_context->moveToThread(m_thread.get());
  m_thread->start();
}

bool FakeScale::StartHostProtocol(quint16 port)
{
  // Only ever on loopback: a simulated scale must not be reachable from outside.
  if (!m_address.isLoopback())
    return false;
  StartThread();
  quint16 listening = 0;
  OnScaleThread([&] {
    // The old server goes first, so that its port is free when the same number is asked for again.
    // If the new one then cannot listen, neither is left: the port becomes 0 and the function
    // returns false, while the thread runs on until Stop.
    delete m_hostServer;
    m_hostServer = new HostProtocolServer(*m_host, m_context.get());
    if (m_hostServer->Listen(m_address, port)) {
      listening = m_hostServer->Port();
    } else {
      delete m_hostServer;
      m_hostServer = nullptr;
    }
  });
  m_hostPort = listening;
  return listening != 0;
}

quint16 FakeScale::HostProtocolPort() const
{
  return m_hostPort;
}

QHostAddress FakeScale::Address() const
{
  return m_address;
}

void FakeScale::Stop()
{
  // Makes a second Stop, or one on a scale that was never started, do nothing; the destructor
  // relies on this after an explicit Stop.
  if (!m_thread)
    return;
  QThread* caller = QThread::currentThread();
  // Servers and connections are closed on their own thread; the context comes
  // back to us so that it can be deleted here once the thread has ended.
  OnScaleThread([&] {
    delete m_hostServer;
    m_hostServer = nullptr;
    delete m_textServer;
    m_textServer = nullptr;
    delete m_discoveryServer;
    m_discoveryServer = nullptr;
    delete m_blockServer;
    m_blockServer = nullptr;
    delete m_serialLink;
    m_serialLink = nullptr;
    // Qt lets an object be pushed to another thread only from the thread it lives on, so this must
    // happen here, before the event loop ends.
    m_context->moveToThread(caller);
  });
  // The wait is needed because destroying a QThread that still runs aborts the program.
  m_thread->quit();
  m_thread->wait();
  m_thread.reset();
  m_context.reset();
  // The port getters read these members and not the servers, so they must be cleared by hand to
  // report that nothing listens.
  m_hostPort = 0;
  m_textPort = 0;
  m_discoveryPort = 0;
  m_discoveryBroadcasts = false;
  m_blockPort = 0;
  // The serial link that used the pair's master descriptor was deleted above, so nothing reads it
  // when the pair goes.
  m_pty.reset();
}

bool FakeScale::StartTextCommands(quint16 port)
{
  if (!m_address.isLoopback())
    return false;
  StartThread();
  quint16 listening = 0;
  OnScaleThread([&] {
    delete m_textServer;
    m_textServer = new TextCommandServer(*m_text, m_context.get());
    if (m_textServer->Listen(m_address, port)) {
      listening = m_textServer->Port();
    } else {
      delete m_textServer;
      m_textServer = nullptr;
    }
  });
  m_textPort = listening;
  return listening != 0;
}

quint16 FakeScale::TextCommandPort() const
{
  return m_textPort;
}

// Needs an earlier successful StartTextCommands. Closing the listener leaves m_textPort as it is,
// so a scale started with port 0 that was given, say, 40001 listens on 40001 again and not on a
// new free port.
bool FakeScale::SetRefuseTextCommands(bool refuse)
{
  if (!m_thread || m_textPort == 0)
    return false;
  bool ok = false;
  OnScaleThread([&] {
    if (!m_textServer)
      return;
    if (refuse) {
      m_textServer->CloseListener();
      ok = true;
    } else {
      ok = m_textServer->Listen(m_address, m_textPort);
    }
  });
  return ok;
}

void FakeScale::SetTextReply(const QByteArray& verb, const QByteArray& reply)
{
  m_text->SetReply(verb, reply);
}

void FakeScale::SendText(const QByteArray& bytes)
{
  if (!m_thread)
    return;
  OnScaleThread([&] {
    if (m_textServer)
      m_textServer->Broadcast(bytes);
  });
}

void FakeScale::SendTextPieces(const QList<QByteArray>& pieces, int pauseMs)
{
  if (!m_thread)
    return;
  OnScaleThread([&] {
    if (m_textServer)
      m_textServer->BroadcastPieces(pieces, pauseMs);
  });
}

void FakeScale::SendTextFlood(const QByteArray& reply, int times)
{
  // A negative count is taken as 0, because a list cannot have a negative size; a count of 3 gives
  // three equal pieces with no pause between them.
  SendTextPieces(QList<QByteArray>(qMax(0, times), reply), 0);
}

void FakeScale::ResetTextConnections(const QByteArray& inFlight)
{
  if (!m_thread)
    return;
  OnScaleThread([&] {
    if (m_textServer)
      m_textServer->ResetConnections(inFlight);
  });
}

void FakeScale::SetConfig(const QByteArray& config)
{
  m_text->SetConfig(config);
}

QByteArray FakeScale::Config() const
{
  return m_text->Config();
}

void FakeScale::SetMemoryImage(quint32 base, const QByteArray& bytes)
{
  m_text->SetMemory(base, bytes);
}

void FakeScale::InjectTextFault(Fault fault, int times)
{
  m_text->faults.Add(fault, times);
}

void FakeScale::SetTextSplitSize(int bytes)
{
  // Sizes of 0 or less become 1, so that a piece holds at least one byte.
  m_text->splitSize = qMax(1, bytes);
}

QList<QByteArray> FakeScale::ReceivedCommands() const
{
  return m_text->Commands();
}

void FakeScale::ClearReceivedCommands()
{
  m_text->ClearCommands();
}

// The count is fetched on the scale's thread, as the server may be touched only there, so this
// call waits for whatever that thread is doing.
int FakeScale::TextConnectionCount() const
{
  if (!m_thread)
    return 0;
  int count = 0;
  OnScaleThread([&] {
    if (m_textServer)
      count = m_textServer->ConnectionCount();
  });
  return count;
}

void FakeScale::DropTextConnections()
{
  if (!m_thread)
    return;
  OnScaleThread([&] {
    if (m_textServer)
      m_textServer->DropConnections();
  });
}

void FakeScale::ClearTextReply(const QByteArray& verb)
{
  m_text->ClearReply(verb);
}

// The reference points into m_text, so it stays valid across Stop and a new start, but not beyond
// the life of this FakeScale.
TextCommandFirmware& FakeScale::Firmware()
{
  return m_text->firmware;
}

const TextCommandFirmware& FakeScale::Firmware() const
{
  return m_text->firmware;
}

// Needs m_context, so callers first call StartThread or return when m_thread is null. It is const
// because getters such as TextConnectionCount go through it too.
void FakeScale::OnScaleThread(const std::function<void()>& work) const
{
  // Blocking on our own thread would never return.
  Q_ASSERT(QThread::currentThread() != m_thread.get());
  // The call is queued to the context's thread and the caller sleeps until the work has returned,
  // which needs that thread's event loop to be running.
  QMetaObject::invokeMethod(m_context.get(), work, Qt::BlockingQueuedConnection);
}

void FakeScale::SetByteOrder(char order)
{
  // Anything else, a lower-case 'h' for instance, is reported and leaves the order in force as it
  // was.
  if (order != kHostOrder && order != kNetworkOrder) {
    qWarning() << "fakescale: byte order must be 'H' or 'N', not" << order;
    return;
  }
  m_host->byteOrder = order;
}

char FakeScale::ByteOrder() const
{
  return m_host->byteOrder;
}

void FakeScale::SetScaleId(quint8 id)
{
  m_host->scaleId = id;
}

quint8 FakeScale::ScaleId() const
{
  return static_cast<quint8>(m_host->scaleId.load());
}

void FakeScale::SetMaxBlockSize(int size)
{
  // The lower bound leaves room for one byte after the header. A size outside the range is clamped
  // without a warning: 0 becomes kHeaderSize + 1, which MaxBlockSize then returns.
  m_host->maxBlockSize = qBound(kHeaderSize + 1, size, kLargestBlock);
}

int FakeScale::MaxBlockSize() const
{
  return m_host->maxBlockSize;
}

void FakeScale::SetPrefixLength(int command, int length)
{
  m_host->tables.SetPrefixLength(command, length);
}

void FakeScale::SetTable(int command, const QByteArray& content)
{
  m_host->tables.SetTable(command, content);
}

QByteArray FakeScale::Table(int command) const
{
  return m_host->tables.Table(command);
}

void FakeScale::SetRecord(int command, const QByteArray& key, const QByteArray& data)
{
  m_host->tables.SetRecord(command, key, data);
}

QByteArray FakeScale::Record(int command, const QByteArray& key) const
{
  return m_host->tables.Record(command, key);
}

QList<QByteArray> FakeScale::RecordKeys(int command) const
{
  return m_host->tables.RecordKeys(command);
}

void FakeScale::SetReplyStatus(int command, qint16 status)
{
  m_host->tables.SetReplyStatus(command, status);
}

void FakeScale::SetDefaultEmptyStatus(qint16 status)
{
  m_host->tables.SetDefaultEmptyStatus(status);
}

void FakeScale::SetEmptyStatus(int command, qint16 status)
{
  m_host->tables.SetEmptyStatus(command, status);
}

void FakeScale::SetSeriesTable(int command, const SeriesTable& series)
{
  m_host->tables.SetSeries(command, series);
}

void FakeScale::SetQueryScript(int command, const ScriptedQuery& script)
{
  m_host->tables.SetQueryScript(command, script);
}

void FakeScale::SetClearedTables(int command, const QList<int>& commands)
{
  m_host->tables.SetClearedTables(command, commands);
}

void FakeScale::InjectFault(Fault fault, int times)
{
  m_host->faults.Add(fault, times);
}

void FakeScale::ClearFaults()
{
  m_host->faults.Clear();
}

// One setting for three protocols: host replies, text replies and the block link each get the same
// pause, and a negative one counts as 0.
void FakeScale::SetSplitPause(int milliseconds)
{
  m_host->splitPauseMs = qMax(0, milliseconds);
  m_text->splitPauseMs = qMax(0, milliseconds);
  m_block->splitPauseMs = qMax(0, milliseconds);
}

void FakeScale::KeepTakenBlockFiles(bool keep)
{
  m_block->keepTakenFiles = keep;
}

// Takes the same steps as StartHostProtocol. The state passed on is the one the serial link uses
// as well, so files and faults set once serve both.
bool FakeScale::StartBlockLink(quint16 port)
{
  if (!m_address.isLoopback())
    return false;
  StartThread();
  quint16 listening = 0;
  OnScaleThread([&] {
    delete m_blockServer;
    m_blockServer = new BlockLinkServer(*m_block, m_context.get());
    if (m_blockServer->Listen(m_address, port)) {
      listening = m_blockServer->Port();
    } else {
      delete m_blockServer;
      m_blockServer = nullptr;
    }
  });
  m_blockPort = listening;
  return listening != 0;
}

quint16 FakeScale::BlockLinkPort() const
{
  return m_blockPort;
}

void FakeScale::SetVersionReply(const QByteArray& reply)
{
  m_block->SetVersionReply(reply);
}

void FakeScale::SetBlockFile(const QByteArray& file)
{
  m_block->SetFileToSend(file);
}

QByteArray FakeScale::BlockFile() const
{
  return m_block->FileToSend();
}

void FakeScale::SetBlockFile(int remoteCode, const QByteArray& file)
{
  m_block->SetFileToSend(remoteCode, file);
}

QByteArray FakeScale::BlockFile(int remoteCode) const
{
  return m_block->FileToSend(remoteCode);
}

QList<QByteArray> FakeScale::ReceivedBlockFiles() const
{
  return m_block->ReceivedFiles();
}

QList<ReceivedBlockFile> FakeScale::ReceivedBlockFilesByCode() const
{
  return m_block->ReceivedFilesByCode();
}

QList<QByteArray> FakeScale::BlockCommands() const
{
  return m_block->Commands();
}

QList<QByteArray> FakeScale::RemoteMessages() const
{
  return m_block->RemoteMessages();
}

int FakeScale::BlockAcks() const
{
  return m_block->Acks();
}

void FakeScale::ClearBlockLog()
{
  m_block->ClearLogs();
}

void FakeScale::InjectBlockFault(BlockFault fault, int times)
{
  m_block->faults.Add(fault, times);
}

void FakeScale::ClearBlockFaults()
{
  m_block->faults.Clear();
}

void FakeScale::SetBlockWriteSize(int bytes, int pauseMs)
{
  // A negative size becomes 0, which stands for the whole file in one write.
  m_block->writeSize = qMax(0, bytes);
  m_block->writePauseMs = qMax(0, pauseMs);
}

void FakeScale::SetBlockStall(int milliseconds)
{
  m_block->stallMs = qMax(0, milliseconds);
}

void FakeScale::SetBlockEndPause(int milliseconds)
{
  m_block->endPauseMs = qMax(0, milliseconds);
}

void FakeScale::SetReplyDelay(int milliseconds)
{
  m_host->replyDelayMs = qMax(0, milliseconds);
}

void FakeScale::SetBlockAnswerPause(int milliseconds)
{
  m_block->answerPauseMs = qMax(0, milliseconds);
}

void FakeScale::SetBlockReadRate(int bytesPerSecond)
{
  m_block->readRate = qMax(0, bytesPerSecond);
}

void FakeScale::SetBlockReadStop(qint64 bytes)
{
  // Here 0 is a limit of its own, so "no limit" has to be a different value: -7 is stored as -1,
  // while 0 stays 0.
  m_block->readStopAt = bytes < 0 ? -1 : bytes;
}

void FakeScale::SetBlockDropAt(qint64 bytes)
{
  m_block->dropAtBytes = qMax<qint64>(0, bytes);
}

// Returns once StartSending has returned on the scale's thread. Without a listening block link it
// does nothing and gives no sign of it; the serial line has its own StartSerialBlockSend.
void FakeScale::StartBlockSend()
{
  if (!m_thread)
    return;
  OnScaleThread([&] {
    if (m_blockServer)
      m_blockServer->StartSending();
  });
}

void FakeScale::StartBlockReceive()
{
  if (!m_thread)
    return;
  OnScaleThread([&] {
    if (m_blockServer)
      m_blockServer->StartReceiving();
  });
}

int FakeScale::BlockConnectionCount() const
{
  if (!m_thread)
    return 0;
  int count = 0;
  OnScaleThread([&] {
    if (m_blockServer)
      count = m_blockServer->ConnectionCount();
  });
  return count;
}

void FakeScale::DropBlockConnections()
{
  if (!m_thread)
    return;
  OnScaleThread([&] {
    if (m_blockServer)
      m_blockServer->DropConnections();
  });
}

int FakeScale::RebootRequests() const
{
  return m_host->rebootRequests.load();
}

void FakeScale::ClearRebootRequests()
{
  m_host->rebootRequests = 0;
}

int FakeScale::RequestCount() const
{
  return m_host->RequestCount();
}

QList<QByteArray> FakeScale::ReceivedPackets() const
{
  return m_host->ReceivedPackets();
}

void FakeScale::ClearReceivedPackets()
{
  m_host->ClearReceivedPackets();
}

void FakeScale::SetKeepPackets(bool keep)
{
  m_host->SetKeepPackets(keep);
}

bool FakeScale::StartDiscovery(quint16 port)
{
  if (!m_address.isLoopback())
    return false;
  StartThread();
  quint16 listening = 0;
  bool broadcasts = false;
  OnScaleThread([&] {
    delete m_discoveryServer;
    m_discoveryServer = new DiscoveryResponder(*m_discovery, m_context.get());
    if (m_discoveryServer->Listen(m_address, port)) {
      listening = m_discoveryServer->Port();
      // Asked only after Listen has succeeded, and in the same call, while the server may be
      // touched. The copy lets DiscoveryHearsBroadcasts answer without a trip to the scale's
      // thread, and a failed start resets it to false.
      broadcasts = m_discoveryServer->HearsBroadcasts();
    } else {
      delete m_discoveryServer;
      m_discoveryServer = nullptr;
    }
  });
  m_discoveryPort = listening;
  m_discoveryBroadcasts = broadcasts;
  return listening != 0;
}

quint16 FakeScale::DiscoveryPort() const
{
  return m_discoveryPort;
}

bool FakeScale::DiscoveryHearsBroadcasts() const
{
  return m_discoveryBroadcasts;
}

void FakeScale::SetDiscoveryReply(const DiscoveryReply& reply)
{
  m_discovery->SetReply(reply);
}

DiscoveryReply FakeScale::GetDiscoveryReply() const
{
  return m_discovery->Reply();
}

void FakeScale::SetProxyReplies(const QList<QByteArray>& replies)
{
  m_discovery->SetProxyReplies(replies);
}

void FakeScale::SetDiscoveryRepeats(int times)
{
  // At least one datagram per enquiry is kept, so 0 does not silence the scale; the Silent fault
  // does that.
  m_discovery->repeats = qMax(1, times);
}

void FakeScale::InjectDiscoveryFault(Fault fault, int times)
{
  m_discovery->faults.Add(fault, times);
}

QList<QByteArray> FakeScale::DiscoveryEnquiries() const
{
  return m_discovery->Enquiries();
}

// Empties the log only; the replies, the repeat count and any faults still queued stay as they
// are.
void FakeScale::ClearDiscoveryEnquiries()
{
  m_discovery->ClearEnquiries();
}

}  // namespace fakescale
