// One PC connected to the simulated scale's text-command port. Commands may
// arrive in pieces or several at once, so bytes are collected and only whole
// commands are served; replies go out strictly in order, split or joined when
// a fault says so. Lone NULs between commands are the empty arguments of the
// PC's three-field frames (":CONNECT:" and two empty fields): they are no
// commands of their own. The firmware commands (":WHICHEXE:", the restarts,
// ":FILENAME:") are the firmware's (TextCommandFirmware.h); a transfer runs
// on the scale's TFTP jobs and is answered when it ends.
#pragma once

#include "tests/fakescale/PacedWriter.h"

#include "tests/fakescale/Fault.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <deque>
#include <optional>

class QTcpSocket;

namespace fakescale {

class TextCommandState;
class TftpJobs;

class TextCommandConnection : public QObject {
  Q_OBJECT
public:
  // Takes the socket over.
  TextCommandConnection(QTcpSocket* socket, TextCommandState& state, TftpJobs& jobs, QObject* parent);
  ~TextCommandConnection() override;

  // Bytes the scale sends of its own accord (a transfer status, a display frame).
  void SendUnsolicited(const QByteArray& bytes);
  // The same in pieces, `pauseMs` apart (the first goes at once).
  void SendPieces(const QList<QByteArray>& pieces, int pauseMs);
  // Ends the connection from the scale's side.
  void Drop();
  // Sends `inFlight`, then resets the connection (RST) instead of closing it.
  void Reset(const QByteArray& inFlight);

Q_SIGNALS:
  void Closed();
  // A restart command came: the scale ends every connection.
  void RestartRequested();

private:
  void OnReadyRead();
  // Size of the first command in the buffer once it is whole.
  std::optional<qsizetype> WholeCommandSize() const;
  void Serve(const QByteArray& command, const QByteArray& verb);
  // ":FILENAME:" with ":GET:", ":PUTBOOT:" or ":PUTAPP:" and a name.
  void Transfer(const QByteArray& command, Fault fault);
  void Reply(const QByteArray& reply, Fault fault);

  using Piece = PacedPiece;
  void Queue(Piece piece);
  void Close();

  QTcpSocket* m_socket;
  TextCommandState& m_state;
  TftpJobs& m_jobs;
  QByteArray m_received;
  QByteArray m_heldReplies;  // go out together with the next reply
  PacedWriter m_writer;
  bool m_closing = false;
  bool m_resetOnClose = false;
};

}  // namespace fakescale
