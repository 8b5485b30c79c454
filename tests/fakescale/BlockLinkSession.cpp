/*
 * Plays the scale in a block-link conversation as a state machine fed one byte at a time. While
 * idle it waits for a text command or a remote message; a complete one is served at once, and may
 * start sending a file or switch the input to receiving one. Files, faults, pauses and logs live
 * in the shared state, while the progress of a transfer lives in the session. Output goes through
 * one paced queue, so a reply, a file's pieces and a closing of the connection keep their order.
 */
#include "tests/fakescale/BlockLinkSession.h"

#include "tests/fakescale/BlockFile.h"

#include <QTimer>

#include <limits>
#include <utility>

namespace fakescale {

using namespace blocklink;

namespace {

constexpr char kVersionQuery[] = ":WHICHVERSION:";
// A text command longer than this is not one: the scale forgets it.
constexpr qsizetype kLongestCommand = 256;
constexpr qsizetype kRemoteMessageSize = 7;

bool ScaleSends(int code)
{
  for (int c : {1, 3, 5, 7, 11, 12, 17})
    if (c == code)
      return true;
  return false;
}

// Codes in neither list, such as 9 or 14, get no answer; ServeRemote handles 15 before it looks
// here.
bool ScaleTakes(int code)
{
  for (int c : {2, 4, 6, 8, 10, 13, 16})
    if (c == code)
      return true;
  return false;
}

// The code of DEL STX dddd ETX; -1 when the message is not of that form.
int RemoteCode(const QByteArray& message)
{
  // The size is tested first, which keeps the fixed positions below within the message.
  if (message.size() != kRemoteMessageSize || message[1] != STX || message[6] != ETX)
    return -1;
  int code = 0;
  for (int i = 2; i < 6; ++i) {
    if (message[i] < '0' || message[i] > '9')
      return -1;
    code = code * 10 + (message[i] - '0');
  }
  return code;
}

QByteArray StartSequence(BlockFault fault, char code)
{
  const int escapes = fault == BlockFault::SixEsc ? 6 : fault == BlockFault::OneEsc ? 1 : 2;
  return QByteArray(escapes, ESC) + code;
}

// Position of the first check byte: after the header, its STX and the
// first block's closing character.
qsizetype FirstCheckByte(const QByteArray& file)
{
  // With a 55-byte header and the block "mac", STX is at 56, ETX at 60 and the result is 61. A
  // file that ends at the closing character gives -1.
  const qsizetype stx = file.indexOf(STX);
  if (stx < 0)
    return -1;
  for (qsizetype i = stx + 1; i < file.size(); ++i)
    if (file[i] == ETB || file[i] == ETX)
      return i + 1 < file.size() ? i + 1 : -1;
  return -1;
}

// The file as a scale holds it: the header's mode letter (the last place of
// the product name) back to the name's padding, the first check byte along.
QByteArray WithoutModeLetter(QByteArray file)
{
  // One more than the header index, because SOH comes before the header: 23.
  const qsizetype at = 1 + kModeLetterIndex;
  const qsizetype check = FirstCheckByte(file);
  if (at >= file.size() || check < 0 || check <= at)
    return file;
  // XORing the letter out of the check byte equals computing it with a NUL in that place. It must
  // happen before the letter is cleared, as it still reads it.
  file[check] = char(file[check] ^ file[at]);
  file[at] = '\0';
  return file;
}

}  // namespace

BlockLinkSession::BlockLinkSession(BlockLinkState& state, Writer write, Closer close, QObject* parent)
    : QObject(parent), m_state(state), m_write(std::move(write)), m_close(std::move(close)),
      m_writer(this, [this](const QByteArray& bytes) { m_write(bytes); },
               [this] {
                 // Set before the closer runs, so that Feed and Queue already ignore whatever
                 // closing brings about.
                 m_closing = true;
                 m_close();
               })
{
}

void BlockLinkSession::Feed(const QByteArray& bytes)
{
  for (char c : bytes) {
    if (m_closing)
      return;
    // Holds for one byte only. A NUL swallowed here does not count as file data after a request to
    // receive, nor as the PC's answer after a file was sent.
    if (m_remoteJustEnded) {
      m_remoteJustEnded = false;
      if (c == '\0') {
        m_state.AppendToLastRemoteMessage(c);
        continue;
      }
    }
    switch (m_input) {
    case Input::Idle:
      FeedIdle(c);
      break;
    case Input::Command:
      m_collected += c;
      if (c == '\0') {
        m_input = Input::Idle;
        ServeCommand(std::exchange(m_collected, {}));
      } else if (m_collected.size() > kLongestCommand) {
        // The remaining characters of an overlong command are then read as idle input.
        m_input = Input::Idle;
        m_collected.clear();
      }
      break;
    case Input::Remote:
      m_collected += c;
      if (m_collected.size() == kRemoteMessageSize) {
        // Idle must be set before serving, because ServeRemote may switch the input to Receiving.
        m_input = Input::Idle;
        ServeRemote(std::exchange(m_collected, {}));
      }
      break;
    case Input::Receiving:
      FeedReceiving(c);
      break;
    }
  }
}

void BlockLinkSession::FeedIdle(char c)
{
  // After its DC4 the scale takes the next byte as the answer: anything but
  // ACK leaves the file unanswered, and an ACK after it no longer counts.
  if (std::exchange(m_awaitingAck, false) && c == ACK) {
    m_state.CountAck();
    return;
  }
  // A ':' or DEL that came in place of the ACK still starts its message here.
  if (c == ':') {
    m_input = Input::Command;
    m_collected = QByteArray(1, c);
  } else if (c == DEL) {
    m_input = Input::Remote;
    m_collected = QByteArray(1, c);
  }
  // Anything else is noise to an idle scale.
}

qint64 BlockLinkSession::ReadRoom() const
{
  const qint64 stopAt = m_state.readStopAt.load();
  if (m_input != Input::Receiving || stopAt < 0)
    return std::numeric_limits<qint64>::max();
  // With a stop at 100 and 40 bytes taken this gives 60, then 0 once 100 are taken. Outside a
  // transfer there is no limit, so requests still get through.
  return qMax<qint64>(0, stopAt - m_taken);
}

void BlockLinkSession::ServeCommand(const QByteArray& command)
{
  m_state.LogCommand(command);
  if (command.chopped(1) != kVersionQuery)
    return;  // ":WIZARDMODE:" and the rest are taken without an answer
  // Taken only for a version query, so ":WIZARDMODE:" leaves an injected fault for the request
  // after it.
  const BlockFault fault = m_state.faults.Take();
  const QByteArray reply = m_state.VersionReply();
  if (fault == BlockFault::Silent || reply.isEmpty())
    return;
  if (fault == BlockFault::SplitReply) {
    const qsizetype half = reply.size() / 2;
    Queue({reply.left(half)});
    Queue({reply.mid(half), m_state.splitPauseMs.load()});
    return;
  }
  Queue({reply});
}

void BlockLinkSession::ServeRemote(const QByteArray& message)
{
  m_state.LogRemoteMessage(message);
  // Set before the form is checked, so a NUL after a malformed message is swallowed too.
  m_remoteJustEnded = true;
  const int code = RemoteCode(message);
  const BlockFault fault = m_state.faults.Take();
  if (code < 0 || fault == BlockFault::Silent)
    return;
  if (code == 15)
    Queue({QByteArray(1, ACK)});
  else if (ScaleSends(code))
    SendFile(fault, code);
  else if (ScaleTakes(code))
    ReceiveFile(fault, code);
}

void BlockLinkSession::StartSending()
{
  SendFile(m_state.faults.Take(), 0);
}

void BlockLinkSession::StartReceiving()
{
  // Code 0 goes into the record of received files, and keeps FinishReceiving from holding the file
  // for sending.
  ReceiveFile(m_state.faults.Take(), 0);
}

void BlockLinkSession::SendFile(BlockFault fault, int remoteCode)
{
  if (fault == BlockFault::Silent)
    return;
  QByteArray file = m_state.FileToSend(remoteCode);
  if (fault == BlockFault::BadCheckByte) {
    // Only this copy is damaged, not the file in the state; XOR with a non-zero value is sure to
    // change the byte.
    const qsizetype at = FirstCheckByte(file);
    if (at >= 0)
      file[at] = char(file[at] ^ 0x5A);
  }
  Queue({StartSequence(fault, DC2)});
  if (fault == BlockFault::StallMidFile || fault == BlockFault::DropMidFile) {
    const qsizetype half = file.size() / 2;
    QueueInPieces(file.left(half));
    if (fault == BlockFault::DropMidFile) {
      Drop();
      return;
    }
    // Without a pause the transfer ends here: no second half, no DC4 and no wait for an ACK, but
    // the connection stays.
    const int stallMs = m_state.stallMs.load();
    if (stallMs <= 0)
      return;
    // A busy scale carries on where it stopped.
    QueueInPieces(file.mid(half), stallMs);
  } else {
    QueueInPieces(file);
  }
  Queue({QByteArray(1, fault == BlockFault::WrongEndByte ? '?' : DC4), m_state.endPauseMs.load()});
  // Set once DC4 is queued, not when it goes out, so the next byte fed counts as the answer even
  // if pieces still wait.
  m_awaitingAck = true;
}

void BlockLinkSession::ReceiveFile(BlockFault fault, int remoteCode)
{
  if (fault == BlockFault::Silent)
    return;
  // Kept for later, since these faults act while the file arrives or after its end.
  m_fault = fault;
  m_receiveCode = remoteCode;
  m_taken = 0;
  m_input = Input::Receiving;
  m_frame = Frame::ExpectSOH;
  m_file.clear();
  m_checkFailed = false;
  Queue({StartSequence(fault, DC1)});
}

void BlockLinkSession::FeedReceiving(char c)
{
  // Tested before counting: with a limit of 100 the 101st byte brings the drop, and the unfinished
  // file is not recorded.
  if (m_fault == BlockFault::DropWhileReceiving && m_taken >= m_state.dropAtBytes.load()) {
    m_input = Input::Idle;
    Drop();
    return;
  }
  ++m_taken;
  if (m_frame == Frame::ExpectSOH && c != SOH)
    return;  // not yet a file
  m_file += c;
  switch (m_frame) {
  case Frame::ExpectSOH:
    m_frame = Frame::Header;
    // SOH stays out of the check, while the header and its STX go in, so the sum runs on into the
    // first block.
    m_check = 0;
    break;
  case Frame::Header:
    m_check = char(m_check ^ c);
    if (c == STX)
      m_frame = Frame::Block;
    else if (c == SOH || c == ETB || c == ETX)
      FinishReceiving(true);
    break;
  case Frame::Block:
    m_check = char(m_check ^ c);
    if (c == ETB || c == ETX) {
      m_lastBlock = c == ETX;
      m_frame = Frame::Check;
    } else if (c == SOH || c == STX) {
      FinishReceiving(true);
    }
    break;
  case Frame::Check:
    // A wrong check byte is only noted; reading goes on to the last block, so NAK comes after the
    // whole file.
    if (c != m_check)
      m_checkFailed = true;
    if (m_lastBlock)
      FinishReceiving(false);
    else
      m_frame = Frame::ExpectSTX;
    break;
  case Frame::ExpectSTX:
    if (c == STX) {
      m_check = 0;
      m_frame = Frame::Block;
    } else {
      FinishReceiving(true);
    }
    break;
  }
}

void BlockLinkSession::FinishReceiving(bool framingBroken)
{
  m_input = Input::Idle;
  const QByteArray file = std::exchange(m_file, {});
  // Recorded even when the framing or a check byte was wrong, with the bytes read so far.
  m_state.AddReceivedFile(m_receiveCode, file);
  char answer = framingBroken || m_checkFailed ? NAK : DC3;
  if (answer == DC3 && m_state.keepTakenFiles && m_receiveCode > 1) {
    const QByteArray held = WithoutModeLetter(file);
    // The code that asks for a file is one below the code that brought it, as 3 is for 4.
    m_state.SetFileToSend(m_receiveCode - 1, held);
    m_state.SetFileToSend(remotecode::kSendSystemData, held);
  }
  // The fault changes only the answer: a good file answered with NAK, or not at all, has already
  // been recorded and, where asked for, held.
  switch (m_fault) {
  case BlockFault::NakAfterFile: answer = NAK; break;
  case BlockFault::StrayAfterFile: answer = '?'; break;
  case BlockFault::NoAnswer: return;
  default: break;
  }
  // A scale checks and stores the file before it answers.
  Queue({QByteArray(1, answer), m_state.answerPauseMs.load()});
}

void BlockLinkSession::Drop()
{
  // The closing piece joins the end of the queue, so the half file of DropMidFile still goes out
  // first.
  Queue({QByteArray(), 0, true});
}

void BlockLinkSession::QueueInPieces(const QByteArray& bytes, int firstPauseMs)
{
  const int size = m_state.writeSize.load();
  if (size <= 0) {
    Queue({bytes, firstPauseMs});
    return;
  }
  const int pause = m_state.writePauseMs.load();
  // Ten bytes with a size of 4 go out as 4, 4 and 2; only the first piece waits firstPauseMs.
  for (qsizetype at = 0; at < bytes.size(); at += size)
    Queue({bytes.mid(at, size), at == 0 ? firstPauseMs : pause});
}

void BlockLinkSession::Queue(Piece piece)
{
  if (m_closing)
    return;
  m_writer.Queue(std::move(piece));
}

}  // namespace fakescale
