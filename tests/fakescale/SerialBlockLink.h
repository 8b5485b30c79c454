// The simulated scale's block link over a serial cable (a pseudo-terminal
// pair): the same conversation as on the block-link port, carried by the pty's
// master side.
//
// A scale on a serial line answers after a turnaround: after a remote message
// it first has to switch its own line from the console settings to the
// block-link settings, and the PC switches back 200 ms after the message. So
// whatever the scale sends in answer to the PC's bytes waits that long; what
// follows it keeps its order. A turnaround of 0 plays a scale that starts at
// once, before the PC has switched back.
//
// Dropping the conversation (a fault's "close the connection") leaves the
// line silent: a serial line has nothing to close, so the scale forgets the
// conversation and starts a fresh one.
//
// Lives on the scale's thread.
#pragma once

#include <QByteArray>
#include <QObject>

namespace fakescale {

class BlockLinkSession;
class BlockLinkState;
class PtyEndpoint;

class SerialBlockLink : public QObject {
  Q_OBJECT
public:
  // The descriptor stays the caller's; it must outlive the link.
  SerialBlockLink(BlockLinkState& state, int masterFd, int turnaroundMs, QObject* parent = nullptr);

  void SetTurnaround(int milliseconds);
  // Transfers the scale starts of its own accord.
  void StartSending();
  void StartReceiving();

private:
  void NewSession();
  void OnReceived(const QByteArray& bytes);
  void Send(const QByteArray& bytes);
  void EndHold();

  BlockLinkState& m_state;
  PtyEndpoint* m_endpoint;
  BlockLinkSession* m_session = nullptr;
  int m_turnaroundMs;
  bool m_feeding = false;  // the session is taking the PC's bytes
  bool m_holding = false;  // an answer waits for the turnaround
  QByteArray m_held;
};

}  // namespace fakescale
