#include "tests/fakescale/TextCommandConnection.h"

#include "tests/fakescale/TextCommandState.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace fakescale {
namespace {

// Arguments the scale reads after each verb, each closed by a NUL; any other
// verb stands alone.
int ArgumentCount(const QByteArray& verb)
{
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

TextCommandConnection::TextCommandConnection(QTcpSocket* socket, TextCommandState& state,
                                             QObject* parent)
    : QObject(parent), m_socket(socket), m_state(state),
      m_writer(this, [this](const QByteArray& bytes) { m_socket->write(bytes); m_socket->flush(); },
               [this] { m_socket->disconnectFromHost(); })
{
  m_socket->setParent(this);
  m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  connect(m_socket, &QTcpSocket::readyRead, this, &TextCommandConnection::OnReadyRead);
  connect(m_socket, &QTcpSocket::disconnected, this, &TextCommandConnection::Closed);
}

TextCommandConnection::~TextCommandConnection()
{
  m_socket->disconnect(this);
}

void TextCommandConnection::SendUnsolicited(const QByteArray& bytes)
{
  if (!m_closing)
    Queue({bytes});
}

void TextCommandConnection::Drop()
{
  m_closing = true;
  m_received.clear();
  Queue({QByteArray(), 0, true});
}

void TextCommandConnection::OnReadyRead()
{
  if (m_closing) {
    m_socket->readAll();
    return;
  }
  m_received += m_socket->readAll();
  while (!m_closing) {
    const std::optional<qsizetype> size = WholeCommandSize();
    if (!size) {
      if (m_received.size() > kMaxCommand)
        Drop();
      return;
    }
    const QByteArray command = m_received.left(*size);
    m_received.remove(0, *size);
    Serve(command, command.left(command.indexOf('\0')));
  }
}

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
  m_state.LogCommand(command);
  const Fault fault = m_state.faults.Take();
  if (fault == Fault::Silent)
    return;
  if (fault == Fault::CloseConnection) {
    Drop();
    return;
  }
  Reply(m_state.Reply(verb), fault);
  // The scale ends the session when the PC says goodbye.
  if (verb == ":CLOSE:")
    Drop();
}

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
    const int size = std::max(1, m_state.splitSize.load());
    const int pause = m_state.splitPauseMs;
    for (qsizetype at = 0; at < bytes.size(); at += size)
      Queue({bytes.mid(at, size), at == 0 ? 0 : pause});
    break;
  }
  case Fault::ShortReply:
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
