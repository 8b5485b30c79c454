// The scale's end of a serial cable that is a pseudo-terminal pair: moves bytes
// between the pty's master side and the scale's protocol logic. Lives on the
// scale's thread; received bytes reach the receiver there, and Write queues
// bytes that go out as the pty takes them.
#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace fakescale {

class PtyEndpoint : public QObject {
  Q_OBJECT
public:
  // The descriptor stays the caller's; it must outlive the endpoint.
  explicit PtyEndpoint(int masterFd, QObject* parent = nullptr);
  ~PtyEndpoint() override;

  void SetReceiver(std::function<void(const QByteArray&)> receiver);
  void Write(const QByteArray& bytes);
  qsizetype Pending() const { return m_pending.size(); }

private:
  void OnReadable();
  void OnWritable();
  void Flush();

  int m_fd;
  QSocketNotifier* m_readNotifier;
  QSocketNotifier* m_writeNotifier;
  std::function<void(const QByteArray&)> m_receiver;
  QByteArray m_pending;
};

}  // namespace fakescale
