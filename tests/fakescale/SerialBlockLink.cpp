/*
 * Joins a block-link session to a pty: received bytes are fed to the session, and what it sends
 * goes out at once or, as a simulated turnaround, after a hold. When a session ends, a new one on
 * the same state replaces it, so the link outlives it.
 */
#include "tests/fakescale/SerialBlockLink.h"

#include "tests/fakescale/BlockLinkSession.h"
#include "tests/fakescale/PtyEndpoint.h"

#include <QTimer>

#include <utility>

namespace fakescale {

SerialBlockLink::SerialBlockLink(BlockLinkState& state, int masterFd, int turnaroundMs, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_endpoint(new PtyEndpoint(masterFd, this)),
      m_turnaroundMs(qMax(0, turnaroundMs))
{
  m_endpoint->SetReceiver([this](const QByteArray& bytes) { OnReceived(bytes); });
  NewSession();
}

void SerialBlockLink::NewSession()
{
  if (m_session)
    m_session->deleteLater();
  m_session = new BlockLinkSession(
      m_state, [this](const QByteArray& bytes) { Send(bytes); },
      // Called from inside the session: it goes once the call has returned.
      // What it sent before stays on its way.
      [this] { QTimer::singleShot(0, this, [this] { NewSession(); }); },
      this);
}

void SerialBlockLink::SetTurnaround(int milliseconds)
{
  // A hold already running keeps its old length.
  m_turnaroundMs = qMax(0, milliseconds);
}

void SerialBlockLink::StartSending()
{
  m_session->StartSending();
}

void SerialBlockLink::StartReceiving()
{
  m_session->StartReceiving();
}

void SerialBlockLink::OnReceived(const QByteArray& bytes)
{
  m_feeding = true;
  m_session->Feed(bytes);
  m_feeding = false;
}

void SerialBlockLink::Send(const QByteArray& bytes)
{
  // Only an answer given while bytes are being fed starts a hold; whatever is sent until it ends
  // joins the same batch, so the order stays.
  if (m_feeding && !m_holding && m_turnaroundMs > 0) {
    m_holding = true;
    QTimer::singleShot(m_turnaroundMs, this, &SerialBlockLink::EndHold);
  }
  if (m_holding)
    m_held += bytes;
  else
    m_endpoint->Write(bytes);
}

void SerialBlockLink::EndHold()
{
  m_holding = false;
  m_endpoint->Write(std::exchange(m_held, {}));
}

}  // namespace fakescale
