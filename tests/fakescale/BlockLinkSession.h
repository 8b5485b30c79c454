// The scale's side of one block-link conversation, whatever carries it (a
// TCP connection on the block-link port, or a serial line): the version
// query, remote messages from the PC, and the block-file transfers the scale
// starts.
//
// The scale sends a file after a remote message asking for one (codes 1, 3,
// 5, 7, 11, 12, 17): ESC ESC DC2, the code's file, DC4, and it counts the
// PC's ACK when it is the next byte the scale gets. It takes a file after
// codes 2, 4, 6, 8, 10, 13, 16: ESC ESC DC1, then it reads the PC's file,
// keeps it with the code, checks its framing and check bytes and answers
// DC3 (good) or NAK. Code 15 (delete all logos) is answered with ACK. A
// remote message is DEL STX, four digits, ETX; a NUL that follows it at once
// (as over TCP) is taken as part of it. Text commands end with a NUL; every
// ":WHICHVERSION:" is answered, the rest (":WIZARDMODE:" before a restore)
// are only logged.
//
// Lives on the scale's thread; bytes come in through Feed and go out through
// the writer given, in order, with the pauses the state asks for.
#pragma once

#include "tests/fakescale/PacedWriter.h"

#include "tests/fakescale/BlockLinkState.h"

#include <QByteArray>
#include <QObject>

#include <deque>
#include <functional>

namespace fakescale {

class BlockLinkSession : public QObject {
  Q_OBJECT
public:
  using Writer = std::function<void(const QByteArray&)>;
  using Closer = std::function<void()>;

  BlockLinkSession(BlockLinkState& state, Writer write, Closer close, QObject* parent = nullptr);

  void Feed(const QByteArray& bytes);
  // How many more bytes the scale reads now: all there are, but while it
  // takes a file and has stopped reading part way (readStopAt).
  qint64 ReadRoom() const;
  // Transfers the scale starts of its own accord (its operator's doing).
  void StartSending();
  void StartReceiving();
  // Ends the conversation from the scale's side after what is queued.
  void Drop();

private:
  enum class Input { Idle, Command, Remote, Receiving };
  enum class Frame { ExpectSOH, Header, Block, Check, ExpectSTX };

  void FeedIdle(char c);
  void FeedReceiving(char c);
  void ServeCommand(const QByteArray& command);
  void ServeRemote(const QByteArray& message);
  // remoteCode: what asked for the transfer (0: the scale's own doing).
  void SendFile(BlockFault fault, int remoteCode);
  void ReceiveFile(BlockFault fault, int remoteCode);
  void FinishReceiving(bool framingBroken);

  using Piece = PacedPiece;
  void Queue(Piece piece);
  void QueueInPieces(const QByteArray& bytes, int firstPauseMs = 0);

  BlockLinkState& m_state;
  Writer m_write;
  Closer m_close;
  Input m_input = Input::Idle;
  QByteArray m_collected;
  bool m_remoteJustEnded = false;
  bool m_awaitingAck = false;
  BlockFault m_fault = BlockFault::None;
  int m_receiveCode = 0;
  qint64 m_taken = 0;  // bytes taken since the scale asked for the PC's file
  Frame m_frame = Frame::ExpectSOH;
  char m_check = 0;
  bool m_checkFailed = false;
  bool m_lastBlock = false;
  QByteArray m_file;
  PacedWriter m_writer;
  bool m_closing = false;
};

}  // namespace fakescale
