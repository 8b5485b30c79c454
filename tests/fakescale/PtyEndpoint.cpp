#include "tests/fakescale/PtyEndpoint.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

namespace fakescale {

PtyEndpoint::PtyEndpoint(int masterFd, QObject* parent)
    : QObject(parent),
      m_fd(masterFd),
      m_readNotifier(new QSocketNotifier(masterFd, QSocketNotifier::Read, this)),
      m_writeNotifier(new QSocketNotifier(masterFd, QSocketNotifier::Write, this))
{
  m_writeNotifier->setEnabled(false);
  connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyEndpoint::OnReadable);
  connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyEndpoint::OnWritable);
}

PtyEndpoint::~PtyEndpoint() = default;

void PtyEndpoint::SetReceiver(std::function<void(const QByteArray&)> receiver)
{
  m_receiver = std::move(receiver);
}

void PtyEndpoint::OnReadable()
{
  char buffer[4096];
  const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
  if (got > 0) {
    if (m_receiver)
      m_receiver(QByteArray(buffer, static_cast<qsizetype>(got)));
    return;
  }
  // EIO: the PC's side is not open just now. The pair keeps the slave open,
  // so this only happens while the pair is being closed; stop listening.
  if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
    m_readNotifier->setEnabled(false);
}

void PtyEndpoint::Write(const QByteArray& bytes)
{
  m_pending.append(bytes);
  Flush();
}

void PtyEndpoint::OnWritable()
{
  Flush();
}

void PtyEndpoint::Flush()
{
  while (!m_pending.isEmpty()) {
    const ssize_t put = ::write(m_fd, m_pending.constData(), static_cast<size_t>(m_pending.size()));
    if (put > 0) {
      m_pending.remove(0, static_cast<qsizetype>(put));
      continue;
    }
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
      break;
    // The cable is gone: what was left cannot be sent.
    m_pending.clear();
  }
  m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

}  // namespace fakescale
