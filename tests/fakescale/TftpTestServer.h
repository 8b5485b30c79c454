// The PC's TFTP server for tests: in.tftpd on 127.0.0.1 and a free high port,
// serving a folder in a temporary directory. Tests that need it fail (never
// skip) when the server program is missing or cannot start.
#pragma once

#include "platform/tftp/TftpServer.h"

#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <string>

namespace fakescale::test {

// A UDP port nobody uses at this moment.
inline quint16 FreeUdpPort()
{
  QUdpSocket socket;
  return socket.bind(QHostAddress::LocalHost, 0) ? socket.localPort() : 0;
}

class TftpTestServer {
  QTemporaryDir m_dir;  // first: removed after the server stopped

public:
  // Another test may take the free port before the server does: tried again.
  bool Start(std::string& error)
  {
    for (int attempt = 0; attempt < 3; ++attempt)
      if (server.Start(Folder(), "127.0.0.1", FreeUdpPort(), error))
        return true;
    return false;
  }
  std::string Folder() const { return QString(m_dir.path() + QStringLiteral("/tftp")).toStdString(); }
  QHostAddress Address() const { return QHostAddress(QString::fromStdString(server.Address())); }

  CTftpServer server;
};

}  // namespace fakescale::test
