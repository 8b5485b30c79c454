/*
 * Starts a TFTP server on demand, unless the process already has a current one running, and ties
 * its lifetime to the application object.
 */
#include "app/upgrade/UpgradeTftp.h"

#include "platform/tftp/TftpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

namespace upgrade {

namespace {

// Owns the server started here; dies with the application object, on the
// main thread that started the server.
class TftpHolder : public QObject {
public:
  explicit TftpHolder(QObject* parent) : QObject(parent) {}
  CTftpServer server;
};

// Becomes null by itself when the application object deletes the holder.
QPointer<TftpHolder> g_holder;

} // namespace

bool IsTftpServerRunning()
{
  CTftpServer* current = CTftpServer::Current();
  return current && current->IsRunning();
}

bool IsTftpProgramPresent()
{
  const QFileInfo program(QString::fromLatin1(CTftpServer::kDefaultProgram));
  return program.isFile() && program.isExecutable();
}

std::string TftpFolder()
{
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QDir(base).filePath(QStringLiteral("tftp")).toStdString();
}

bool StartTftpServer(std::string& error)
{
  if (IsTftpServerRunning())
    return true;
  // After a failed start the holder stays, so the next call tries again with the same server
  // object.
  if (!g_holder)
    g_holder = new TftpHolder(QCoreApplication::instance());
  // Listens on all IPv4 interfaces, so scales on any attached network can reach it.
  return g_holder->server.Start(TftpFolder(), "0.0.0.0", CTftpServer::kDefaultPort, error);
}

} // namespace upgrade
