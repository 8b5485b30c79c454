// A loopback TCP server on a thread of its own, so a benchmark's peer answers
// while the measured side waits; each accepted socket (low delay set) is
// handed to onConnection on that thread.
#pragma once
#include <QHostAddress>
#include <QMetaObject>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>
#include <utility>

namespace tzbench {

class ThreadedServer {
public:
  explicit ThreadedServer(std::function<void(QTcpSocket*)> onConnection) : m_onConnection(std::move(onConnection))
  {
    m_thread.start();
    m_context.moveToThread(&m_thread);
    QMetaObject::invokeMethod(
      &m_context,
      [this] {
        m_server = new QTcpServer(&m_context);
        m_server->listen(QHostAddress::LocalHost);
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, &m_context, [this] {
          QTcpSocket* socket = m_server->nextPendingConnection();
          socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
          m_onConnection(socket);
        });
      },
      Qt::BlockingQueuedConnection);
  }
  ~ThreadedServer()
  {
    QThread* caller = QThread::currentThread();
    QMetaObject::invokeMethod(
      &m_context,
      [this, caller] {
        delete m_server;
        m_context.moveToThread(caller);
      },
      Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
  }
  ThreadedServer(const ThreadedServer&) = delete;
  ThreadedServer& operator=(const ThreadedServer&) = delete;

  quint16 Port() const { return m_port; }

private:
  std::function<void(QTcpSocket*)> m_onConnection;
  QThread m_thread;
  QObject m_context;
  QTcpServer* m_server = nullptr;
  quint16 m_port = 0;
};

} // namespace tzbench
