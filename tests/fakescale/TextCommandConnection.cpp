/*
 * Cuts a PC's byte stream into whole commands, serves each one and sends the answers back.
 * OnReadyRead collects the bytes, WholeCommandSize finds where the first command ends, and Serve
 * takes a fault and then picks transfer, restart or reply. Output goes through Queue into one
 * paced writer, so replies, unsolicited bytes and the final close share one order. Once m_closing
 * is set, further input is read and thrown away.
 */
#include "tests/fakescale/TextCommandConnection.h"

#include "tests/fakescale/TextCommandPlots.h"
#include "tests/fakescale/TextCommandReplies.h"
#include "tests/fakescale/TextCommandService.h"
#include "tests/fakescale/TextCommandState.h"
#include "tests/fakescale/TftpClient.h"
#include "tests/fakescale/TftpJobs.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <memory>

namespace fakescale {
namespace {

// Arguments the scale reads after each verb, each closed by a NUL; any other
// verb stands alone.
int ArgumentCount(const QByteArray& verb)
{
  // A verb missing here is served at its first NUL; arguments sent after it would then be read as
  // commands of their own.
  static const std::pair<const char*, int> kCounts[] = {
      {":NEWIP:", 1},         {":NEWMAC:", 1},           {":DATETIME:", 1},
      {":VLDSETCONFIG:", 1},  {":MEMDUMP:", 3},          {":FILENAME:", 2},
      {":ATODFILE:", 2},      {":REMOTEENTER:", 6},      {":SENDQ2DISPLAYBMP:", 1},
      {":SENDLABELBMP:", 1},  {":SENDRECEIPTBMP:", 1},   {":BLEEP:", 1},
  };
  for (const auto& [name, count] : kCounts)
    if (verb == name)
      return count;
  return 0;
}

// A key press ends with its three digits, without a NUL.
constexpr char kKeyPress[] = ":KEYPRESS:";
constexpr qsizetype kKeyNumberSize = 3;
// Bytes without a NUL that no command would need: the line is not ours.
constexpr qsizetype kMaxCommand = 65536;

}  // namespace

// The socket becomes a child of the connection. The writer calls back into this object, once to
// write and flush a piece and once to close.
TextCommandConnection::TextCommandConnection(QTcpSocket* socket, TextCommandState& state, TftpJobs& jobs,
                                             QObject* parent)
    : QObject(parent), m_socket(socket), m_state(state), m_jobs(jobs),
      m_writer(this, [this](const QByteArray& bytes) { m_socket->write(bytes); m_socket->flush(); },
               [this] { Close(); })
{
  m_socket->setParent(this);
  m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  connect(m_socket, &QTcpSocket::readyRead, this, &TextCommandConnection::OnReadyRead);
  connect(m_socket, &QTcpSocket::disconnected, this, &TextCommandConnection::Closed);
}

TextCommandConnection::~TextCommandConnection()
{
  // The socket is a child and is deleted only after this destructor has run; cut off here, its
  // signals can't reach a half-destroyed connection.
  m_socket->disconnect(this);
}

void TextCommandConnection::SendUnsolicited(const QByteArray& bytes)
{
  if (!m_closing)
    Queue({bytes});
}

void TextCommandConnection::SendPieces(const QList<QByteArray>& pieces, int pauseMs)
{
  if (m_closing)
    return;
  for (qsizetype i = 0; i < pieces.size(); ++i)
    Queue({pieces[i], i == 0 ? 0 : pauseMs});
}

// The close is queued behind the pieces already waiting, while m_closing takes effect at once: no
// further command is served in the meantime.
void TextCommandConnection::Drop()
{
  m_closing = true;
  m_received.clear();
  Queue({QByteArray(), 0, true});
}

void TextCommandConnection::Reset(const QByteArray& inFlight)
{
  if (m_closing)
    return;
  if (!inFlight.isEmpty())
    Queue({inFlight});
  // Set before the close is queued, so that Close finds it whenever the writer gets there.
  m_resetOnClose = true;
  Drop();
}

// A plain close lets Qt send what is still buffered. For a reset the buffer has to be emptied
// first, because abort throws unsent bytes away; the loop gives up when a wait of one second
// fails.
void TextCommandConnection::Close()
{
  if (!m_resetOnClose) {
    m_socket->disconnectFromHost();
    return;
  }
  // What was written reaches the PC first; a zero linger time makes the
  // close a reset.
  while (m_socket->bytesToWrite() > 0 && m_socket->waitForBytesWritten(1000)) {
  }
  const linger reset{1, 0};
  ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  m_socket->abort();
}

void TextCommandConnection::OnReadyRead()
{
  if (m_closing) {
    m_socket->readAll();
    return;
  }
  m_received += m_socket->readAll();
  // Serve may drop the connection, so m_closing is asked again before each command.
  while (!m_closing) {
    const std::optional<qsizetype> size = WholeCommandSize();
    if (!size) {
      // Measured only when no whole command stands at the front, so many short commands arriving
      // together don't count as one that is too long.
      if (m_received.size() > kMaxCommand)
        Drop();
      return;
    }
    const QByteArray command = m_received.left(*size);
    m_received.remove(0, *size);
    // A lone NUL comes out as a command of size 1. ":CONNECT:" with two empty arguments arrives as
    // 12 bytes: 10 are served, and the last two are skipped one by one.
    if (command.size() > 1)
      Serve(command, command.left(command.indexOf('\0')));
  }
}

// Adds up the verb, its NUL and what must follow: ":BLEEP:" with the argument "2" takes 8 + 2 = 10
// bytes, a key press 11 + 3 = 14. Empty while any part is still to come; the buffer is then left
// alone and looked at again with the next bytes.
std::optional<qsizetype> TextCommandConnection::WholeCommandSize() const
{
  const qsizetype verbEnd = m_received.indexOf('\0');
  if (verbEnd < 0)
    return std::nullopt;
  const QByteArray verb = m_received.left(verbEnd);
  qsizetype end = verbEnd + 1;
  if (verb == kKeyPress) {
    end += kKeyNumberSize;
    return m_received.size() >= end ? std::optional(end) : std::nullopt;
  }
  for (int i = ArgumentCount(verb); i > 0; --i) {
    const qsizetype nul = m_received.indexOf('\0', end);
    if (nul < 0)
      return std::nullopt;
    end = nul + 1;
  }
  return end;
}

void TextCommandConnection::Serve(const QByteArray& command, const QByteArray& verb)
{
  // Logged before the fault is taken, so a command the scale leaves unanswered still shows in the
  // log.
  m_state.LogCommand(command);
  const Fault fault = m_state.faults.Take();
  if (fault == Fault::Silent)
    return;
  if (fault == Fault::CloseConnection) {
    Drop();
    return;
  }
  if (verb == ":FILENAME:") {
    Transfer(command, fault);
    return;
  }
  if (m_state.firmware.Restart(verb)) {
    Q_EMIT RestartRequested();
    return;
  }
  // A reply held for this verb wins over the word of the running program.
  if (verb == ":WHICHEXE:" && !m_state.HasReply(verb)) {
    Reply(m_state.firmware.ProgramWord(), fault);
    return;
  }
  // This verb and the next only add an effect; their reply is still chosen further down.
  if (verb == ":ATODFILE:")
    PutAtoDPlot(command, m_state.firmware, m_jobs);
  if (verb == ":VLDSETCONFIG:")
    m_state.SetConfig(command.split('\0').value(1));
  if (!m_state.HasReply(verb)) {
    if (const std::optional<QByteArray> built = serviceanswer::Built(command, verb, m_state)) {
      Reply(*built, fault);
      return;
    }
  }
  Reply(m_state.Reply(verb), fault);
  // The scale ends the session when the PC says goodbye.
  if (verb == ":CLOSE:")
    Drop();
}

void TextCommandConnection::Transfer(const QByteArray& command, Fault fault)
{
  TextCommandFirmware& firmware = m_state.firmware;
  const QList<QByteArray> fields = command.split('\0');  // verb, how, name, ""
  const QByteArray how = fields.value(1);
  TftpTransfer record;
  record.name = fields.value(2);
  if (how == ":GET:") {
    record.kind = TftpTransfer::Kind::Get;
    record.image = firmware.FetchTarget();
  } else if (how == ":PUTBOOT:" || how == ":PUTAPP:") {
    record.kind = TftpTransfer::Kind::Put;
    record.image = how == ":PUTBOOT:" ? ScaleImage::BootLoader : ScaleImage::Application;
  } else {
    // An unknown word is refused before the log and before a set TFTP error is used up.
    Reply(textreply::kTftpStatusError, fault);
    return;
  }
  if (firmware.TakeTftpError()) {
    record.error = QStringLiteral("TFTP error set by the test");
    firmware.LogTransfer(record);
    Reply(textreply::kTftpStatusError, fault);
    return;
  }

  struct Outcome {
    TftpOutcome result;
    QByteArray file;
  };
  // Shared by both lambdas: work fills it and done reads it afterwards. Server, port and time
  // limit are copied now, so a change made during the transfer doesn't touch it.
  auto outcome = std::make_shared<Outcome>();
  const QHostAddress server = firmware.TftpAddress();
  const quint16 port = firmware.TftpPort();
  const int timeoutMs = firmware.tftpTimeoutMs;
  if (record.kind == TftpTransfer::Kind::Put)
    outcome->file = firmware.Image(record.image);
  auto work = [outcome, server, port, timeoutMs, record](const std::atomic<bool>& cancel) {
    if (server.isNull() || port == 0)
      outcome->result = {false, QStringLiteral("no TFTP server known")};
    else if (record.kind == TftpTransfer::Kind::Get)
      outcome->result = TftpGet(server, port, record.name, timeoutMs, cancel, outcome->file);
    else
      outcome->result = TftpPut(server, port, record.name, outcome->file, timeoutMs, cancel);
  };
  // The connection may be gone when the transfer ends; the scale still keeps
  // what it fetched.
  QPointer<TextCommandConnection> self(this);
  // Holds the firmware by reference, so the firmware must outlive the job.
  auto done = [&firmware, self, outcome, record, fault]() mutable {
    record.ok = outcome->result.ok;
    record.error = outcome->result.error;
    record.bytes = record.ok ? outcome->file.size() : 0;
    if (record.ok && record.kind == TftpTransfer::Kind::Get)
      firmware.SetImage(record.image, outcome->file);
    // Image and log are written before the reply goes out, so a PC that has its answer finds both
    // done.
    firmware.LogTransfer(record);
    if (self && !self->m_closing)
      self->Reply(record.ok ? textreply::kTftpStatusOk : textreply::kTftpStatusError, fault);
  };
  m_jobs.Run(std::move(work), std::move(done));
}

// Joined replies are only collected here; the next non-empty reply under another fault carries
// them in front of its own bytes.
void TextCommandConnection::Reply(const QByteArray& reply, Fault fault)
{
  if (fault == Fault::JoinedReplies) {
    m_heldReplies += reply;
    return;
  }
  if (reply.isEmpty())
    return;
  QByteArray bytes = m_heldReplies + reply;
  m_heldReplies.clear();
  switch (fault) {
  case Fault::SplitReply: {
    // At least 1, or the loop would never advance. Seven bytes at size 3 go out as 3, 3 and 1,
    // with the pause given to the second and third.
    const int size = std::max(1, m_state.splitSize.load());
    const int pause = m_state.splitPauseMs;
    for (qsizetype at = 0; at < bytes.size(); at += size)
      Queue({bytes.mid(at, size), at == 0 ? 0 : pause});
    break;
  }
  case Fault::ShortReply:
    // Half is rounded down: 7 bytes leave 3.
    Queue({bytes.left(bytes.size() / 2)});
    break;
  default:
    Queue({bytes});
    break;
  }
}

void TextCommandConnection::Queue(Piece piece)
{
  m_writer.Queue(std::move(piece));
}

}  // namespace fakescale
